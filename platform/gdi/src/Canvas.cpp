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
  const std::size_t stride = std::size_t(bitmap_.stride());
  const std::size_t width = std::size_t(r.right - r.left);
  std::uint32_t* first = base + std::size_t(r.top) * stride + std::size_t(r.left);
  // A 32-bit colour is no byte pattern that memset could write, and a plain
  // store loop runs at a fraction of the C library's copy on large areas
  // (measured: about 4x slower than memset for a 1920x1080 clear). So a
  // small piece is stored and the rest is copied from it.
  if (width == stride) {
    // Whole rows form one block: copy a 16 KiB start over and over. The
    // source stays in the nearest cache; measured at least as fast as
    // doubling the filled part at every frame size, and clearly faster at
    // 1280x720.
    constexpr std::size_t kChunk = 4096;
    const std::size_t total = width * std::size_t(r.bottom - r.top);
    std::size_t done = std::min(total, kChunk);
    std::fill_n(first, done, pixel);
    while (done < total) {
      const std::size_t chunk = std::min(kChunk, total - done);
      std::memcpy(first + done, first, chunk * sizeof(std::uint32_t));
      done += chunk;
    }
    return;
  }
  // Otherwise the other rows are copies of the first.
  std::fill_n(first, width, pixel);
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

void Canvas::fillColumn(int x, int y0, int y1, std::uint32_t pixel) {
  if (x < clip_.left || x >= clip_.right) return;
  y0 = std::max(y0, int(clip_.top));
  y1 = std::min(y1, int(clip_.bottom));
  if (y0 >= y1) return;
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
