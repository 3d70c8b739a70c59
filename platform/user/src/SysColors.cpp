// System colours: a light scheme of our own, constant for the session.
#include <array>

#include "winuser.h"

namespace {

COLORREF colourOf(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return RGB(192, 192, 192);
  }
}

}  // namespace

COLORREF GetSysColor(int index) { return colourOf(index); }

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 64) return nullptr;
  // Made once and kept for the process, like the platform's own.
  static std::array<HBRUSH, 64> brushes{};
  auto& b = brushes[static_cast<std::size_t>(index)];
  if (!b) b = CreateSolidBrush(colourOf(index));
  return b;
}
