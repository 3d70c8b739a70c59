#include "text/FontEngine.h"

#include "text/FaceRegistry.h"

namespace gdi::text {

std::shared_ptr<SizedFace> resolveFace(const LOGFONTW& font) { return FaceRegistry::instance().resolve(font); }

namespace {

LOGFONTW defaultFaceFont(LONG height, LONG weight) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  return font;
}

}  // namespace

LOGFONTW defaultSystemFont() { return defaultFaceFont(-16, FW_BOLD); }
LOGFONTW defaultGuiFont() { return defaultFaceFont(-12, FW_NORMAL); }

}  // namespace gdi::text
