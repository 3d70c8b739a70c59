#include "text/FontLibrary.h"

namespace gdi::text {

namespace {
bool g_shareProcessConfiguration = false;
}  // namespace

void FontLibrary::shareProcessConfiguration() { g_shareProcessConfiguration = true; }

std::shared_ptr<FontLibrary> FontLibrary::create() {
  std::shared_ptr<FontLibrary> library(new FontLibrary);
  if (FT_Init_FreeType(&library->freetype_) != 0) {
    library->freetype_ = nullptr;
    return nullptr;
  }
  // The process-wide configuration when the host has it loaded anyway, so
  // its files and font caches are read once; else a private one, so that
  // everything it loads is released with it.
  library->shared_ = g_shareProcessConfiguration;
  if (!library->shared_) library->config_ = FcInitLoadConfigAndFonts();
  return library;
}

FontLibrary::~FontLibrary() {
  if (config_) FcConfigDestroy(config_);
  if (freetype_) FT_Done_FreeType(freetype_);
}

FcConfig* FontLibrary::config() const {
  // The shared one is looked up at every use: its owner may replace it.
  return shared_ ? FcConfigGetCurrent() : config_;
}

}  // namespace gdi::text
