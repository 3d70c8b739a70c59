// The off-screen context: what reaches the target, when, and what is left
// behind.
#include <gtest/gtest.h>

#include "TestSurface.h"
#include "draw/CustomDC.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The memory bitmap selected into a context, as the rasterizer reports it.
BITMAP selectedBitmap(const CDC& dc) {
  BITMAP bm{};
  ::GetObjectW(::GetCurrentObject(dc.m_hDC, OBJ_BITMAP), sizeof(bm), &bm);
  return bm;
}

TEST(CustomDC, DrawsOffScreenAndCopiesOnceAtTheEnd) {
  TestSurface target(64, 48);
  target.fill(kRed);
  const auto before = liveObjects();
  const long transfers = ::GdiBlockTransferCount();
  {
    CCustomDC dc(&target.dc());
    EXPECT_NE(dc.m_hDC, target.dc().m_hDC);
    EXPECT_EQ(dc.m_hDC, dc.m_hAttribDC);
    EXPECT_FALSE(dc.IsPrinting());
    const BITMAP bm = selectedBitmap(dc);
    EXPECT_EQ(bm.bmWidth, 64);
    EXPECT_EQ(bm.bmHeight, 48);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    dc.MoveTo(0, 5);
    dc.LineTo(20, 5);
    // Nothing has reached the window yet: no cleared or half-drawn frame.
    EXPECT_EQ(target.pixel(3, 5), kRed);
    EXPECT_EQ(target.pixel(40, 40), kRed);
    EXPECT_EQ(::GdiLiveObjectCount(OBJ_MEMDC), before[1] + 1);
    EXPECT_EQ(::GdiLiveObjectCount(OBJ_BITMAP), before[2] + 1);
    EXPECT_EQ(::GdiBlockTransferCount(), transfers);
  }
  // One transfer: a second identical copy would leave the same pixels.
  EXPECT_EQ(::GdiBlockTransferCount(), transfers + 1);
  EXPECT_EQ(target.pixel(3, 5), kBlack);
  EXPECT_EQ(target.pixel(20, 5), kWhite);  // the end point is not drawn
  EXPECT_EQ(target.pixel(40, 40), kWhite);
  EXPECT_EQ(liveObjects(), before);
}

TEST(CustomDC, StartsFromMemoryContextDefaultsNotTheTargets) {
  TestSurface target(32, 32);
  CPen redPen(PS_SOLID, 1, kRed);
  CBrush blueBrush(RGB(0, 0, 255));
  CPen* oldPen = target.dc().SelectObject(&redPen);
  CBrush* oldBrush = target.dc().SelectObject(&blueBrush);
  LOGFONTW big{};
  big.lfHeight = -40;
  HFONT bigFont = ::CreateFontIndirectW(&big);
  HGDIOBJ oldFont = ::SelectObject(target.dc().m_hDC, bigFont);
  target.dc().SetTextColor(RGB(0, 0, 255));
  target.dc().SetBkMode(TRANSPARENT);
  target.dc().SetBkColor(RGB(1, 2, 3));
  {
    CCustomDC dc(&target.dc());
    EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PEN), ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_BRUSH), ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_FONT), ::GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));  // the one setting carried over
    dc.Rectangle(4, 4, 12, 12);
  }
  EXPECT_EQ(target.pixel(4, 4), kBlack);
  EXPECT_EQ(target.pixel(8, 8), kWhite);
  EXPECT_EQ(target.pixel(20, 20), RGB(1, 2, 3));
  target.dc().SelectObject(oldPen);
  target.dc().SelectObject(oldBrush);
  ::SelectObject(target.dc().m_hDC, oldFont);
  ::DeleteObject(bigFont);
}

TEST(CustomDC, EmptyClipBoxLeavesTheTargetAsItWas) {
  const RECT empties[] = {{10, 10, 10, 30}, {10, 10, 30, 10}, {0, 0, 0, 0}};
  for (const RECT& clip : empties) {
    TestSurface target(40, 40);
    target.fill(kRed);
    target.clipTo(clip);
    const auto before = liveObjects();
    {
      CCustomDC dc(&target.dc());
      dc.Rectangle(0, 0, 40, 40);
    }
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(target.pixel(x, y), kRed) << x << "," << y;
    EXPECT_EQ(liveObjects(), before);
  }
}

TEST(CustomDC, PartialClipBoxCoversOnlyThatPart) {
  TestSurface target(64, 48);
  target.fill(kRed);
  target.clipTo(RECT{8, 4, 24, 20});
  {
    CCustomDC dc(&target.dc());
    const BITMAP bm = selectedBitmap(dc);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 16);
    CBrush black(kBlack);
    CBrush* old = dc.SelectObject(&black);
    dc.Rectangle(-10, -10, 100, 100);  // far beyond the area
    dc.SelectObject(old);
  }
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 4 && y < 20;
      ASSERT_EQ(target.pixel(x, y), inside ? kBlack : kRed) << x << "," << y;
    }
  }
}

// A target with a scaled mapping and moved origins: drawing through the
// off-screen context lands where drawing on the target itself would. The
// scales are ones under which the clip box's device corners convert to
// logical units and back without rounding, as the area's origin must.
struct Mapping {
  const char* name;
  int mode;
  SIZE windowExt;
  SIZE viewportExt;
  POINT windowOrg;
  POINT viewportOrg;
  RECT part = {13, 9, 61, 47};  // a partial clip box whose corners convert exactly
};

void PrintTo(const Mapping& m, std::ostream* os) { *os << m.name; }

class CustomDCMapping : public testing::TestWithParam<Mapping> {
 protected:
  static void apply(CDC& dc, const Mapping& m) {
    dc.SetMapMode(m.mode);
    dc.SetWindowExt(m.windowExt);
    dc.SetViewportExt(m.viewportExt);
    dc.SetWindowOrg(m.windowOrg);
    dc.SetViewportOrg(m.viewportOrg);
  }
  static void figure(CDC& dc) {
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush brush(RGB(0, 128, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(30, 30, 90, 70);
    dc.MoveTo(20, 80);
    dc.LineTo(110, 40);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
};

TEST_P(CustomDCMapping, LandsOnTheSameDevicePixels) {
  const Mapping& m = GetParam();
  TestSurface direct(96, 80);
  direct.fill(kWhite);
  apply(direct.dc(), m);
  figure(direct.dc());

  const RECT clips[] = {{0, 0, 96, 80}, m.part};
  for (const RECT& clip : clips) {
    TestSurface buffered(96, 80);
    buffered.fill(kRed);
    apply(buffered.dc(), m);
    buffered.clipTo(clip);
    {
      CCustomDC dc(&buffered.dc());
      figure(dc);
    }
    EXPECT_TRUE(buffered.sameAs(direct, clip)) << m.name;
    EXPECT_EQ(buffered.pixel(clip.right, clip.bottom), clip.right < 96 ? kRed : CLR_INVALID) << m.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, CustomDCMapping,
    testing::Values(Mapping{"text", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}},
                    Mapping{"text_moved", MM_TEXT, {1, 1}, {1, 1}, {7, -5}, {3, 11}},
                    Mapping{"anisotropic_half", MM_ANISOTROPIC, {200, 100}, {100, 100}, {10, 20}, {5, 3}},
                    Mapping{"anisotropic_flipped", MM_ANISOTROPIC, {192, 160}, {96, -80}, {0, 0}, {0, 79}},
                    Mapping{"isotropic", MM_ISOTROPIC, {150, 100}, {96, 80}, {-4, 6}, {2, 2}},
                    // Magnifying: one logical unit is two device pixels.
                    Mapping{"anisotropic_double", MM_ANISOTROPIC, {48, 40}, {96, 80}, {0, 0}, {0, 0}, {14, 10, 62, 48}},
                    Mapping{"isotropic_double_moved", MM_ISOTROPIC, {10, 10}, {20, 20}, {3, -2}, {0, 0}, {14, 10, 62, 48}}),
    [](const testing::TestParamInfo<Mapping>& info) { return std::string(info.param.name); });

// A printing target whose own class overrides the drawing operations: the
// off-screen context must go to the borrowed handles, not through these.
class RecordingPrinterDC : public CDC {
 public:
  BOOL TextOut(int x, int y, LPCTSTR text, int count) override {
    ++textOuts;
    return CDC::TextOut(x, y, text, count);
  }
  int textOuts = 0;
};

TEST(CustomDC, PrintingTargetIsDrawnOnDirectly) {
  TestSurface surface(48, 48);
  surface.fill(kRed);
  surface.clipTo(RECT{4, 4, 40, 40});
  RecordingPrinterDC printer;
  printer.m_hDC = surface.dc().m_hDC;
  printer.m_hAttribDC = surface.dc().m_hAttribDC;
  printer.m_bPrinting = TRUE;
  printer.SetBkColor(RGB(0, 200, 200));
  const auto before = liveObjects();
  {
    CCustomDC dc(&printer);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.m_hDC, printer.m_hDC);
    EXPECT_EQ(dc.m_hAttribDC, printer.m_hAttribDC);
    EXPECT_EQ(liveObjects(), before);  // no memory context, no bitmap
    // The clip box is already filled, on the target itself.
    EXPECT_EQ(surface.pixel(4, 4), RGB(0, 200, 200));
    EXPECT_EQ(surface.pixel(2, 2), kRed);
    dc.TextOut(6, 6, _T("A"), 1);
    dc.MoveTo(5, 30);
    dc.LineTo(30, 30);
    EXPECT_EQ(surface.pixel(10, 30), kBlack);  // straight to the target
  }
  EXPECT_EQ(printer.textOuts, 0);
  EXPECT_EQ(liveObjects(), before);
  // Neither borrowed handle was deleted.
  EXPECT_EQ(::GetObjectType(printer.m_hDC), OBJ_DC);
  EXPECT_EQ(printer.GetBkColor(), RGB(0, 200, 200));
  printer.m_hDC = nullptr;
  printer.m_hAttribDC = nullptr;
}

TEST(CustomDC, NonWhiteBackgroundFillsWhatDrawingLeavesUntouched) {
  TestSurface target(40, 30);
  target.fill(kRed);
  target.dc().SetBkColor(RGB(12, 34, 56));
  {
    CCustomDC dc(&target.dc());
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
  }
  EXPECT_EQ(target.pixel(5, 0), kBlack);
  for (int y = 1; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(target.pixel(x, y), RGB(12, 34, 56));
}

TEST(CustomDC, FailingMemoryContextThrowsBeforeDrawingAndLeaksNothing) {
  // An output handle that no longer exists: the memory context cannot be
  // made, so the fill finds no output context and throws.
  HDC gone = ::CreateCompatibleDC(nullptr);
  ::DeleteDC(gone);
  TestSurface surface(16, 16);
  surface.fill(kRed);
  CDC target;
  target.m_hDC = gone;
  target.m_hAttribDC = surface.dc().m_hAttribDC;
  const auto before = liveObjects();
  bool thrown = false;
  try {
    CCustomDC dc(&target);
    dc.Rectangle(0, 0, 16, 16);
    ADD_FAILURE() << "drawing went on";
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(liveObjects(), before);
  EXPECT_EQ(surface.pixel(8, 8), kRed);
  target.m_hDC = nullptr;
  target.m_hAttribDC = nullptr;
}

// The memory context fails but the bitmap, made from the target, does not:
// the fill throws, and unwinding deletes that bitmap.
TEST(CustomDC, MemoryContextFailingAfterTheBitmapWasMadeLeaksNothing) {
  TestSurface surface(16, 16);
  surface.fill(kRed);
  const auto before = liveObjects();
  bool thrown = false;
  ::GdiFailNextContextCreation();
  try {
    CCustomDC dc(&surface.dc());
    ADD_FAILURE() << "construction went on";
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(liveObjects(), before);
  EXPECT_EQ(surface.pixel(8, 8), kRed);
}

// Printing with no output handle but a live attribute handle: the fill
// throws, and neither borrowed handle is deleted on the way out.
TEST(CustomDC, PassThroughWithoutOutputHandleLeavesTheBorrowedHandleAlive) {
  TestSurface surface(16, 16);
  CDC printer;
  printer.m_hDC = nullptr;
  printer.m_hAttribDC = surface.dc().m_hAttribDC;
  printer.m_bPrinting = TRUE;
  const auto before = liveObjects();
  bool thrown = false;
  try {
    CCustomDC dc(&printer);
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(::GetObjectType(surface.dc().m_hAttribDC), OBJ_DC) << "the borrowed attribute handle is alive";
  EXPECT_EQ(liveObjects(), before);
  printer.m_hAttribDC = nullptr;
}

TEST(CustomDC, ReportsTheRuntimeClassOfItsBase) {
  TestSurface target(4, 4);
  CCustomDC dc(&target.dc());
  EXPECT_EQ(dc.GetRuntimeClass(), RUNTIME_CLASS(CDC));
}

}  // namespace
