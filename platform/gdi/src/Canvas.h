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

  // The pixel value a colour takes on this target, ink included (see
  // Bitmap::ink): what a primitive stores as it is.
  std::uint32_t pixelFor(COLORREF color) const {
    const std::uint32_t p = toPixel(color);
    return (bitmap_.isMono() ? toMono(p) : p) | bitmap_.ink();
  }

  void fillRect(const RECT& deviceRect, std::uint32_t pixel);
  // Pixels x0 <= x < x1 of row y.
  void fillSpan(int y, int x0, int x1, std::uint32_t pixel);
  // Pixels y0 <= y < y1 of column x.
  void fillColumn(int x, int y0, int y1, std::uint32_t pixel);
  void plot(int x, int y, std::uint32_t pixel) {
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom)
      *bitmap_.pixelAt(x, y) = pixel | bitmap_.ink();
  }
  // The pixel at (x, y) inside the clip, without the ink.
  std::uint32_t at(int x, int y) { return *bitmap_.pixelAt(x, y) & 0xFFFFFFu; }

  // Readies the pixels of rect (clipped) for access through row(): a
  // primitive that works on rows calls it with its bounding box first.
  void prepare(const RECT& rect) {
    prepared_ = intersect(rect, clip_);
    rows_ = bitmap_.pixels(prepared_);
  }
  // Row pointer for reads and writes the caller clips itself, valid within
  // the columns last prepared. Rows outside them are readied across the
  // whole clip, which is correct but touches more memory.
  std::uint32_t* row(int y) {
    if (y < prepared_.top || y >= prepared_.bottom) prepare(RECT{clip_.left, y, clip_.right, y + 1});
    return rows_ + std::size_t(y) * std::size_t(bitmap_.stride());
  }

 private:
  Bitmap& bitmap_;
  RECT clip_;
  // What prepare() readied last; fills may make tiles uniform again, so
  // they forget it.
  RECT prepared_{};
  std::uint32_t* rows_ = nullptr;
};

}  // namespace gdi
