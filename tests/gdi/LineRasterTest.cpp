// The line rasterizers against plain references: the one-pixel line against
// its defining formula evaluated at every step, and the direct path for
// horizontal and vertical wide lines against the general capsule rasterizer.
// Each case draws both on identical bitmaps and compares every pixel, inside
// and outside the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"
#include "LineRaster.h"
#include "wingdi.h"

namespace {

using gdi::Bitmap;
using gdi::Canvas;
using gdi::DevicePoint;

constexpr int kWidth = 48;
constexpr int kHeight = 36;
constexpr std::uint32_t kBackground = 0x00FFFFFF;
constexpr std::uint32_t kInk = 0x00123456;

// The one-pixel line as defined: at step i of the major axis, for every i
// from 0 to major - 1, the minor coordinate is the start's plus
// round(i * minor / major) with halves rounded up, computed in 128 bits;
// each pixel is plotted through the canvas's clip. Only the steps inside
// the clip on the major axis are visited, so far ends stay cheap.
void referenceThinLine(Canvas& canvas, DevicePoint a, DevicePoint b, std::uint32_t pixel) {
  using Wide = __int128;
  const RECT& clip = canvas.clip();
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t sMinor = (xMajor ? dy : dx) > 0 ? 1 : (xMajor ? dy : dx) < 0 ? -1 : 0;
  const std::int64_t start = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
  const std::int64_t lo = xMajor ? clip.left : clip.top, hi = xMajor ? clip.right - 1 : clip.bottom - 1;
  const std::int64_t first = std::max<std::int64_t>(0, sMajor > 0 ? lo - start : start - hi);
  const std::int64_t last = std::min<std::int64_t>(major - 1, sMajor > 0 ? hi - start : start - lo);
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t m = start + sMajor * i;
    const Wide n = Wide(minorStart) + sMinor * ((2 * Wide(i) * minor + major) / (2 * Wide(major)));
    if (n < INT32_MIN || n > INT32_MAX) continue;
    if (xMajor)
      canvas.plot(int(m), int(n), pixel);
    else
      canvas.plot(int(n), int(m), pixel);
  }
}

struct Pair {
  std::unique_ptr<Bitmap> fast = Bitmap::create(kWidth, kHeight, 32);
  std::unique_ptr<Bitmap> reference = Bitmap::create(kWidth, kHeight, 32);
  Pair() {
    for (Bitmap* b : {fast.get(), reference.get()})
      for (int y = 0; y < kHeight; ++y) std::fill_n(Canvas(*b, b->bounds()).row(y), kWidth, kBackground);
  }
  // The pixels where the two differ, as text; empty when they agree.
  std::string differences() {
    std::ostringstream out;
    Canvas f(*fast, fast->bounds()), r(*reference, reference->bounds());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (f.row(y)[x] != r.row(y)[x]) out << "(" << x << "," << y << (f.row(y)[x] == kInk ? ") extra " : ") missing ");
    return out.str();
  }
  int inked() {
    int n = 0;
    Canvas f(*fast, fast->bounds());
    for (int y = 0; y < kHeight; ++y) n += int(std::count(f.row(y), f.row(y) + kWidth, kInk));
    return n;
  }
};

const RECT kClips[] = {
    {0, 0, kWidth, kHeight},  // the whole bitmap
    {5, 4, 40, 30},           // an inner box
    {7, 11, 31, 12},          // one row
    {19, 2, 20, 33},          // one column
    {13, 17, 14, 18},         // one pixel
    {-20, -20, 200, 200},     // larger than the bitmap: the bitmap's bounds
};

std::string describe(DevicePoint a, DevicePoint b, const RECT& clip) {
  std::ostringstream out;
  out << "(" << a.x << "," << a.y << ") -> (" << b.x << "," << b.y << ") clip {" << clip.left << "," << clip.top
      << "," << clip.right << "," << clip.bottom << "}";
  return out.str();
}

// End points: near the bitmap in every direction, a little and very far
// outside it, and the degenerate cases.
std::vector<std::pair<DevicePoint, DevicePoint>> endPoints() {
  std::vector<std::pair<DevicePoint, DevicePoint>> cases = {
      {{10, 10}, {10, 10}},   // zero length
      {{10, 10}, {11, 10}},   // one pixel, each axis and direction
      {{10, 10}, {9, 10}},
      {{10, 10}, {10, 11}},
      {{10, 10}, {10, 9}},
      {{10, 10}, {11, 11}},
      {{10, 10}, {9, 9}},
      {{3, 3}, {33, 18}},     // exact halves: odd major, even minor steps
      {{3, 30}, {33, 15}},
      {{40, 2}, {20, 32}},
      {{0, 0}, {47, 35}},
      {{47, 0}, {0, 35}},
      {{-1000000007, 17}, {1000000009, 19}},  // far ends, nearly flat
      {{24, -4000000000000LL}, {25, 4000000000001LL}},  // far ends, nearly upright
      {{-(std::int64_t{1} << 61), -(std::int64_t{1} << 61)}, {std::int64_t{1} << 61, std::int64_t{1} << 61}},
      {{-(std::int64_t{1} << 61), std::int64_t{1} << 61}, {(std::int64_t{1} << 61) - 3, -(std::int64_t{1} << 60)}},
      {{-(std::int64_t{1} << 61), 20}, {std::int64_t{1} << 61, 20}},
      {{20, std::int64_t{1} << 61}, {20, -(std::int64_t{1} << 61)}},
      {{5, -(std::int64_t{1} << 61)}, {7, 9}},  // one end far, one end inside
      {{(std::int64_t{1} << 61) - 1, 3}, {30, 31}},
  };
  std::mt19937_64 random(20261216);
  auto near = [&] { return std::int64_t(random() % 90) - 20; };
  for (int i = 0; i < 3000; ++i) cases.push_back({{near(), near()}, {near(), near()}});
  // Far ends on random steep and shallow slopes through the bitmap.
  for (int i = 0; i < 300; ++i) {
    const std::int64_t scale = std::int64_t{1} << (random() % 58 + 3);
    const std::int64_t cx = near(), cy = near();
    const std::int64_t ux = std::int64_t(random() % 2001) - 1000, uy = std::int64_t(random() % 2001) - 1000;
    cases.push_back({{cx - ux * (scale / 1024), cy - uy * (scale / 1024)}, {cx + ux * (scale / 1000), cy + uy * (scale / 1000)}});
  }
  return cases;
}

TEST(ThinLine, MatchesTheStepFormulaForEveryDirectionClipAndDistance) {
  const auto cases = endPoints();
  int compared = 0, drawn = 0;
  for (const RECT& clip : kClips) {
    for (const auto& [a, b] : cases) {
      for (bool reversed : {false, true}) {
        const DevicePoint from = reversed ? b : a, to = reversed ? a : b;
        Pair pair;
        Canvas fast(*pair.fast, clip), reference(*pair.reference, clip);
        gdi::raster::thinLine(fast, from, to, kInk);
        referenceThinLine(reference, from, to, kInk);
        const std::string diff = pair.differences();
        ASSERT_TRUE(diff.empty()) << describe(from, to, clip) << ": " << diff;
        ++compared;
        drawn += pair.inked() > 0;
      }
    }
  }
  // Many cases are visible at all (few through the narrowest clips), so the
  // comparison is not one of empty bitmaps.
  EXPECT_GT(drawn, compared / 4);
}

TEST(WideLine, HorizontalAndVerticalMatchTheCapsuleAtEveryWidth) {
  std::vector<std::pair<DevicePoint, DevicePoint>> segments = {
      {{20, 15}, {20, 15}},  // a dot: the pen's disc
      {{10, 12}, {30, 12}},
      {{30, 12}, {10, 12}},
      {{24, 3}, {24, 30}},
      {{24, 30}, {24, 3}},
      {{2, 0}, {45, 0}},     // along the bitmap's edges, half outside
      {{47, 1}, {47, 34}},
      {{-5, 20}, {3, 20}},   // ends outside
      {{20, -6}, {20, 1}},
      {{-(std::int64_t{1} << 61), 18}, {std::int64_t{1} << 61, 18}},  // far ends
      {{30, std::int64_t{1} << 61}, {30, -(std::int64_t{1} << 61)}},
      {{-(std::int64_t{1} << 40), 9}, {12, 9}},
      {{17, 22}, {17, std::int64_t{1} << 45}},
      {{-300, 10}, {-200, 10}},  // wholly outside
      {{10, 400}, {10, 500}},
  };
  std::mt19937 random(1216);
  for (int i = 0; i < 400; ++i) {
    const int p = int(random() % 70) - 10, q = int(random() % 70) - 10, r = int(random() % 60) - 10;
    if (i % 2)
      segments.push_back({{p, r}, {q, r}});
    else
      segments.push_back({{r, p}, {r, q}});
  }
  int compared = 0, drawn = 0;
  for (int width = 2; width <= 9; ++width) {
    for (const RECT& clip : kClips) {
      for (const auto& [a, b] : segments) {
        Pair pair;
        Canvas fast(*pair.fast, clip), reference(*pair.reference, clip);
        gdi::raster::wideLine(fast, a, b, width, kInk);
        gdi::raster::capsuleLine(reference, a, b, width, kInk);
        const std::string diff = pair.differences();
        ASSERT_TRUE(diff.empty()) << "width " << width << " " << describe(a, b, clip) << ": " << diff;
        ++compared;
        drawn += pair.inked() > 0;
      }
    }
  }
  EXPECT_GT(drawn, compared / 4);
}

// The wide line as defined: every pixel whose centre lies within width / 2
// of the segment, tested pixel by pixel in exact integer arithmetic (the
// distance across the segment needs 256 bits when an end is far away).
bool withinPen(std::int64_t px, std::int64_t py, DevicePoint a, DevicePoint b, int width) {
  using Wide = __int128;
  using U128 = unsigned __int128;
  const Wide ux = Wide(px) - a.x, uy = Wide(py) - a.y, dx = Wide(b.x) - a.x, dy = Wide(b.y) - a.y;
  const Wide t = ux * dx + uy * dy, len2 = dx * dx + dy * dy;
  const U128 w2 = U128(width) * U128(width);
  auto capHolds = [&](Wide x, Wide y) { return 4 * U128(x * x + y * y) <= w2; };
  if (t <= 0) return capHolds(ux, uy);
  if (t >= len2) return capHolds(Wide(px) - b.x, Wide(py) - b.y);
  // 4 * cross^2 <= width^2 * len2, both sides as 256-bit products.
  const Wide cross = ux * dy - uy * dx;
  const U128 twice = U128(cross < 0 ? -cross : cross) * 2;
  struct U256 {
    U128 hi, lo;
  };
  auto mul = [](U128 x, U128 y) {
    const U128 m = ~std::uint64_t{0};
    const U128 x0 = x & m, x1 = x >> 64, y0 = y & m, y1 = y >> 64;
    const U128 p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    const U128 mid = (p00 >> 64) + (p01 & m) + (p10 & m);
    return U256{p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (p00 & m) | (mid << 64)};
  };
  const U256 lhs = mul(twice, twice), rhs = mul(w2, U128(len2));
  return lhs.hi < rhs.hi || (lhs.hi == rhs.hi && lhs.lo <= rhs.lo);
}

// Wide lines with an end beyond the range of the fast exact test are still
// drawn by the rule, whatever the clip: the segment's direction is kept as it
// is, not rounded to ends moved in closer.
TEST(WideLine, FarEndsFollowTheRuleInEveryClip) {
  struct Segment {
    DevicePoint a, b;
    int width;
  };
  std::vector<Segment> segments = {
      {{68 - 60, -17}, {27531930 - 60, 536871292}, 2},  // nearly upright through the top edge
      {{-536871000, 20}, {536871500, 13}, 3},             // nearly flat, both ends far
      {{5, 5}, {std::int64_t{1} << 61, (std::int64_t{1} << 60) + 7}, 4},
      {{-(std::int64_t{1} << 61), std::int64_t{1} << 61}, {(std::int64_t{1} << 61) - 3, -(std::int64_t{1} << 60)}, 6},
  };
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 400; ++i) {
    // Through a point near the bitmap, one end or both far beyond 2^29.
    const std::int64_t cx = std::int64_t(random() % 70) - 10, cy = std::int64_t(random() % 60) - 10;
    const std::int64_t ux = std::int64_t(random() % 2001) - 1000, uy = std::int64_t(random() % 2001) - 1000;
    if (ux == 0 || uy == 0) continue;
    const std::int64_t far = std::int64_t{1} << (random() % 32 + 20);
    const std::int64_t near = i % 2 ? 0 : std::int64_t(random() % 40);
    segments.push_back(Segment{{cx - ux * near / 1000, cy - uy * near / 1000}, {cx + ux * far, cy + uy * far},
                               int(random() % 8) + 2});
  }
  int compared = 0, drawn = 0, differing = 0;
  for (const Segment& s : segments) {
    for (const RECT& clip : kClips) {
      Pair pair;
      Canvas fast(*pair.fast, clip), reference(*pair.reference, clip);
      gdi::raster::wideLine(fast, s.a, s.b, s.width, kInk);
      for (int y = std::max<int>(clip.top, 0); y < std::min<int>(clip.bottom, kHeight); ++y)
        for (int x = std::max<int>(clip.left, 0); x < std::min<int>(clip.right, kWidth); ++x)
          if (withinPen(x, y, s.a, s.b, s.width)) reference.plot(x, y, kInk);
      const std::string diff = pair.differences();
      if (!diff.empty() && ++differing <= 3)
        ADD_FAILURE() << "width " << s.width << " " << describe(s.a, s.b, clip) << ": " << diff;
      ++compared;
      drawn += pair.inked() > 0;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << compared << " cases";
  EXPECT_GT(drawn, compared / 4);
}

// The case as the program would draw it: a 2-pixel pen from near the top
// edge of a 250 x 14 bitmap to an end far below, through the public calls.
TEST(WideLine, AFarEndDoesNotMoveThePixelsNearTheOther) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(250, 14, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, 250, 14};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const DevicePoint a{68, -17}, b{27531930, 536871292};
  MoveToEx(dc, int(a.x), int(a.y), nullptr);
  LineTo(dc, int(b.x), int(b.y));
  std::string wrong;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 250; ++x)
      if ((GetPixel(dc, x, y) == RGB(0, 0, 0)) != withinPen(x, y, a, b, 2))
        wrong += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(GetPixel(dc, 68, 0), RGB(0, 0, 0));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBitmap);
  DeleteObject(pen);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(FillColumn, FillsTheClippedRunOfOneColumnOnly) {
  struct Case {
    int x, y0, y1;
    RECT clip;
    int expected;  // pixels filled
  };
  const Case cases[] = {
      {10, 3, 20, {0, 0, kWidth, kHeight}, 17}, {10, -5, 100, {0, 0, kWidth, kHeight}, kHeight},
      {10, 3, 20, {0, 8, kWidth, 12}, 4},       {10, 3, 4, {0, 0, kWidth, kHeight}, 1},
      {10, 5, 5, {0, 0, kWidth, kHeight}, 0},   {10, 3, 20, {11, 0, kWidth, kHeight}, 0},
      {-1, 3, 20, {0, 0, kWidth, kHeight}, 0},  {kWidth, 3, 20, {0, 0, kWidth, kHeight}, 0},
  };
  for (const Case& c : cases) {
    Pair pair;
    Canvas canvas(*pair.fast, c.clip);
    canvas.fillColumn(c.x, c.y0, c.y1, kInk);
    Canvas check(*pair.fast, pair.fast->bounds());
    int filled = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inRun = x == c.x && y >= std::max(c.y0, int(c.clip.top)) && y < std::min(c.y1, int(c.clip.bottom)) &&
                           x >= c.clip.left && x < c.clip.right;
        EXPECT_EQ(check.row(y)[x] == kInk, inRun) << "column " << c.x << " rows " << c.y0 << ".." << c.y1 << " at ("
                                                  << x << "," << y << ")";
        filled += check.row(y)[x] == kInk;
      }
    EXPECT_EQ(filled, c.expected) << "column " << c.x << " rows " << c.y0 << ".." << c.y1;
  }
}

}  // namespace
