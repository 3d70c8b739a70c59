/*
 * Clipped writes to the canvas's target bitmap: each fill first narrows its range to clip_ and
 * returns when nothing is left. Spans and columns reach pixels through pointers from
 * Bitmap::pixels for the touched rectangle and OR in the bitmap's ink.
 */
#include "Canvas.h"

#include <algorithm>

#include "DeviceContext.h"

namespace gdi {

Canvas::Canvas(const DeviceContext& dc) : Canvas(dc.target(), dc.clipRect()) {}

void Canvas::fillRect(const RECT& deviceRect, std::uint32_t pixel) {
  const RECT r = intersect(deviceRect, clip_);
  if (gdi::isEmpty(r)) return;
  // Forgets prepared_ so that a later row() call readies its rows again.
  prepared_ = RECT{};
  bitmap_.fill(r, pixel);
}

void Canvas::fillSpan(int y, int x0, int x1, std::uint32_t pixel) {
  if (y < clip_.top || y >= clip_.bottom) return;
  x0 = std::max(x0, int(clip_.left));
  x1 = std::min(x1, int(clip_.right));
  if (x0 >= x1) return;
  std::uint32_t* rows = bitmap_.pixels(RECT{x0, y, x1, y + 1});
  std::fill_n(rows + std::size_t(y) * std::size_t(bitmap_.stride()) + std::size_t(x0), std::size_t(x1 - x0),
              pixel | bitmap_.ink());
}

void Canvas::fillColumn(int x, int y0, int y1, std::uint32_t pixel) {
  if (x < clip_.left || x >= clip_.right) return;
  y0 = std::max(y0, int(clip_.top));
  y1 = std::min(y1, int(clip_.bottom));
  if (y0 >= y1) return;
  // Readies only this column, so row(y0) and row(y0 + 1) below need no further prepare.
  prepare(RECT{x, y0, x + 1, y1});
  pixel |= bitmap_.ink();
  std::uint32_t* p = row(y0) + x;
  *p = pixel;
  if (y1 - y0 == 1) return;
  // Rows are equally spaced: step from one to the next by their distance.
  const std::ptrdiff_t step = row(y0 + 1) - row(y0);
  for (int y = y0 + 1; y < y1; ++y) {
    p += step;
    *p = pixel;
  }
}

}  // namespace gdi
