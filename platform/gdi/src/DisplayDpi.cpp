// The display's resolution: what contexts report as their pixels per inch
// and what the stock fonts are sized for.
#include <algorithm>

#include "HandleTable.h"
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
