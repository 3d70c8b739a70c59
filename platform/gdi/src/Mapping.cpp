#include "Mapping.h"

#include <algorithm>
#include <cstdlib>

#include "Geometry.h"

namespace gdi {

namespace {

using Wide = __int128;

// Same rounding as roundDiv, for products that may not fit in 64 bits.
Wide roundDivWide(Wide num, Wide den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  Wide q = num / den;
  const Wide r = num % den;
  const Wide twice = (r < 0 ? -r : r) * 2;
  if (twice >= den) q += (num < 0 ? -1 : 1);
  return q;
}

std::int64_t saturate(Wide v) {
  constexpr Wide lo = INT64_MIN, hi = INT64_MAX;
  return static_cast<std::int64_t>(v < lo ? lo : (v > hi ? hi : v));
}

// The same rounding in 64 bits, for the common case where the product fits.
std::int64_t roundDiv64(std::int64_t num, std::int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  std::int64_t q = num / den;
  const std::int64_t r = num % den;
  if ((r < 0 ? -r : r) * 2 >= den) q += (num < 0 ? -1 : 1);
  return q;
}

// D = round((L - WO) * VE / WE) + VO, and the inverse, per axis. Equal
// extents (every MM_TEXT context) need no division at all, and products of
// 32-bit magnitudes fit in 64 bits; only larger values take 128-bit steps.
std::int64_t transform(std::int64_t v, LONG fromOrg, LONG fromExt, LONG toExt, LONG toOrg) {
  const std::int64_t offset = v - fromOrg;
  constexpr std::int64_t kNarrow = std::int64_t{1} << 31;
  if (offset > -kNarrow && offset < kNarrow) {
    if (fromExt == toExt) return offset + toOrg;
    return roundDiv64(offset * toExt, fromExt) + toOrg;
  }
  return saturate(roundDivWide(Wide(offset) * toExt, fromExt) + toOrg);
}

std::int64_t scaleLength(std::int64_t length, LONG fromExt, LONG toExt) {
  return saturate(roundDivWide(Wide(length) * std::llabs(toExt), std::llabs(fromExt)));
}

struct FixedExtents {
  SIZE window;
  SIZE viewport;
};

// Extents of the metric and imperial modes on a 96 DPI device: one logical
// unit is 0.1 mm, 0.01 mm, 0.01 in, 0.001 in or 1/1440 in; y grows upward.
bool fixedExtents(int mode, FixedExtents& out) {
  switch (mode) {
    case MM_TEXT: out = {{1, 1}, {1, 1}}; return true;
    case MM_LOMETRIC: out = {{254, 254}, {96, -96}}; return true;
    case MM_HIMETRIC: out = {{2540, 2540}, {96, -96}}; return true;
    case MM_LOENGLISH: out = {{100, 100}, {96, -96}}; return true;
    case MM_HIENGLISH: out = {{1000, 1000}, {96, -96}}; return true;
    case MM_TWIPS: out = {{1440, 1440}, {96, -96}}; return true;
    default: return false;
  }
}

}  // namespace

std::int64_t roundDiv(std::int64_t num, std::int64_t den) { return saturate(roundDivWide(num, den)); }

POINT Mapping::toDevice(POINT p) const {
  return POINT{clampToLong(transform(p.x, windowOrg.x, windowExt.cx, viewportExt.cx, viewportOrg.x)),
               clampToLong(transform(p.y, windowOrg.y, windowExt.cy, viewportExt.cy, viewportOrg.y))};
}

DevicePoint Mapping::toDeviceUnclipped(POINT p) const {
  auto bound = [](std::int64_t v) { return std::clamp(v, -kDeviceLimit, kDeviceLimit); };
  return DevicePoint{bound(transform(p.x, windowOrg.x, windowExt.cx, viewportExt.cx, viewportOrg.x)),
                     bound(transform(p.y, windowOrg.y, windowExt.cy, viewportExt.cy, viewportOrg.y))};
}

POINT Mapping::toLogical(POINT p) const {
  return POINT{clampToLong(transform(p.x, viewportOrg.x, viewportExt.cx, windowExt.cx, windowOrg.x)),
               clampToLong(transform(p.y, viewportOrg.y, viewportExt.cy, windowExt.cy, windowOrg.y))};
}

RECT Mapping::toDevice(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
  auto x = [&](std::int64_t v) {
    return clampToLong(transform(v, windowOrg.x, windowExt.cx, viewportExt.cx, viewportOrg.x));
  };
  auto y = [&](std::int64_t v) {
    return clampToLong(transform(v, windowOrg.y, windowExt.cy, viewportExt.cy, viewportOrg.y));
  };
  return normalised(RECT{x(left), y(top), x(right), y(bottom)});
}

std::int64_t Mapping::lengthToDeviceX(std::int64_t v) const { return scaleLength(v, windowExt.cx, viewportExt.cx); }
std::int64_t Mapping::lengthToDeviceY(std::int64_t v) const { return scaleLength(v, windowExt.cy, viewportExt.cy); }
std::int64_t Mapping::lengthToLogicalX(std::int64_t v) const { return scaleLength(v, viewportExt.cx, windowExt.cx); }
std::int64_t Mapping::lengthToLogicalY(std::int64_t v) const { return scaleLength(v, viewportExt.cy, windowExt.cy); }

bool Mapping::setMode(int newMode) {
  FixedExtents fixed{};
  if (fixedExtents(newMode, fixed)) {
    windowExt = fixed.window;
    viewportExt = fixed.viewport;
  } else if (newMode == MM_ISOTROPIC) {
    // Entering isotropic mode starts from the metric extents (already
    // isotropic); staying in it keeps what the program set.
    if (mode != MM_ISOTROPIC) {
      fixedExtents(MM_LOMETRIC, fixed);
      windowExt = fixed.window;
      viewportExt = fixed.viewport;
    }
  } else if (newMode != MM_ANISOTROPIC) {
    return false;
  }
  mode = newMode;
  return true;
}

bool Mapping::setWindowExt(int x, int y) {
  if (!extentsAdjustable()) return true;
  if (x == 0 || y == 0) return false;
  windowExt = SIZE{x, y};
  if (mode == MM_ISOTROPIC) makeIsotropic();
  return true;
}

bool Mapping::setViewportExt(int x, int y) {
  if (!extentsAdjustable()) return true;
  if (x == 0 || y == 0) return false;
  viewportExt = SIZE{x, y};
  if (mode == MM_ISOTROPIC) makeIsotropic();
  return true;
}

// Shrinks the viewport extent of the axis with the larger scale so that both
// axes get the smaller scale |v| / |w|; the sign of the extent is kept.
void Mapping::makeIsotropic() {
  const std::int64_t wx = std::llabs(windowExt.cx), wy = std::llabs(windowExt.cy);
  const std::int64_t vx = std::llabs(viewportExt.cx), vy = std::llabs(viewportExt.cy);
  const Wide scaleX = Wide(vx) * wy;  // |vx|/|wx| compared with |vy|/|wy|
  const Wide scaleY = Wide(vy) * wx;
  auto shrunk = [](std::int64_t w, std::int64_t vOther, std::int64_t wOther, LONG sign) {
    std::int64_t m = saturate(roundDivWide(Wide(w) * vOther, wOther));
    if (m < 1) m = 1;
    return clampToLong(sign < 0 ? -m : m);
  };
  if (scaleX > scaleY) {
    viewportExt.cx = shrunk(wx, vy, wy, viewportExt.cx);
  } else if (scaleY > scaleX) {
    viewportExt.cy = shrunk(wy, vx, wx, viewportExt.cy);
  }
}

}  // namespace gdi
