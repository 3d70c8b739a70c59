// Mapping modes: fixed extents, conversion in both directions with rounding,
// the isotropic adjustment, and the clip box in logical units.
#include <gtest/gtest.h>

#include "GdiCanvas.h"
#include "wingdi.h"

using gdi_test::TestCanvas;

namespace {

// One row per fixed mapping mode: the mode, the window and viewport extents it must install, and
// the expected results of converting the logical point 100 units right and down from the window
// origin to device units and back again.
struct ModeCase {
  int mode;
  SIZE window, viewport;
  // Logical offset (100, 100) from the window origin lands at this offset
  // from the viewport origin, and that device point maps back to `back`.
  POINT device;
  POINT back;
};

// D = round(100 * VE / WE): 9600/254 = 37.8, 9600/2540 = 3.78, 9.6, 6.67.
// L = round(D * WE / VE): 38*254/96 = 100.5, 4*2540/96 = 105.8, 10*1000/96 = 104.2, 7*1440/96 = 105.
const ModeCase kModes[] = {
    {MM_TEXT, {1, 1}, {1, 1}, {100, 100}, {100, 100}},
    {MM_LOMETRIC, {254, 254}, {96, -96}, {38, -38}, {101, 101}},
    {MM_HIMETRIC, {2540, 2540}, {96, -96}, {4, -4}, {106, 106}},
    {MM_LOENGLISH, {100, 100}, {96, -96}, {96, -96}, {100, 100}},
    {MM_HIENGLISH, {1000, 1000}, {96, -96}, {10, -10}, {104, 104}},
    {MM_TWIPS, {1440, 1440}, {96, -96}, {7, -7}, {105, 105}},
};

// Google Test finds this overload by argument-dependent lookup and uses it to name a parameter in
// failure messages, so a failing instance reads "mode N" instead of a dump of the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

// Empty fixture; TestWithParam only supplies GetParam() so the same body runs once per row of
// kModes.
class MappingModes : public testing::TestWithParam<ModeCase> {};

}  // namespace

// Checks that the mode installs its extents and ignores requests to change them, then converts a
// point with both origins moved off zero.
TEST_P(MappingModes, ConvertThroughTheModesExtentsAndBothOrigins) {
  const ModeCase& c = GetParam();
  HDC dc = CreateCompatibleDC(nullptr);
  // A fresh memory context starts in MM_TEXT, so SetMapMode must return that as the previous mode;
  // every later expectation depends on the mode being set, hence ASSERT.
  ASSERT_EQ(SetMapMode(dc, c.mode), MM_TEXT);
  EXPECT_EQ(GetMapMode(dc), c.mode);
  SIZE we{}, ve{};
  GetWindowExtEx(dc, &we);
  GetViewportExtEx(dc, &ve);
  EXPECT_EQ(we.cx, c.window.cx);
  EXPECT_EQ(we.cy, c.window.cy);
  EXPECT_EQ(ve.cx, c.viewport.cx);
  EXPECT_EQ(ve.cy, c.viewport.cy);

  // Fixed modes ignore extent changes but report success.
  EXPECT_TRUE(SetWindowExtEx(dc, 7, 7, nullptr));
  EXPECT_TRUE(SetViewportExtEx(dc, 9, 9, nullptr));
  GetWindowExtEx(dc, &we);
  EXPECT_EQ(we.cx, c.window.cx);

  // The origins are nonzero and of mixed sign, so a conversion that drops either origin or applies
  // it with the wrong sign misses. For MM_LOMETRIC, logical (70, 140) less the window origin is
  // (100, 100), scales to (38, -38), and adding the viewport origin gives (43, -44).
  const POINT wo{-30, 40}, vo{5, -6};
  SetWindowOrgEx(dc, wo.x, wo.y, nullptr);
  SetViewportOrgEx(dc, vo.x, vo.y, nullptr);
  POINT p{wo.x + 100, wo.y + 100};
  ASSERT_TRUE(LPtoDP(dc, &p, 1));
  EXPECT_EQ(p.x, vo.x + c.device.x);
  EXPECT_EQ(p.y, vo.y + c.device.y);
  // The device point from the first conversion is converted back, not the starting point, so
  // rounding happens twice and can drift: for MM_HIMETRIC, 100 becomes 4 device units, and 4
  // becomes 106 logical units.
  ASSERT_TRUE(DPtoLP(dc, &p, 1));
  EXPECT_EQ(p.x, wo.x + c.back.x);
  EXPECT_EQ(p.y, wo.y + c.back.y);
  DeleteDC(dc);
}

// Runs the parameterised body once for each element of kModes under the AllFixedModes prefix.
INSTANTIATE_TEST_SUITE_P(AllFixedModes, MappingModes, testing::ValuesIn(kModes));

// Anisotropic extents of 2 to 1 make every odd logical value land on an exact half, and the
// negative viewport y extent gives the same halves with the opposite sign.
TEST(Mapping, RoundsHalvesAwayFromZero) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  // Device = logical / 2 on x, -logical / 2 on y.
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, -1, nullptr);
  struct Case {
    LONG logical;
    LONG x, y;
  };
  // Each row holds a logical input and its expected device x and y. Input 3 gives 1.5 on x,
  // rounded to 2, and -1.5 on y, rounded to -2. Input -1 gives -0.5, rounded to -1, and input 5
  // gives 2.5, rounded to 3.
  const Case toDevice[] = {{1, 1, -1}, {-1, -1, 1}, {3, 2, -2}, {-3, -2, 2}, {2, 1, -1}, {0, 0, 0}, {5, 3, -3}};
  for (const Case& c : toDevice) {
    POINT p{c.logical, c.logical};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.x) << c.logical;
    EXPECT_EQ(p.y, c.y) << c.logical;
  }
  // Logical = device / 2 the other way round.
  SetWindowExtEx(dc, 1, -1, nullptr);
  // Swapping the extents makes DPtoLP multiply by 1/2 on x and -1/2 on y, so the same table now
  // checks device-to-logical rounding.
  SetViewportExtEx(dc, 2, 2, nullptr);
  for (const Case& c : toDevice) {
    POINT p{c.logical, c.logical};
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, c.x) << c.logical;
    EXPECT_EQ(p.y, c.y) << c.logical;
  }
  DeleteDC(dc);
}

// 2,000,000,000 times 999,999 is about 2e15, beyond 32 bits, although the quotient 1,999,998,000
// fits a LONG. On y, 2e9 times 3 divided by 1e6 gives 6000.
TEST(Mapping, UsesWideIntermediates) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000000, 1000000, nullptr);
  SetViewportExtEx(dc, 999999, 3, nullptr);
  POINT p{2000000000, 2000000000};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 1999998000);  // 2e9 * 999999 / 1e6 needs more than 32 bits
  EXPECT_EQ(p.y, 6000);
  DeleteDC(dc);
}

// The viewport axis whose scale |VE / WE| is larger is cut down to the other axis's scale and
// keeps its sign. In the third row, the x scale is 10/3 and the y scale is 10/7, so x becomes 3 *
// 10 / 7 = 4.29, rounded to 4, and its sign makes it -4.
TEST(Mapping, IsotropicShrinksTheViewportAxisWithTheLargerScale) {
  struct Case {
    SIZE window, viewport, adjusted;
  };
  const Case cases[] = {
      {{100, 100}, {400, -200}, {200, -200}},  // x scale 4 > y scale 2
      {{100, 50}, {300, 300}, {300, 150}},     // y scale 6 > x scale 3
      {{3, 7}, {-10, 10}, {-4, 10}},           // x: -round(3 * 10 / 7) = -4
      {{7, 3}, {10, -10}, {10, -4}},           // y: -round(3 * 10 / 7) = -4
      {{-8, 8}, {2, 6}, {2, 2}},               // window signs do not matter
      {{1000, 1000}, {5, 5}, {5, 5}},          // already isotropic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.cx << "," << c.window.cy << " / " << c.viewport.cx << ","
                                    << c.viewport.cy);
    // Each case gets a new context, so it starts from the default isotropic extents (254 and -96,
    // checked next) and not from the extents the previous case adjusted.
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_ISOTROPIC);
    SIZE we{}, ve{};
    GetWindowExtEx(dc, &we);
    GetViewportExtEx(dc, &ve);
    EXPECT_EQ(we.cx, 254);
    EXPECT_EQ(ve.cy, -96);
    // The window extent is set before the viewport extent, and the expected adjusted values follow
    // from that final pair.
    ASSERT_TRUE(SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr));
    ASSERT_TRUE(SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr));
    GetWindowExtEx(dc, &we);
    GetViewportExtEx(dc, &ve);
    EXPECT_EQ(we.cx, c.window.cx);
    EXPECT_EQ(we.cy, c.window.cy);
    EXPECT_EQ(ve.cx, c.adjusted.cx);
    EXPECT_EQ(ve.cy, c.adjusted.cy);
    DeleteDC(dc);
  }
}

// Switching from MM_HIENGLISH to MM_ANISOTROPIC keeps that mode's extents. After that, extents
// apply exactly as given, and a zero extent is refused and leaves the old value in place.
TEST(Mapping, AnisotropicKeepsTheCurrentExtentsAndRefusesZero) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_HIENGLISH);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_HIENGLISH);
  SIZE we{}, ve{};
  GetWindowExtEx(dc, &we);
  GetViewportExtEx(dc, &ve);
  EXPECT_EQ(we.cx, 1000);
  EXPECT_EQ(ve.cy, -96);
  SIZE previous{};
  EXPECT_TRUE(SetWindowExtEx(dc, 3, 5, &previous));
  EXPECT_EQ(previous.cx, 1000);
  EXPECT_TRUE(SetViewportExtEx(dc, 30, 7, nullptr));  // no isotropic adjustment
  GetViewportExtEx(dc, &ve);
  EXPECT_EQ(ve.cx, 30);
  EXPECT_EQ(ve.cy, 7);
  // Conversions divide by these extents, so zero must be refused; reading the window extent back
  // still gives 3.
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));
  GetWindowExtEx(dc, &we);
  EXPECT_EQ(we.cx, 3);
  DeleteDC(dc);
}

TEST(Mapping, OffsetOriginsReturnThePreviousOne) {
  HDC dc = CreateCompatibleDC(nullptr);
  POINT previous{};
  SetWindowOrgEx(dc, 10, 20, nullptr);
  EXPECT_TRUE(OffsetWindowOrgEx(dc, -3, 4, &previous));
  EXPECT_EQ(previous.x, 10);
  EXPECT_EQ(previous.y, 20);
  // The first offset moves the viewport origin from 0 to (5, 6). The second moves it to (10, 12)
  // and reports (5, 6) as the previous origin.
  EXPECT_TRUE(OffsetViewportOrgEx(dc, 5, 6, nullptr));
  EXPECT_TRUE(OffsetViewportOrgEx(dc, 5, 6, &previous));
  EXPECT_EQ(previous.x, 5);
  POINT p{7, 24};  // (7 - 7) + 10, (24 - 24) + 12
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 12);
  DeleteDC(dc);
}

// The corners are converted as they are, so with y pointing up the top edge
// holds the larger logical value.
TEST(ClipBox, IsTheDeviceClipInLogicalUnits) {
  // A 100 x 80 32-bit bitmap wrapped in a surface context. The device clip set below is in pixels,
  // and each case maps it into logical units.
  HBITMAP bits = CreateBitmap(100, 80, 1, 32, nullptr);
  HDC dc = GdiCreateSurfaceDC(bits);
  const RECT deviceClip{10, 20, 60, 70};
  ASSERT_TRUE(GdiSetDeviceClip(dc, &deviceClip));
  struct Case {
    const char* name;
    int mode;
    POINT windowOrg;
    RECT expected;
  };
  // LOMETRIC: x 10 * 254/96 = 26.5 -> 26, 60 -> 158.75 -> 159; y 20 -> -52.9 -> -53, 70 -> -185.2 -> -185.
  const Case cases[] = {
      {"text", MM_TEXT, {0, 0}, {10, 20, 60, 70}},
      {"text, moved window origin", MM_TEXT, {-5, 7}, {5, 27, 55, 77}},
      {"lometric, y up", MM_LOMETRIC, {0, 0}, {26, -53, 159, -185}},
      {"loenglish, moved window origin", MM_LOENGLISH, {100, 100}, {110, 79, 163, 27}},
  };
  // Each case sets both the mode and the window origin, and the viewport origin stays at zero. For
  // MM_LOENGLISH with the origin at (100, 100), x 60 * 100 / 96 = 62.5 rounds to 63, giving 163,
  // and y 20 becomes -20.8, rounded to -21, giving 79.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMapMode(dc, c.mode);
    SetWindowOrgEx(dc, c.windowOrg.x, c.windowOrg.y, nullptr);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.right, c.expected.right);
    EXPECT_EQ(box.bottom, c.expected.bottom);
  }
  DeleteDC(dc);
  DeleteObject(bits);
}

TEST(ClipBox, NarrowsWithIntersectClipRectAndEmptiesWhenDisjoint) {
  TestCanvas canvas(40, 30);
  HDC dc = canvas.dc();
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 30);
  SetViewportOrgEx(dc, 10, 0, nullptr);
  // The rectangle is given in logical units, so the viewport origin of 10 shifts it to device x
  // 10..30. Once intersected, the clip stays in device units after the origin is reset.
  EXPECT_EQ(IntersectClipRect(dc, 0, 5, 20, 25), SIMPLEREGION);  // device (10, 5)-(30, 25)
  SetViewportOrgEx(dc, 0, 0, nullptr);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 25);
  const int saved = SaveDC(dc);
  // The device range 30..40 starts where the existing clip's exclusive right edge of 30 ends, so
  // nothing overlaps. SaveDC lets RestoreDC bring back the 10..30 clip.
  EXPECT_EQ(IntersectClipRect(dc, 30, 0, 40, 30), NULLREGION);
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
}

// Fills the whole bitmap black, draws a line, and sets a pixel through a clip of {1, 1, 4, 3}.
// Only the 3 x 2 inside may turn black, and reads or writes outside the clip return CLR_INVALID.
TEST(ClipBox, DrawingStaysInsideTheDeviceClip) {
  HBITMAP bits = CreateBitmap(6, 4, 1, 32, nullptr);
  HDC dc = GdiCreateSurfaceDC(bits);
  RECT all{0, 0, 6, 4};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT clip{1, 1, 4, 3};
  GdiSetDeviceClip(dc, &clip);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  MoveToEx(dc, 0, 3, nullptr);
  // Row 3 is the clip's exclusive bottom edge, so the whole line falls outside it.
  LineTo(dc, 6, 3);  // on the excluded bottom row
  EXPECT_EQ(SetPixel(dc, 5, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  GdiSetDeviceClip(dc, nullptr);
  int w, h, stride;
  // The stride is used directly as an index into a uint32_t pointer, so it counts pixels, not
  // bytes. Pixels are 0x00RRGGBB, with black as 0 and white as 0xFFFFFF.
  const std::uint32_t* px = GdiBitmapPixels(bits, &w, &h, &stride);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(px[y * stride + x], inside ? 0x000000u : 0xFFFFFFu) << x << "," << y;
    }
  DeleteDC(dc);
  DeleteObject(bits);
}
