// Scan conversion of line segments in device space. Both rasterizers clip
// against the canvas before iterating, so their cost is bounded by the clip,
// not by the length of the segment. End points may lie anywhere within
// +-kDeviceLimit; all arithmetic on them is wide enough not to overflow.
#pragma once

#include <cstdint>

#include "Canvas.h"

namespace gdi::raster {

// One-pixel line from a to b, b excluded: the pixel nearest the ideal line at
// each step of the major axis (halfway cases step towards b).
void thinLine(Canvas& canvas, DevicePoint a, DevicePoint b, std::uint32_t pixel);

// Every pixel whose centre is within width / 2 of the segment: a band with
// round caps. Segments of a path stroked this way get round joins.
// Horizontal and vertical segments take a direct path with the same result.
// Like the thin line, it draws inside any clip exactly the pixels it has
// unclipped, however far its ends lie.
void wideLine(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel);

// The general rasterizer behind wideLine, for any direction: each row's
// interval found in floating point and settled with an exact distance test.
void capsuleLine(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel);

}  // namespace gdi::raster
