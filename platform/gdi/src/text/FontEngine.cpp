#include "text/FontEngine.h"

#include "text/FaceRegistry.h"

namespace gdi::text {

std::shared_ptr<SizedFace> resolveFace(const LOGFONTW& font) { return FaceRegistry::instance().resolve(font); }

namespace {

// A height given for 96 pixels per inch, at `dpi`, rounded to nearest.
LOGFONTW defaultFaceFont(LONG height96, int dpi, LONG weight) {
  LOGFONTW font{};
  font.lfHeight = -((-height96 * dpi + 48) / 96);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  return font;
}

}  // namespace

LOGFONTW defaultSystemFont(int dpi) { return defaultFaceFont(-16, dpi, FW_BOLD); }
LOGFONTW defaultGuiFont(int dpi) { return defaultFaceFont(-12, dpi, FW_NORMAL); }

}  // namespace gdi::text
