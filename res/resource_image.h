// The compiled resource images embedded in the executable (see
// CMakeLists.txt). They register themselves with the resource loader at
// start-up; these symbols are for code that wants the raw bytes.
#pragma once

#include <cstddef>

extern "C" const unsigned char qv_resource_image[];  // the program's resources
extern "C" const std::size_t qv_resource_image_size;
extern "C" const unsigned char qv_platform_resource_image[];  // the platform's strings
extern "C" const std::size_t qv_platform_resource_image_size;
