#include "text/FontLibrary.h"

namespace gdi::text {

std::shared_ptr<FontLibrary> FontLibrary::create() {
  std::shared_ptr<FontLibrary> library(new FontLibrary);
  if (FT_Init_FreeType(&library->freetype_) != 0) {
    library->freetype_ = nullptr;
    return nullptr;
  }
  // The process-wide configuration, loaded once for the whole process:
  // Qt's font database reads the same one, and loading the files and font
  // caches a second time would cost the start as much again. The library
  // holds its own reference and drops it when it goes.
  library->config_ = FcConfigReference(nullptr);
  return library;
}

FontLibrary::~FontLibrary() {
  if (config_) FcConfigDestroy(config_);
  if (freetype_) FT_Done_FreeType(freetype_);
}

}  // namespace gdi::text
