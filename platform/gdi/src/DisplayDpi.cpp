// The display's resolution (what contexts report as their pixels per inch
// and what the stock fonts are sized for), the display's default family and
// the fontconfig setup the glyph engine reads.
#include <algorithm>

#include "HandleTable.h"
#include "text/FontEngine.h"
#include "text/FontLibrary.h"
#include "wingdi.h"

namespace {
int g_dpi = 96;
}  // namespace

void GdiSetDisplayDpi(int dpi) {
  const int held = std::clamp(dpi, 96, 480);
  if (held == g_dpi) return;
  g_dpi = held;
  gdi::HandleTable::instance().sizeStockFonts(held);
}

int GdiGetDisplayDpi() { return g_dpi; }

void GdiShareFontConfiguration() { gdi::text::FontLibrary::shareProcessConfiguration(); }

std::string GdiDefaultFamilyName() {
  const auto face = gdi::text::resolveFace(gdi::text::defaultGuiFont());
  return face ? face->familyName() : std::string();
}
