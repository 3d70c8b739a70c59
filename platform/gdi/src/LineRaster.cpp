#include "LineRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi::raster {

namespace {

using Wide = __int128;

// The exact distance test below fits in 128-bit arithmetic for coordinates
// within this range; beyond it, the distance across a segment is compared
// in 256 bits.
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
// it misses the box. Used only for segments that reach far beyond it, and
// the box is wide enough that the ends' caps stay out of sight. The cut ends
// are rounded: exact for a horizontal or vertical segment, about a pixel
// across it for any other, which then only guides the search for its pixels.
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
  if (dx == 0) {  // vertical: one run down a column
    if (ax < clip.left || ax >= clip.right) return;
    const std::int64_t y0 = std::max<std::int64_t>(dy > 0 ? ay : ay + dy + 1, clip.top);
    const std::int64_t y1 = std::min<std::int64_t>(dy > 0 ? ay + dy : ay + 1, clip.bottom);
    if (y0 < y1) canvas.fillColumn(int(ax), int(y0), int(y1), pixel);
    return;
  }

  // Step i along the major axis puts the minor coordinate at
  // round(i * minor / major), halfway cases rounding up: the quotient of
  // 2 * i * minor + major by 2 * major. The steps that land inside the clip
  // on both axes form one range; it is found once in 128-bit arithmetic (the
  // ends may be far apart), and the quotient is then carried along it with
  // its remainder.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t sMinor = (xMajor ? dy : dx) > 0 ? 1 : -1;
  const std::int64_t start = xMajor ? ax : ay;
  const std::int64_t minorStart = xMajor ? ay : ax;
  const std::int64_t lo = xMajor ? clip.left : clip.top;
  const std::int64_t hi = xMajor ? clip.right - 1 : clip.bottom - 1;
  const std::int64_t minorLo = xMajor ? clip.top : clip.left;
  const std::int64_t minorHi = xMajor ? clip.bottom - 1 : clip.right - 1;

  // Steps whose major coordinate lies in [lo, hi].
  std::int64_t first = sMajor > 0 ? lo - start : start - hi;
  std::int64_t last = sMajor > 0 ? hi - start : start - lo;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, major - 1);
  if (first > last) return;

  // Steps whose minor offset lies in [offLo, offHi], so that the minor
  // coordinate is in [minorLo, minorHi]. The offset is non-decreasing in i:
  // offset(i) >= k exactly when 2 * i * minor >= (2k - 1) * major.
  std::int64_t offLo = sMinor > 0 ? minorLo - minorStart : minorStart - minorHi;
  const std::int64_t offHi = sMinor > 0 ? minorHi - minorStart : minorStart - minorLo;
  offLo = std::max<std::int64_t>(offLo, 0);
  if (offLo > offHi) return;
  auto firstStepAtLeast = [&](std::int64_t k) -> Wide {  // smallest i with offset(i) >= k, k >= 1
    const Wide num = (2 * Wide(k) - 1) * major, den = 2 * Wide(minor);
    return (num + den - 1) / den;
  };
  // Both bounds are compared in 128 bits: they may lie far beyond the line.
  const Wide from = offLo > 0 ? std::max<Wide>(first, firstStepAtLeast(offLo)) : Wide(first);
  const Wide to = offHi < minor ? std::min<Wide>(last, firstStepAtLeast(offHi + 1) - 1) : Wide(last);
  if (from > to) return;
  first = std::int64_t(from);
  last = std::int64_t(to);

  const Wide num = 2 * Wide(first) * minor + major;
  const std::uint64_t twoMajor = 2 * std::uint64_t(major), twoMinor = 2 * std::uint64_t(minor);
  std::uint64_t rem = std::uint64_t(num % twoMajor);
  const std::int64_t offset = std::int64_t(num / twoMajor);
  // Every pixel from here on is inside the clip, and stored as it is.
  pixel |= canvas.bitmap().ink();
  int m = int(start + sMajor * first);
  int n = int(minorStart + sMinor * offset);
  const int stepMajor = int(sMajor), stepMinor = int(sMinor);
  std::int64_t count = last - first;
  // The rows are handed out for the line's box, readied once.
  {
    const int mEnd = int(start + sMajor * last);
    const int nEnd = int(minorStart + sMinor * std::int64_t((2 * Wide(last) * minor + major) / twoMajor));
    const RECT box{std::min(m, mEnd), std::min(n, nEnd), std::max(m, mEnd) + 1, std::max(n, nEnd) + 1};
    canvas.prepare(xMajor ? box : RECT{box.top, box.left, box.bottom, box.right});
  }
  if (xMajor) {
    std::uint32_t* row = canvas.row(n);
    row[m] = pixel;
    while (count-- > 0) {
      m += stepMajor;
      rem += twoMinor;
      if (rem >= twoMajor) {
        rem -= twoMajor;
        n += stepMinor;
        row = canvas.row(n);
      }
      row[m] = pixel;
    }
  } else {
    std::uint32_t* row = canvas.row(m);
    row[n] = pixel;
    if (count == 0) return;
    const std::ptrdiff_t rowStep = canvas.row(m + stepMajor) - row;
    while (count-- > 0) {
      row += rowStep;
      rem += twoMinor;
      if (rem >= twoMajor) {
        rem -= twoMajor;
        n += stepMinor;
      }
      row[n] = pixel;
    }
  }
}

namespace {

// Ends far outside the clip are brought closer first; false when nothing of
// the segment can be visible.
bool bringNear(const Canvas& canvas, DevicePoint& a, DevicePoint& b, int width) {
  if (near(a) && near(b)) return true;
  const RECT& clip = canvas.clip();
  const std::int64_t margin = width + 2;
  return cutToBox(a, b, std::int64_t(clip.left) - margin, std::int64_t(clip.top) - margin,
                  std::int64_t(clip.right) + margin, std::int64_t(clip.bottom) + margin);
}

// Spans of a wide line, written a band of rows at a time with the band's
// pixels readied once, rather than readied row by row.
class BandSpans {
 public:
  BandSpans(Canvas& canvas, std::uint32_t pixel) : canvas_(canvas), pixel_(pixel | canvas.bitmap().ink()) {}
  ~BandSpans() { flush(); }
  BandSpans(const BandSpans&) = delete;
  BandSpans& operator=(const BandSpans&) = delete;
  // Pixels x0 <= x < x1 of row y, inside the clip; rows come top-down.
  void add(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    if (count_ == kBand || (count_ > 0 && held_[0].y / kBand != int(y) / kBand)) flush();
    held_[count_++] = Span{int(y), int(x0), int(x1)};
  }
  void flush() {
    if (count_ == 0) return;
    RECT box{held_[0].x0, held_[0].y, held_[0].x1, held_[count_ - 1].y + 1};
    for (int i = 1; i < count_; ++i) {
      box.left = std::min(box.left, LONG(held_[i].x0));
      box.right = std::max(box.right, LONG(held_[i].x1));
    }
    canvas_.prepare(box);
    for (int i = 0; i < count_; ++i) {
      std::uint32_t* row = canvas_.row(held_[i].y);
      std::fill(row + held_[i].x0, row + held_[i].x1, pixel_);
    }
    count_ = 0;
  }

 private:
  // One tile row: a band never reaches into two.
  static constexpr int kBand = 1 << Bitmap::kTileShiftY;
  struct Span {
    int y, x0, x1;
  };
  Canvas& canvas_;
  std::uint32_t pixel_;
  Span held_[kBand] = {};
  int count_ = 0;
};

// The largest k with 4 * (k^2 + d^2) <= width^2: how far a round cap of the
// pen reaches sideways at distance d from its centre; -1 beyond its reach.
std::int64_t capReach(std::int64_t d, std::int64_t width) {
  const std::int64_t room = width * width - 4 * d * d;
  if (room < 0) return -1;
  const std::int64_t limit = room / 4;  // k^2 <= limit
  auto k = std::int64_t(std::sqrt(double(limit)));
  while (k * k > limit) --k;
  while ((k + 1) * (k + 1) <= limit) ++k;
  return k;
}

// A horizontal or vertical segment: the band's rows are spans as long as the
// segment plus a cap's reach on either side, so no pixel needs a test.
void axisLine(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel) {
  const RECT& clip = canvas.clip();
  const std::int64_t half = width / 2;  // capReach(0, width)
  if (a.y == b.y) {
    const std::int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const std::int64_t top = std::max<std::int64_t>(a.y - half, clip.top);
    const std::int64_t bottom = std::min<std::int64_t>(a.y + half, clip.bottom - 1);
    for (std::int64_t y = top; y <= bottom; ++y) {
      const std::int64_t reach = capReach(y - a.y, width);
      const std::int64_t left = std::max<std::int64_t>(x0 - reach, clip.left);
      const std::int64_t right = std::min<std::int64_t>(x1 + reach + 1, clip.right);
      if (left < right) canvas.fillSpan(int(y), int(left), int(right), pixel);
    }
    return;
  }
  // Vertical: a rectangle between the ends, and the caps' rows above and below.
  const std::int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const std::int64_t x = a.x;
  if (x + half < clip.left || x - half >= clip.right) return;
  const std::int64_t bodyTop = std::max<std::int64_t>(y0, clip.top);
  const std::int64_t bodyBottom = std::min<std::int64_t>(y1 + 1, clip.bottom);
  if (bodyTop < bodyBottom)
    canvas.fillRect(RECT{LONG(std::max<std::int64_t>(x - half, clip.left)), LONG(bodyTop),
                         LONG(std::min<std::int64_t>(x + half + 1, clip.right)), LONG(bodyBottom)},
                    pixel);
  auto capRow = [&](std::int64_t y, std::int64_t d) {
    if (y < clip.top || y >= clip.bottom) return;
    const std::int64_t reach = capReach(d, width);
    const std::int64_t left = std::max<std::int64_t>(x - reach, clip.left);
    const std::int64_t right = std::min<std::int64_t>(x + reach + 1, clip.right);
    if (left < right) canvas.fillSpan(int(y), int(left), int(right), pixel);
  };
  for (std::int64_t d = 1; d <= half; ++d) {
    capRow(y0 - d, d);
    capRow(y1 + d, d);
  }
}

}  // namespace

void wideLine(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel) {
  if (canvas.isEmpty()) return;
  width = std::clamp(width, 1, kMaxWidth);
  if (a.x == b.x || a.y == b.y) {
    // Cutting a horizontal or vertical segment moves its ends along it
    // only, so far ends may be brought in before the direct path.
    if (!bringNear(canvas, a, b, width)) return;
    axisLine(canvas, a, b, width, pixel);
    return;
  }
  capsuleLine(canvas, a, b, width, pixel);
}

namespace {

using U128 = unsigned __int128;

// x * y <= z * w for values below 2^128, compared as 256-bit products.
bool productAtMost(U128 x, U128 y, U128 z, U128 w) {
  struct U256 {
    U128 hi, lo;
  };
  auto mul = [](U128 p, U128 q) {
    const U128 m = ~std::uint64_t{0};
    const U128 p0 = p & m, p1 = p >> 64, q0 = q & m, q1 = q >> 64;
    const U128 p00 = p0 * q0, p01 = p0 * q1, p10 = p1 * q0, p11 = p1 * q1;
    const U128 mid = (p00 >> 64) + (p01 & m) + (p10 & m);
    return U256{p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (p00 & m) | (mid << 64)};
  };
  const U256 l = mul(x, y), r = mul(z, w);
  return l.hi < r.hi || (l.hi == r.hi && l.lo <= r.lo);
}

}  // namespace

void capsuleLine(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel) {
  const RECT& clip = canvas.clip();
  if (canvas.isEmpty()) return;
  width = std::clamp(width, 1, kMaxWidth);
  // Which pixels belong is decided on the segment as given. Rows are
  // searched along a copy brought near the clip when an end lies far out:
  // its ends are rounded, each from the other, so it strays up to about a
  // pixel from the segment, which a search three pixels wider makes up for.
  DevicePoint near_a = a, near_b = b;
  if (!bringNear(canvas, near_a, near_b, width)) return;
  const bool cut = near_a.x != a.x || near_a.y != a.y || near_b.x != b.x || near_b.y != b.y;
  const bool fastRange = near(a) && near(b);
  const Wide w2 = Wide(width) * width;
  const Wide dx = Wide(b.x) - a.x, dy = Wide(b.y) - a.y;
  const Wide len2 = dx * dx + dy * dy;

  // Exact membership: 4 * distance^2 <= width^2, with the distance to the
  // nearer end point beyond the segment's ends. Within +-2^29 the distance
  // across fits 128 bits; beyond, it is compared in 256.
  auto inside = [&](std::int64_t px, std::int64_t py) {
    const Wide ux = Wide(px) - a.x, uy = Wide(py) - a.y;
    const Wide t = ux * dx + uy * dy;
    if (t <= 0) return 4 * U128(ux * ux + uy * uy) <= U128(w2);
    if (t >= len2) {
      const Wide vx = Wide(px) - b.x, vy = Wide(py) - b.y;
      return 4 * U128(vx * vx + vy * vy) <= U128(w2);
    }
    const Wide cross = ux * dy - uy * dx;
    if (fastRange) return 4 * cross * cross <= w2 * len2;
    const U128 twice = U128(cross < 0 ? -cross : cross) * 2;
    return productAtMost(twice, twice, U128(w2), U128(len2));
  };

  // A row crosses the capsule in one interval (it is convex). Find it in
  // floating point with a slightly larger radius, then settle the ends with
  // the exact test.
  const std::int64_t ax = near_a.x, ay = near_a.y, bx = near_b.x, by = near_b.y;
  const std::int64_t ex = bx - ax, ey = by - ay;
  const Wide elen2 = Wide(ex) * ex + Wide(ey) * ey;
  const double slack = cut ? 3.0 : 1e-6;
  const double r = width / 2.0 + slack;
  const std::int64_t reach = width / 2 + 1 + (cut ? 3 : 0);
  const double len = std::sqrt(double(elen2));
  // Nothing to do when the capsule's bounding box misses the clip.
  if (std::max(ax, bx) + reach < clip.left || std::min(ax, bx) - reach >= clip.right) return;
  const std::int64_t rowFirst = std::max<std::int64_t>(clip.top, std::min(ay, by) - reach);
  const std::int64_t rowLast = std::min<std::int64_t>(clip.bottom - 1, std::max(ay, by) + reach);

  // Per-row constants of the band along the segment: its two constraints
  // are linear in x, so each bound is a multiply-add in y (reciprocals stand
  // in for divisions: the estimate only seeds the exact test below, and the
  // enlarged radius covers their rounding).
  const double rr = r * r;
  const double fdx = double(ex), fdy = double(ey), fax = double(ax);
  const double invDx = ex != 0 ? 1.0 / fdx : 0.0, invDy = ey != 0 ? 1.0 / fdy : 0.0;
  const double rl = r * len;
  BandSpans spans(canvas, pixel);
  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    double lo = INFINITY, hi = -INFINITY;
    auto cap = [&](std::int64_t cx, std::int64_t cy) {
      const double off = double(y - cy);
      if (std::fabs(off) <= r) {
        const double s = std::sqrt(rr - off * off);
        lo = std::min(lo, double(cx) - s);
        hi = std::max(hi, double(cx) + s);
      }
    };
    cap(ax, ay);
    cap(bx, by);
    if (elen2 > 0) {
      // Along the segment: 0 <= (p - a).d <= len2; across it: |(p - a) x d| <= r * len.
      double bandLo = -INFINITY, bandHi = INFINITY;
      auto constrain = [&](double coef, double inv, double constant, double min, double max) {
        // min <= coef * x + constant <= max
        if (coef == 0) {
          if (constant < min || constant > max) bandLo = INFINITY, bandHi = -INFINITY;
          return;
        }
        double x0 = (min - constant) * inv, x1 = (max - constant) * inv;
        if (x0 > x1) std::swap(x0, x1);
        bandLo = std::max(bandLo, x0);
        bandHi = std::min(bandHi, x1);
      };
      const double oy = double(y - ay);
      constrain(fdx, invDx, -fax * fdx + oy * fdy, 0.0, double(elen2));
      constrain(fdy, invDy, -fax * fdy - oy * fdx, -rl, rl);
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
    if (x0 <= x1) spans.add(y, x0, x1 + 1);
  }
}

}  // namespace gdi::raster
