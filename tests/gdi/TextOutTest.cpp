// Text output as the rasterizer composes it: the background box and where
// glyph coverage lands. Glyph shapes themselves are the font engine's.
#include <gtest/gtest.h>

#include "GdiCanvas.h"
#include "wingdi.h"

using gdi_test::TestCanvas;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Spaces have no coverage, so only the background fill can change pixels.
constexpr const char16_t* kBlank = u"   ";

bool inside(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

TEST(TextOut, OpaqueModeFillsTheTextBoxAtTheMappedOrigin) {
  TestCanvas canvas(120, 50);
  HDC dc = canvas.dc();
  SetBkColor(dc, kBlue);
  SetTextColor(dc, kBlue);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, kBlank, 3, &extent));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(extent.cy, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  ASSERT_GT(extent.cx, 0);
  ASSERT_LT(extent.cx, 100);
  ASSERT_LT(extent.cy, 45);

  SetViewportOrgEx(dc, 3, 0, nullptr);
  ASSERT_TRUE(TextOutW(dc, 5, 4, kBlank, 3));  // device origin (8, 4)
  const RECT box{8, 4, 8 + extent.cx, 4 + extent.cy};
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      ASSERT_EQ(canvas.at(x, y), inside(x, y, box) ? kBlue : kWhite) << x << "," << y;
}

TEST(TextOut, TransparentModeAndOpaqueRectLeaveTheBoxAlone) {
  TestCanvas canvas(120, 50);
  HDC dc = canvas.dc();
  SetBkColor(dc, kBlue);
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(TextOutW(dc, 5, 4, kBlank, 3));
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) ASSERT_EQ(canvas.at(x, y), kWhite) << x << "," << y;

  // ETO_OPAQUE fills its rectangle, in either mode, instead of the box.
  SetBkMode(dc, OPAQUE);
  const RECT rect{100, 40, 110, 45};
  ASSERT_TRUE(ExtTextOutW(dc, 5, 4, ETO_OPAQUE, &rect, kBlank, 3, nullptr));
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      ASSERT_EQ(canvas.at(x, y), inside(x, y, rect) ? kBlue : kWhite) << x << "," << y;
}

TEST(TextOut, GlyphCoverageLandsInsideTheBoxInTheTextColour) {
  TestCanvas canvas(80, 40);
  HDC dc = canvas.dc();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"H", 1, &extent);
  ASSERT_TRUE(TextOutW(dc, 10, 5, u"H", 1));
  const RECT box{10, 5, 10 + extent.cx, 5 + extent.cy};
  int black = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const COLORREF c = canvas.at(x, y);
      // Partial coverage blends towards black: grey, never coloured.
      EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
      if (c != kWhite) {
        EXPECT_TRUE(inside(x, y, box)) << x << "," << y;
      }
      black += c == RGB(0, 0, 0);
    }
  EXPECT_GT(black, 4) << "the stems of an H are fully covered";
}
