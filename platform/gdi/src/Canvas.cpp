#include "Canvas.h"

#include <algorithm>

#include "DeviceContext.h"

namespace gdi {

Canvas::Canvas(const DeviceContext& dc) : Canvas(dc.target(), dc.clipRect()) {}

void Canvas::fillRect(const RECT& deviceRect, std::uint32_t pixel) {
  const RECT r = intersect(deviceRect, clip_);
  if (gdi::isEmpty(r)) return;
  std::uint32_t* base = bitmap_.pixelsForOverwrite(r);
  const std::size_t stride = std::size_t(bitmap_.width());
  const std::size_t width = std::size_t(r.right - r.left);
  if (r.left == 0 && width == stride) {
    // Whole rows: one contiguous run.
    std::fill_n(base + std::size_t(r.top) * stride, std::size_t(r.bottom - r.top) * stride, pixel);
    return;
  }
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(base + std::size_t(y) * stride + std::size_t(r.left), width, pixel);
}

void Canvas::fillSpan(int y, int x0, int x1, std::uint32_t pixel) {
  if (y < clip_.top || y >= clip_.bottom) return;
  x0 = std::max(x0, int(clip_.left));
  x1 = std::min(x1, int(clip_.right));
  if (x0 >= x1) return;
  std::fill_n(row(y) + x0, std::size_t(x1 - x0), pixel);
}

}  // namespace gdi
