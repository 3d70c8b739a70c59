#include "LineRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi::raster {

namespace {

using Wide = __int128;

// The exact distance test below fits in 128-bit arithmetic for coordinates
// within this range; no surface comes close to it.
constexpr std::int64_t kCoordLimit = std::int64_t{1} << 29;
constexpr int kMaxWidth = 1 << 16;

bool near(const DevicePoint& p) {
  return p.x >= -kCoordLimit && p.x <= kCoordLimit && p.y >= -kCoordLimit && p.y <= kCoordLimit;
}

// Moves p along the segment from q until its coordinate on one axis is at
// `edge`: q + (p - q) * (edge - q.axis) / (p.axis - q.axis), rounded. The
// differences stay below 2^63, so the product fits in 128 bits.
DevicePoint towards(DevicePoint p, DevicePoint q, bool alongX, std::int64_t edge) {
  const std::int64_t pa = alongX ? p.x : p.y, qa = alongX ? q.x : q.y;
  const std::int64_t pb = alongX ? p.y : p.x, qb = alongX ? q.y : q.x;
  const Wide num = Wide(edge - qa) * (Wide(pb) - qb);
  const Wide den = Wide(pa) - qa;
  Wide t = num / den;
  const Wide r = num % den;
  if ((r < 0 ? -r : r) * 2 >= (den < 0 ? -den : den)) t += ((num < 0) != (den < 0)) ? -1 : 1;
  const std::int64_t other = std::int64_t(Wide(qb) + t);
  return alongX ? DevicePoint{edge, other} : DevicePoint{other, edge};
}

// Cuts a segment down to the part inside box (inclusive edges); false when
// it misses the box. Used only for segments that reach far beyond it: the
// cut moves the ends by less than a pixel across the segment, and the box is
// wide enough that the ends' caps stay out of sight.
bool cutToBox(DevicePoint& a, DevicePoint& b, std::int64_t left, std::int64_t top, std::int64_t right,
              std::int64_t bottom) {
  for (int pass = 0; pass < 4; ++pass) {
    auto outside = [&](const DevicePoint& p) {
      return (p.x < left ? 1 : 0) | (p.x > right ? 2 : 0) | (p.y < top ? 4 : 0) | (p.y > bottom ? 8 : 0);
    };
    const int oa = outside(a), ob = outside(b);
    if (!(oa | ob)) return true;
    if (oa & ob) return false;
    DevicePoint& p = oa ? a : b;
    const DevicePoint& q = oa ? b : a;
    const int code = oa ? oa : ob;
    if (code & 1) p = towards(p, q, true, left);
    else if (code & 2) p = towards(p, q, true, right);
    else if (code & 4) p = towards(p, q, false, top);
    else p = towards(p, q, false, bottom);
  }
  return true;
}

}  // namespace

void thinLine(Canvas& canvas, DevicePoint a, DevicePoint b, std::uint32_t pixel) {
  const RECT& clip = canvas.clip();
  if (canvas.isEmpty()) return;
  const std::int64_t ax = a.x, ay = a.y;
  const std::int64_t dx = b.x - ax, dy = b.y - ay;  // within +-2^62
  if (dx == 0 && dy == 0) return;

  if (dy == 0) {  // horizontal: one span
    if (ay < clip.top || ay >= clip.bottom) return;
    const std::int64_t x0 = std::max<std::int64_t>(dx > 0 ? ax : ax + dx + 1, clip.left);
    const std::int64_t x1 = std::min<std::int64_t>(dx > 0 ? ax + dx : ax + 1, clip.right);
    if (x0 < x1) canvas.fillSpan(int(ay), int(x0), int(x1), pixel);
    return;
  }

  // Step i along the major axis puts the minor coordinate at
  // round(i * minor / major), computed directly so the loop can start at the
  // first step inside the clip. The product needs 128 bits when the ends are
  // far apart.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t sMinor = (xMajor ? dy : dx) > 0 ? 1 : (xMajor ? dy : dx) < 0 ? -1 : 0;
  const std::int64_t start = xMajor ? ax : ay;
  const std::int64_t minorStart = xMajor ? ay : ax;
  const std::int64_t lo = xMajor ? clip.left : clip.top;
  const std::int64_t hi = xMajor ? clip.right - 1 : clip.bottom - 1;

  // Steps whose major coordinate lies in [lo, hi].
  std::int64_t first = sMajor > 0 ? lo - start : start - hi;
  std::int64_t last = sMajor > 0 ? hi - start : start - lo;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, major - 1);

  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t m = start + sMajor * i;
    const Wide offset = (2 * Wide(i) * minor + major) / (2 * Wide(major));
    const Wide n = Wide(minorStart) + sMinor * offset;
    const int minorPixel = int(n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : std::int64_t(n));
    if (xMajor)
      canvas.plot(int(m), minorPixel, pixel);
    else
      canvas.plot(minorPixel, int(m), pixel);
  }
}

void wideLine(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel) {
  const RECT& clip = canvas.clip();
  if (canvas.isEmpty()) return;
  width = std::clamp(width, 1, kMaxWidth);
  if (!near(a) || !near(b)) {
    const std::int64_t margin = width + 2;
    if (!cutToBox(a, b, std::int64_t(clip.left) - margin, std::int64_t(clip.top) - margin,
                  std::int64_t(clip.right) + margin, std::int64_t(clip.bottom) + margin))
      return;
  }
  const std::int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
  const std::int64_t dx = bx - ax, dy = by - ay;
  const Wide len2 = Wide(dx) * dx + Wide(dy) * dy;
  const Wide w2 = Wide(width) * width;

  // Exact membership: 4 * distance^2 <= width^2, with the distance to the
  // nearer end point beyond the segment's ends.
  auto inside = [&](std::int64_t px, std::int64_t py) {
    const std::int64_t ux = px - ax, uy = py - ay;
    const Wide t = Wide(ux) * dx + Wide(uy) * dy;
    if (t <= 0) return 4 * (Wide(ux) * ux + Wide(uy) * uy) <= w2;
    if (t >= len2) {
      const std::int64_t vx = px - bx, vy = py - by;
      return 4 * (Wide(vx) * vx + Wide(vy) * vy) <= w2;
    }
    const Wide cross = Wide(ux) * dy - Wide(uy) * dx;
    return 4 * cross * cross <= w2 * len2;
  };

  // A row crosses the capsule in one interval (it is convex). Find it in
  // floating point with a slightly larger radius, then settle the ends with
  // the exact test.
  const double r = width / 2.0 + 1e-6;
  const double len = std::sqrt(double(len2));
  // Nothing to do when the capsule's bounding box misses the clip.
  if (std::max(ax, bx) + width / 2 + 1 < clip.left || std::min(ax, bx) - width / 2 - 1 >= clip.right) return;
  const std::int64_t rowFirst = std::max<std::int64_t>(clip.top, std::min(ay, by) - width / 2 - 1);
  const std::int64_t rowLast = std::min<std::int64_t>(clip.bottom - 1, std::max(ay, by) + width / 2 + 1);

  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    double lo = INFINITY, hi = -INFINITY;
    auto cap = [&](std::int64_t cx, std::int64_t cy) {
      const double off = double(y - cy);
      if (std::fabs(off) <= r) {
        const double s = std::sqrt(r * r - off * off);
        lo = std::min(lo, double(cx) - s);
        hi = std::max(hi, double(cx) + s);
      }
    };
    cap(ax, ay);
    cap(bx, by);
    if (len2 > 0) {
      // Along the segment: 0 <= (p - a).d <= len2; across it: |(p - a) x d| <= r * len.
      double bandLo = -INFINITY, bandHi = INFINITY;
      auto constrain = [&](double coef, double constant, double min, double max) {
        // min <= coef * x + constant <= max
        if (coef == 0) {
          if (constant < min || constant > max) bandLo = INFINITY, bandHi = -INFINITY;
          return;
        }
        double x0 = (min - constant) / coef, x1 = (max - constant) / coef;
        if (x0 > x1) std::swap(x0, x1);
        bandLo = std::max(bandLo, x0);
        bandHi = std::min(bandHi, x1);
      };
      const double oy = double(y - ay);
      constrain(double(dx), -double(ax) * dx + oy * dy, 0.0, double(len2));
      constrain(double(dy), -double(ax) * dy - oy * dx, -r * len, r * len);
      if (bandLo <= bandHi) {
        lo = std::min(lo, bandLo);
        hi = std::max(hi, bandHi);
      }
    }
    if (lo > hi) continue;
    std::int64_t x0 = std::max<std::int64_t>(clip.left, std::int64_t(std::floor(lo)));
    std::int64_t x1 = std::min<std::int64_t>(clip.right - 1, std::int64_t(std::ceil(hi)));
    while (x0 <= x1 && !inside(x0, y)) ++x0;
    while (x1 >= x0 && !inside(x1, y)) --x1;
    if (x0 <= x1) canvas.fillSpan(int(y), int(x0), int(x1 + 1), pixel);
  }
}

}  // namespace gdi::raster
