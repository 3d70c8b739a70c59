// Pixel tables for rectangle fills, lines, rectangles and single pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "GdiCanvas.h"
#include "wingdi.h"

using gdi_test::Picture;
using gdi_test::pictureOf;
using gdi_test::TestCanvas;

namespace {

// The tests expect GRAY_BRUSH to paint exactly this colour, so grey fills and the grey background
// of the wide-pen test both read as 'o'.
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
// Pictures taken with this legend read white as '.', black as '#' and kGrey as 'o'.
const gdi_test::Legend kLegend{{RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'}, {kGrey, 'o'}};

}  // namespace

TEST(FillRect, FillsRightAndBottomExclusiveNormalisedClippedRects) {
  struct Case {
    const char* name;
    RECT rect;
    POINT viewportOrg;
    Picture expected;
  };
  // Traced on the 6x4 canvas: reversed corners are normalised to (1,1)-(4,3), giving columns 1..3
  // and rows 1..2. (-3,2)-(2,9) is clipped to columns 0..1 and rows 2..3. With the viewport origin
  // at (4,1), (0,0)-(2,2) lands on device (4,1)-(6,3).
  const Case cases[] = {
      {"plain", {1, 1, 4, 3}, {0, 0}, {"......", ".###..", ".###..", "......"}},
      {"reversed corners", {4, 3, 1, 1}, {0, 0}, {"......", ".###..", ".###..", "......"}},
      {"partly outside", {-3, 2, 2, 9}, {0, 0}, {"......", "......", "##....", "##...."}},
      {"moved viewport", {0, 0, 2, 2}, {4, 1}, {"......", "....##", "....##", "......"}},
      {"empty", {2, 2, 2, 4}, {0, 0}, {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh white canvas, so nothing drawn by one case shows in the next.
    TestCanvas canvas(6, 4);
    SetViewportOrgEx(canvas.dc(), c.viewportOrg.x, c.viewportOrg.y, nullptr);
    // A nonzero result is expected even for the empty rect, which draws nothing.
    EXPECT_NE(FillRect(canvas.dc(), &c.rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(canvas.picture(), c.expected);
  }
}

// Large fills are written in pieces and copies of pieces: every pixel of a
// whole-width fill longer than one piece, and of a narrower one, is set, and
// nothing beside them.
TEST(FillRect, LargeFillsReachEveryPixelAndNoOther) {
  struct Case {
    const char* name;
    RECT rect;
  };
  const Case cases[] = {
      {"whole rows, several pieces and a partial one", {0, 3, 97, 58}},
      {"whole bitmap", {0, 0, 97, 61}},
      {"narrow rows", {5, 2, 17, 60}},
      {"wide rows short of the edges", {1, 1, 96, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The canvas starts white, which the outside check below relies on. The whole-bitmap case
    // spans exactly 97 by 61.
    TestCanvas canvas(97, 61);
    const COLORREF colour = RGB(12, 34, 56);
    HBRUSH brush = CreateSolidBrush(colour);
    EXPECT_NE(FillRect(canvas.dc(), &c.rect, brush), 0);
    DeleteObject(brush);
    int wrong = 0;
    for (int y = 0; y < 61; ++y) {
      for (int x = 0; x < 97; ++x) {
        // This uses the same right- and bottom-exclusive rule as the table above. These rects are
        // already normalised, so no swap is needed.
        const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
        if (canvas.at(x, y) != (inside ? colour : RGB(255, 255, 255))) ++wrong;
      }
    }
    // Counting mismatches instead of asserting per pixel keeps a failure to one message.
    EXPECT_EQ(wrong, 0);
  }
}

TEST(FillRect, OpaqueExtTextOutWithoutTextFillsTheSameWay) {
  TestCanvas canvas(6, 4);
  // The opaque fill uses the background colour, so setting it to black makes the filled pixels
  // show as '#'.
  SetBkColor(canvas.dc(), RGB(0, 0, 0));
  // These are the same reversed corners as the FillRect table, so the result must match its
  // normalised (1,1)-(4,3) fill.
  const RECT r{4, 3, 1, 1};
  EXPECT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(canvas.picture(), (Picture{"......", ".###..", ".###..", "......"}));
}

TEST(LineTo, OnePixelPenExcludesTheEndPoint) {
  struct Case {
    const char* name;
    POINT from, to;
    std::vector<POINT> pixels;
  };
  // Shallow (0,0)-(4,2): step i puts y at round(i * 2 / 4), halves towards the end.
  const Case cases[] = {
      {"right", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"left", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {"down", {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
      {"up", {2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
      {"diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"anti-diagonal", {5, 0}, {2, 3}, {{5, 0}, {4, 1}, {3, 2}}},
      {"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {"steep", {1, 0}, {2, 4}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
      {"from far outside", {-1000, -1000}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {"to far outside", {3, 2}, {3, 1000000}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
      {"single point", {2, 2}, {2, 2}, {}},
  };
  // Each case checks the pixels and also that the current position moves to the requested end,
  // even when that end lies far outside. For the single point, nothing is drawn, yet LineTo still
  // succeeds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The far-outside cases depend on clipping to this 6x6 canvas. (-1000,-1000)-(3,3) shows only
    // (0,0)..(2,2), and the downward line stops at row 5.
    TestCanvas canvas(6, 6);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    EXPECT_EQ(canvas.picture(), pictureOf(6, 6, c.pixels));
    // With no mapping set, the logical position equals the device end point.
    POINT position{};
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, c.to.x);
    EXPECT_EQ(position.y, c.to.y);
  }
}

// Ends at the far edges of the coordinate range, given directly or thrown
// there by a mapping: the visible part is the same line as if its ends were
// near, for thin and wide pens alike.
TEST(LineTo, EndsFarApartDrawTheLineThroughTheSurface) {
  struct Case {
    const char* name;
    POINT from, to;
    int penWidth;  // device pixels: pens scale, so the scaled cases use 0
    int scale;     // viewport extent over window extent, on both axes
    // Each predicate decides which pixels of the 16x16 canvas belong to the line, and the expected
    // picture is built from it below.
    std::function<bool(int x, int y)> inside;
  };
  // With 2^30 the ends stay inside int and keep x + y = 15. For example, (15 - 2^30) + 2^30 = 15.
  constexpr int kHalf = 1 << 30;
  const Case cases[] = {
      {"diagonal from corner to corner", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 1, 1,
       [](int x, int y) { return x == y; }},
      {"anti-diagonal", {15 - kHalf, kHalf}, {15 + kHalf, -kHalf}, 1, 1,
       [](int x, int y) { return x + y == 15; }},
      {"horizontal", {INT_MIN, 4}, {INT_MAX, 4}, 1, 1, [](int, int y) { return y == 4; }},
      {"wide diagonal", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 3, 1,
       // Within 1.5 of the line x = y: |x - y| / sqrt(2) <= 1.5.
       [](int x, int y) { return 2 * (x - y) * (x - y) <= 9; }},
      {"wide anti-diagonal", {15 - kHalf, kHalf}, {15 + kHalf, -kHalf}, 3, 1,
       [](int x, int y) { return 2 * (x + y - 15) * (x + y - 15) <= 9; }},
      // Device (0,0) to (2^32, 2^31): beyond 32 bits, still of slope 1/2.
      {"scaled past 32 bits", {0, 0}, {1 << 20, 1 << 19}, 0, 1 << 12,
       [](int x, int y) { return y == (x + 1) / 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(16, 16);
    HDC dc = canvas.dc();
    // Only the scaled case changes the mapping. Its pen width of 0 keeps the stroke one device
    // pixel wide whatever the scale.
    if (c.scale != 1) {
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, 1, 1, nullptr);
      SetViewportExtEx(dc, c.scale, c.scale, nullptr);
    }
    HPEN pen = CreatePen(PS_SOLID, c.penWidth, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, c.from.x, c.from.y, nullptr);
    EXPECT_TRUE(LineTo(dc, c.to.x, c.to.y));
    std::vector<POINT> expected;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (c.inside(x, y)) expected.push_back(POINT{x, y});
    EXPECT_EQ(canvas.picture(), pictureOf(16, 16, expected));
    // The pen is deselected before it is deleted, so the DC never holds a deleted object.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

TEST(LineTo, GoesThroughTheMapping) {
  TestCanvas canvas(8, 8);
  HDC dc = canvas.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  // The negative y extent flips y. With the origin set below, device x = 1 + 2x and device y = 6 -
  // y.
  SetViewportExtEx(dc, 2, -1, nullptr);
  SetViewportOrgEx(dc, 1, 6, nullptr);
  MoveToEx(dc, 0, 0, nullptr);  // device (1, 6)
  // The end (7,3) itself stays unpainted, as with any one-pixel pen. At i = 3, y = 6 - 1.5 rounds
  // towards the end to 4.
  LineTo(dc, 3, 3);             // device (7, 3)
  // Device (1,6)-(7,3): six x steps, y = 6 - round(i / 2).
  EXPECT_EQ(canvas.picture(), pictureOf(8, 8, {{1, 6}, {2, 5}, {3, 5}, {4, 4}, {5, 4}, {6, 3}}));
}

TEST(LineTo, WidePenIsACapsuleWithRoundEnds) {
  // Width 5 from (4,5) to (8,5): pixels within 2.5 of the segment. At one
  // column beyond an end, |dy| <= sqrt(6.25 - 1) allows 2; at two, 1.
  TestCanvas canvas(13, 10);
  // Unlike the one-pixel pen, the wide pen paints past both ends: the end (8,5) is inside the
  // capsule, and so are columns 2..10.
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  MoveToEx(canvas.dc(), 4, 5, nullptr);
  LineTo(canvas.dc(), 8, 5);
  EXPECT_EQ(canvas.picture(), (Picture{
                                  ".............",
                                  ".............",
                                  ".............",
                                  "...#######...",
                                  "..#########..",
                                  "..#########..",
                                  "..#########..",
                                  "...#######...",
                                  ".............",
                                  ".............",
                              }));
  // The previous pen is restored before deleting the created one.
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
}

TEST(LineTo, WidePenMatchesTheDistanceRuleInEveryDirection) {
  struct Case {
    POINT a, b;
    int width;
  };
  // One case has a zero-length segment, which must give a disc of radius 2.5. Another runs from
  // off the canvas at both ends.
  const Case cases[] = {{{3, 3}, {12, 9}, 3},  {{12, 2}, {2, 11}, 3}, {{7, 1}, {8, 13}, 4},
                        {{2, 7}, {13, 6}, 2},  {{6, 6}, {6, 6}, 5},   {{1, 12}, {13, 1}, 6},
                        {{-4, 5}, {20, 8}, 7}, {{5, 2}, {9, 12}, 3},
                        // Pixels exactly width / 2 away belong to the line.
                        {{3, 7}, {11, 7}, 4},  {{4, 3}, {4, 11}, 2},  {{2, 2}, {10, 8}, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y
                                    << ") width " << c.width);
    TestCanvas canvas(15, 15);
    HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), c.a.x, c.a.y, nullptr);
    LineTo(canvas.dc(), c.b.x, c.b.y);
    // The rule itself, evaluated for every pixel: distance to the segment <= width / 2.
    std::vector<POINT> inside;
    const double dx = c.b.x - c.a.x, dy = c.b.y - c.a.y, len2 = dx * dx + dy * dy;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x) {
        // t is the position of the pixel's foot on the segment. Clamping it to 0..1 measures
        // pixels beyond an end to that end point, which gives the round caps. When len2 is 0,
        // every pixel measures to the single point.
        double t = len2 > 0 ? ((x - c.a.x) * dx + (y - c.a.y) * dy) / len2 : 0;
        t = std::fmax(0, std::fmin(1, t));
        const double ex = x - (c.a.x + t * dx), ey = y - (c.a.y + t * dy);
        // The 1e-9 allowance keeps pixels exactly width / 2 away inside despite rounding. For
        // example, with width 4 along y = 7, pixel (3,9) is at distance 2 and counts.
        if (ex * ex + ey * ey <= c.width * c.width / 4.0 + 1e-9) inside.push_back(POINT{x, y});
      }
    EXPECT_EQ(canvas.picture(), pictureOf(15, 15, inside));
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
}

TEST(LineTo, PenWidthScalesWithTheXAxis) {
  TestCanvas canvas(12, 8);
  HDC dc = canvas.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  // Only x is tripled. A pen that scaled with y would stay one pixel thick and fill a single row,
  // not rows 3..5.
  SetViewportExtEx(dc, 3, 1, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));  // 3 device pixels
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 1, 4, nullptr);  // device (3, 4)
  LineTo(dc, 3, 4);             // device (9, 4)
  // Within 1.5 of (3,4)-(9,4): rows 3..5, columns 2..10 (the diagonal
  // neighbours of the ends are at sqrt(2) < 1.5).
  EXPECT_EQ(canvas.picture(), (Picture{"............", "............", "............", "..#########.",
                                       "..#########.", "..#########.", "............", "............"}));
  SelectObject(dc, old);
  DeleteObject(pen);
}

TEST(Rectangle, OutlinesWithThePenAndFillsBetweenWithTheBrush) {
  struct Case {
    const char* name;
    int pen;    // stock pen
    int brush;  // stock brush
    Picture expected;
  };
  // Rectangle(1, 1, 6, 5): outline on columns 1 and 5 and rows 1 and 4.
  const Case cases[] = {
      {"pen and brush", BLACK_PEN, GRAY_BRUSH, {"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}},
      {"null brush", BLACK_PEN, NULL_BRUSH, {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
      {"null pen", NULL_PEN, GRAY_BRUSH, {"........", ".oooo...", ".oooo...", ".oooo...", "........", "........"}},
  };
  // With NULL_PEN the brush fills only columns 1..4 and rows 1..3. That is one short of the
  // outlined box on the right and bottom, since no outline takes the last column and row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(8, 6);
    // Stock objects are selected here and never deleted.
    SelectObject(canvas.dc(), GetStockObject(c.pen));
    SelectObject(canvas.dc(), GetStockObject(c.brush));
    EXPECT_TRUE(Rectangle(canvas.dc(), 1, 1, 6, 5));
    EXPECT_EQ(canvas.picture(kLegend), c.expected);
  }
}

TEST(Rectangle, ThroughAFlippedMappingStillExcludesTheDeviceRightAndBottom) {
  TestCanvas canvas(8, 6);
  HDC dc = canvas.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  // The y extent of -1 with an origin of 6 maps logical y to 6 - y, so logical y 5 and 1 become
  // device rows 1 and 5.
  SetViewportExtEx(dc, 1, -1, nullptr);
  SetViewportOrgEx(dc, 0, 6, nullptr);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  // The corners run upward in logical terms. Once mapped, the device right and bottom are still
  // left out, so the picture equals the unmapped pen-and-brush case.
  Rectangle(dc, 1, 5, 6, 1);  // device (1, 1)-(6, 5)
  EXPECT_EQ(canvas.picture(kLegend),
            (Picture{"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}));
}

TEST(Rectangle, WidePenStrokesThePathCentredOverAWhiteInterior) {
  // Path (2,2)-(11,2)-(11,9)-(2,9) stroked 3 wide covers 1 pixel either side
  // of it (corner diagonals at sqrt(2) < 1.5); white shows at x 4..9, y 4..7.
  TestCanvas canvas(14, 12, kGrey);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(canvas.dc(), pen);
  Rectangle(canvas.dc(), 2, 2, 12, 10);
  EXPECT_EQ(canvas.picture(kLegend), (Picture{
                                         "oooooooooooooo",
                                         "o############o",
                                         "o############o",
                                         "o############o",
                                         "o###......###o",
                                         "o###......###o",
                                         "o###......###o",
                                         "o###......###o",
                                         "o############o",
                                         "o############o",
                                         "o############o",
                                         "oooooooooooooo",
                                     }));
  // The stock pen is selected back first, so the created pen is not selected when it is deleted.
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Pixels, SetAndGetThroughTheMappingAndClip) {
  TestCanvas canvas(4, 4);
  HDC dc = canvas.dc();
  // The viewport origin adds (1,2): logical (2,1) is device (3,3), and (-2,0) is device (-1,2),
  // outside the bitmap.
  SetViewportOrgEx(dc, 1, 2, nullptr);
  // SetPixel returns the colour it stored.
  EXPECT_EQ(SetPixel(dc, 2, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(canvas.at(3, 3), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 3, 1), CLR_INVALID);  // device (4, 3): outside the bitmap
  EXPECT_EQ(SetPixel(dc, -2, 0, 0), CLR_INVALID);
  IntersectClipRect(dc, 0, 0, 1, 1);  // device (1,2)-(2,3)
  // The pixel still holds its colour, but device (3,3) now lies outside the clip, so it cannot be
  // read.
  EXPECT_EQ(GetPixel(dc, 2, 1), CLR_INVALID);
  // Logical (0,0) is device (1,2), which is inside the clip and never written, so it reads back
  // white.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
}

TEST(Pixels, MonochromeTargetsTakeTheNearestOfBlackAndWhite) {
  struct Case {
    COLORREF color;
    COLORREF stored;
  };
  // The channel sum decides against the midpoint 382.5.
  const Case cases[] = {{RGB(200, 200, 200), RGB(255, 255, 255)}, {RGB(100, 100, 100), 0},
                        {RGB(255, 127, 0), 0},                     {RGB(255, 128, 0), RGB(255, 255, 255)},
                        {RGB(255, 0, 0), 0},                       {RGB(0, 255, 255), RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    TestCanvas canvas(3, 1, RGB(0, 0, 0), 1);
    // Each sum decides its case: 600 and 510 store white, while 300, 382 and 255 store black. 255
    // + 128 = 383 lies just above the midpoint, so it stores white.
    EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, c.color), c.stored);
    HPEN pen = CreatePen(PS_SOLID, 1, c.color);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // The line (1,0)-(3,0) paints columns 1 and 2, since its end is excluded. Pen colours must
    // therefore map the same way as SetPixel.
    MoveToEx(canvas.dc(), 1, 0, nullptr);
    LineTo(canvas.dc(), 3, 0);
    EXPECT_EQ(canvas.at(0, 0), c.stored);
    EXPECT_EQ(canvas.at(1, 0), c.stored);
    EXPECT_EQ(canvas.at(2, 0), c.stored);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
}

TEST(Bitmaps, StartBlackWhateverTheFirstWrite) {
  const std::function<void(HDC)> firstWrites[] = {
      [](HDC dc) { SetPixel(dc, 1, 1, RGB(255, 255, 255)); },
      [](HDC dc) {
        RECT r{1, 1, 2, 2};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      },
      [](HDC dc) {
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, 1, 1, nullptr);
        LineTo(dc, 2, 1);
      },
  };
  for (const auto& write : firstWrites) {
    // The bitmap is created with no initial bits. Its pixels are black before the first write,
    // whatever kind of write that is.
    HBITMAP b = CreateBitmap(3, 2, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, b);
    write(dc);  // a partial first write must not expose the rest
    // Each write touches only (1,1). The fill rect (1,1)-(2,2) is one pixel, and the line
    // (1,1)-(2,1) stops before its end.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), (x == 1 && y == 1) ? RGB(255, 255, 255) : 0u);
    // The DC is deleted before the bitmap, which stays selected in it until then.
    DeleteDC(dc);
    DeleteObject(b);
  }
}
