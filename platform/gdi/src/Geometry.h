// Small helpers on device rectangles (right/bottom exclusive).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "windef.h"

namespace gdi {

constexpr bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

constexpr RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

constexpr RECT normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Whether the pixel at p lies inside r (right and bottom excluded).
constexpr bool containsPixel(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// True when region covers every pixel of bounds.
constexpr bool covers(const RECT& region, const RECT& bounds) {
  return region.left <= bounds.left && region.top <= bounds.top && region.right >= bounds.right &&
         region.bottom >= bounds.bottom;
}

// A device point before clipping: far outside any surface when a mapping
// scales coordinates towards the ends of their range. Kept within
// +-kDeviceLimit so that differences and their products fit in 128 bits.
struct DevicePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};
constexpr std::int64_t kDeviceLimit = std::int64_t{1} << 61;

// Saturates a 64-bit intermediate into a LONG coordinate.
constexpr LONG clampToLong(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

}  // namespace gdi
