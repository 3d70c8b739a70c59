#include "Canvas.h"

#include <algorithm>
#include <cstring>

#include "DeviceContext.h"

namespace gdi {

Canvas::Canvas(const DeviceContext& dc) : Canvas(dc.target(), dc.clipRect()) {}

void Canvas::fillRect(const RECT& deviceRect, std::uint32_t pixel) {
  const RECT r = intersect(deviceRect, clip_);
  if (gdi::isEmpty(r)) return;
  std::uint32_t* base = bitmap_.pixelsForOverwrite(r);
  const std::size_t stride = std::size_t(bitmap_.width());
  const std::size_t width = std::size_t(r.right - r.left);
  std::uint32_t* first = base + std::size_t(r.top) * stride + std::size_t(r.left);
  std::fill_n(first, width, pixel);
  // The other rows are copies of the first. A 32-bit colour is no byte
  // pattern that memset could write, and the C library's copy is markedly
  // faster on large areas than a plain store loop (measured: a 1920x1080
  // clear drops to about the cost of a memset).
  constexpr std::size_t kMinCopiedRow = 16;
  for (int y = r.top + 1; y < r.bottom; ++y) {
    std::uint32_t* dst = base + std::size_t(y) * stride + std::size_t(r.left);
    if (width >= kMinCopiedRow)
      std::memcpy(dst, first, width * sizeof(std::uint32_t));
    else
      std::fill_n(dst, width, pixel);
  }
}

void Canvas::fillSpan(int y, int x0, int x1, std::uint32_t pixel) {
  if (y < clip_.top || y >= clip_.bottom) return;
  x0 = std::max(x0, int(clip_.left));
  x1 = std::min(x1, int(clip_.right));
  if (x0 >= x1) return;
  std::fill_n(row(y) + x0, std::size_t(x1 - x0), pixel);
}

}  // namespace gdi
