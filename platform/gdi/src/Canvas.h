// The view a primitive draws through: a target bitmap and the device clip.
// Every write is clipped here, so the rasterizers only decide coverage.
#pragma once

#include <cstdint>

#include "Bitmap.h"
#include "Color.h"
#include "Geometry.h"

namespace gdi {

class DeviceContext;

class Canvas {
 public:
  Canvas(Bitmap& bitmap, const RECT& clip) : bitmap_(bitmap), clip_(intersect(clip, bitmap.bounds())) {}
  explicit Canvas(const DeviceContext& dc);

  const RECT& clip() const { return clip_; }
  bool isEmpty() const { return gdi::isEmpty(clip_); }
  bool isMono() const { return bitmap_.isMono(); }
  Bitmap& bitmap() const { return bitmap_; }

  // The pixel value a colour takes on this target.
  std::uint32_t pixelFor(COLORREF color) const {
    const std::uint32_t p = toPixel(color);
    return bitmap_.isMono() ? toMono(p) : p;
  }

  void fillRect(const RECT& deviceRect, std::uint32_t pixel);
  // Pixels x0 <= x < x1 of row y.
  void fillSpan(int y, int x0, int x1, std::uint32_t pixel);
  // Pixels y0 <= y < y1 of column x.
  void fillColumn(int x, int y0, int y1, std::uint32_t pixel);
  void plot(int x, int y, std::uint32_t pixel) {
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom)
      bitmap_.pixels()[std::size_t(y) * std::size_t(bitmap_.stride()) + std::size_t(x)] = pixel;
  }
  // Row pointer for writes the caller clips itself.
  std::uint32_t* row(int y) { return bitmap_.pixels() + std::size_t(y) * std::size_t(bitmap_.stride()); }

 private:
  Bitmap& bitmap_;
  RECT clip_;
};

}  // namespace gdi
