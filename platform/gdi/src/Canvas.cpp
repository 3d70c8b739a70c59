#include "Canvas.h"

#include <algorithm>

#include "DeviceContext.h"

namespace gdi {

Canvas::Canvas(const DeviceContext& dc) : Canvas(dc.target(), dc.clipRect()) {}

void Canvas::fillRect(const RECT& deviceRect, std::uint32_t pixel) {
  const RECT r = intersect(deviceRect, clip_);
  if (gdi::isEmpty(r)) return;
  prepared_ = RECT{};
  bitmap_.fill(r, pixel);
}

void Canvas::fillSpan(int y, int x0, int x1, std::uint32_t pixel) {
  if (y < clip_.top || y >= clip_.bottom) return;
  x0 = std::max(x0, int(clip_.left));
  x1 = std::min(x1, int(clip_.right));
  if (x0 >= x1) return;
  std::uint32_t* rows = bitmap_.pixels(RECT{x0, y, x1, y + 1});
  std::fill_n(rows + std::size_t(y) * std::size_t(bitmap_.stride()) + std::size_t(x0), std::size_t(x1 - x0), pixel);
}

}  // namespace gdi
