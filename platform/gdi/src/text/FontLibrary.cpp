#include "text/FontLibrary.h"

namespace gdi::text {

std::shared_ptr<FontLibrary> FontLibrary::create() {
  std::shared_ptr<FontLibrary> library(new FontLibrary);
  if (FT_Init_FreeType(&library->freetype_) != 0) {
    library->freetype_ = nullptr;
    return nullptr;
  }
  // A private configuration rather than the process-wide default, so that
  // everything it loads is released with it.
  library->config_ = FcInitLoadConfigAndFonts();
  return library;
}

FontLibrary::~FontLibrary() {
  if (config_) FcConfigDestroy(config_);
  if (freetype_) FT_Done_FreeType(freetype_);
}

}  // namespace gdi::text
