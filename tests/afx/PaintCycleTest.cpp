// The paint cycle on a real window: which repaints erase first, what area a
// paint context covers, and what happens when a paint fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "afxwin.h"
#include "ProcessUntil.h"

namespace {

// The system-colour brush of the window background, as a class names it.
HBRUSH windowBrush() { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)); }

// One paint as the window saw it.
struct PaintRecord {
  bool erasedFirst;  // WM_ERASEBKGND arrived since the previous paint
  CRect clipBox;     // the paint context's clip box
  COLORREF corner;   // the top-left pixel of the clip box when the paint began
};

class RecordingWnd : public CWnd {
 public:
  std::vector<PaintRecord> paints;
  int erases = 0;
  bool throwInPaint = false;
  COLORREF paintColour = RGB(0, 0, 255);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    ++erases;
    m_bErased = true;
    return CWnd::OnEraseBkgnd(dc);  // the default: the class background brush
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect box;
    dc.GetClipBox(&box);
    paints.push_back(PaintRecord{m_bErased, box, dc.GetPixel(box.left, box.top)});
    m_bErased = false;
    if (throwInPaint) AfxThrowInvalidArgException();
    dc.FillSolidRect(&box, paintColour);
  }
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bErased = false;
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

class PaintCycleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, windowBrush()),
                               _T("paint"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 120), nullptr, 0));
    m_wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(processUntil([&] { return !m_wnd.paints.empty(); }));
    processFor(50);  // let any further exposure of the first show arrive
    m_wnd.paints.clear();
    m_wnd.erases = 0;
  }
  void TearDown() override {
    if (::IsWindow(m_wnd.m_hWnd)) m_wnd.DestroyWindow();
    QvProcessEvents(0);
  }
  bool paintOnce() {
    return processUntil([&] { return !m_wnd.paints.empty(); });
  }

  RecordingWnd m_wnd;
};

TEST(PaintCycleFirstShow, TheFirstShowErasesWithTheClassBackgroundThenPaints) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, windowBrush()),
                           _T("first"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 160, 90), nullptr, 0));
  EXPECT_TRUE(wnd.paints.empty()) << "nothing paints before the window is shown";
  wnd.ShowWindow(SW_SHOW);
  ASSERT_TRUE(processUntil([&] { return !wnd.paints.empty(); }));
  EXPECT_TRUE(wnd.paints.front().erasedFirst);
  EXPECT_EQ(wnd.paints.front().clipBox, CRect(0, 0, 160, 90));
  EXPECT_EQ(wnd.paints.front().corner, ::GetSysColor(COLOR_WINDOW));
  wnd.DestroyWindow();
}

TEST_F(PaintCycleTest, InvalidateWithoutEraseRepaintsOverTheOldPicture) {
  m_wnd.Invalidate(FALSE);
  ASSERT_TRUE(paintOnce());
  EXPECT_EQ(m_wnd.erases, 0);
  EXPECT_EQ(m_wnd.paints.front().clipBox, CRect(0, 0, 200, 120));
  EXPECT_EQ(m_wnd.paints.front().corner, m_wnd.paintColour) << "the last frame is still there";
}

TEST_F(PaintCycleTest, InvalidateWithEraseFillsTheBackgroundFirst) {
  m_wnd.Invalidate(TRUE);
  ASSERT_TRUE(paintOnce());
  EXPECT_EQ(m_wnd.erases, 1);
  EXPECT_TRUE(m_wnd.paints.front().erasedFirst);
  EXPECT_EQ(m_wnd.paints.front().corner, ::GetSysColor(COLOR_WINDOW));
}

TEST_F(PaintCycleTest, ThePaintContextClipBoxIsTheInvalidArea) {
  const CRect parts[] = {{10, 20, 60, 50}, {150, 100, 180, 110}};
  m_wnd.InvalidateRect(&parts[0], FALSE);
  m_wnd.InvalidateRect(&parts[1], FALSE);
  ASSERT_TRUE(paintOnce());
  processFor(30);
  ASSERT_EQ(m_wnd.paints.size(), 1u) << "invalidations before a paint merge into one";
  EXPECT_EQ(m_wnd.paints.front().clipBox, CRect(10, 20, 180, 110));
  // An area partly outside the client area is cut to it.
  m_wnd.paints.clear();
  const CRect beyond(190, -10, 400, 30);
  m_wnd.InvalidateRect(&beyond, FALSE);
  ASSERT_TRUE(paintOnce());
  EXPECT_EQ(m_wnd.paints.front().clipBox, CRect(190, 0, 200, 30));
}

TEST_F(PaintCycleTest, ASystemRepaintAfterResizeErases) {
  m_wnd.MoveWindow(0, 0, 260, 150, TRUE);
  ASSERT_TRUE(paintOnce());
  EXPECT_TRUE(m_wnd.paints.back().erasedFirst);
  EXPECT_GE(m_wnd.erases, 1);
}

TEST_F(PaintCycleTest, AFailedPaintIsAbandonedOnceAndTheWindowGoesOn) {
  m_wnd.throwInPaint = true;
  m_wnd.Invalidate(FALSE);
  ASSERT_TRUE(paintOnce());
  processFor(100);
  EXPECT_EQ(m_wnd.paints.size(), 1u) << "the failed paint must not be retried over and over";
  ASSERT_TRUE(::IsWindow(m_wnd.m_hWnd));

  // The next invalidation paints normally again.
  m_wnd.throwInPaint = false;
  m_wnd.paints.clear();
  m_wnd.paintColour = RGB(0, 128, 0);
  m_wnd.Invalidate(FALSE);
  ASSERT_TRUE(paintOnce());
  CClientDC dc(&m_wnd);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 128, 0));
}

TEST_F(PaintCycleTest, PaintsLeaveNoDrawingObjectBehind) {
  const DWORD kinds[] = {OBJ_DC, OBJ_MEMDC, OBJ_BITMAP, OBJ_PEN, OBJ_BRUSH, OBJ_FONT};
  std::vector<int> before;
  for (DWORD k : kinds) before.push_back(GdiLiveObjectCount(k));
  for (int i = 0; i < 50; ++i) {
    m_wnd.Invalidate(i % 2 == 0);
    m_wnd.UpdateWindow();
  }
  AfxDeleteTempObjects();
  std::vector<int> after;
  for (DWORD k : kinds) after.push_back(GdiLiveObjectCount(k));
  EXPECT_EQ(m_wnd.paints.size(), 50u);
  EXPECT_EQ(after, before);
}

}  // namespace

namespace {

TEST_F(PaintCycleTest, AResizeMergedIntoAPendingInvalidationWithoutEraseStillErasesOnce) {
  struct Case {
    const char* name;
    CSize size;
  };
  // Shrinking leaves the system's repaint inside the pending area; growing
  // does not. Either way the resize's repaint erases, and only once.
  const Case cases[] = {{"shrink", {150, 90}}, {"grow", {240, 140}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_wnd.paints.clear();
    m_wnd.erases = 0;
    m_wnd.Invalidate(FALSE);
    m_wnd.MoveWindow(0, 0, c.size.cx, c.size.cy, FALSE);
    ASSERT_TRUE(paintOnce());
    processFor(50);
    EXPECT_EQ(m_wnd.erases, 1);
    ASSERT_FALSE(m_wnd.paints.empty());
    EXPECT_TRUE(m_wnd.paints.front().erasedFirst);
    EXPECT_EQ(m_wnd.paints.front().clipBox, CRect(0, 0, c.size.cx, c.size.cy));
  }
}

// A window context held while the window is resized moves to the window's
// new surface: what it draws afterwards shows, and no surface is left behind.
TEST_F(PaintCycleTest, AContextHeldAcrossAResizeDrawsOnTheNewSurfaceAndLeaksNone) {
  const HWND wnd = m_wnd.m_hWnd;
  const int bitmapsBefore = GdiLiveObjectCount(OBJ_BITMAP);
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  for (int i = 0; i < 100; ++i) {
    HDC dc = ::GetDC(wnd);
    ASSERT_NE(dc, nullptr);
    ::MoveWindow(wnd, 0, 0, 200 + (i % 2) * 40, 120 + (i % 3) * 10, FALSE);
    const RECT corner{0, 0, 10, 10};
    ::FillRect(dc, &corner, red);
    ASSERT_EQ(::ReleaseDC(wnd, dc), 1);
  }
  ::DeleteObject(red);
  EXPECT_EQ(GdiLiveObjectCount(OBJ_BITMAP), bitmapsBefore);

  // The held context drew where the window shows it, and it may draw up to
  // the new size: its clip followed the window.
  HDC dc = ::GetDC(wnd);
  ::MoveWindow(wnd, 0, 0, 300, 200, FALSE);
  ::SetPixel(dc, 290, 190, RGB(0, 0, 255));
  ::ReleaseDC(wnd, dc);
  HDC probe = ::GetDC(wnd);
  EXPECT_EQ(::GetPixel(probe, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(probe, 290, 190), RGB(0, 0, 255));
  ::ReleaseDC(wnd, probe);

  m_wnd.DestroyWindow();
  EXPECT_EQ(GdiLiveObjectCount(OBJ_BITMAP), bitmapsBefore - 1) << "the window's own surface goes with it";
}

// ReleaseDC and EndPaint give back only the window contexts that GetDC and
// BeginPaint handed to that window; anything else fails and stays alive.
TEST_F(PaintCycleTest, ReleaseDCAndEndPaintRefuseContextsTheyDidNotHandOut) {
  const HWND wnd = m_wnd.m_hWnd;
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0, nullptr, windowBrush()), _T("other"), WS_OVERLAPPEDWINDOW,
                             CRect(0, 0, 50, 50), nullptr, 0));
  HDC memory = ::CreateCompatibleDC(nullptr);
  HDC othersDC = ::GetDC(other.m_hWnd);
  HDC ownDC = ::GetDC(wnd);
  struct Case {
    const char* name;
    HDC dc;
  };
  const Case foreign[] = {{"memory context", memory}, {"another window's context", othersDC}, {"null", nullptr}};
  for (const Case& c : foreign) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(::ReleaseDC(wnd, c.dc), 0);
    PAINTSTRUCT ps{};
    ps.hdc = c.dc;
    EXPECT_FALSE(::EndPaint(wnd, &ps));
    if (c.dc) {
      EXPECT_NE(::GetObjectType(c.dc), 0u) << "still alive";
    }
  }
  PAINTSTRUCT ps{};
  ps.hdc = ownDC;
  EXPECT_FALSE(::EndPaint(wnd, &ps)) << "a GetDC context is not a paint context";
  EXPECT_EQ(::ReleaseDC(wnd, ownDC), 1);
  EXPECT_EQ(::ReleaseDC(wnd, ownDC), 0) << "given back already";
  EXPECT_EQ(::ReleaseDC(other.m_hWnd, othersDC), 1);
  ::DeleteDC(memory);
  other.DestroyWindow();
}

// The window's surface belongs to the platform: a program that deletes it
// (after ReleaseDC, say) is refused and the window keeps its contents.
TEST_F(PaintCycleTest, TheWindowsSurfaceCannotBeDeletedByTheProgram) {
  const HWND wnd = m_wnd.m_hWnd;
  HDC dc = ::GetDC(wnd);
  ::SetPixel(dc, 7, 7, RGB(0, 255, 0));
  HGDIOBJ surface = ::GetCurrentObject(dc, OBJ_BITMAP);
  ASSERT_NE(surface, nullptr);
  EXPECT_FALSE(::DeleteObject(surface)) << "while a context draws on it";
  ::ReleaseDC(wnd, dc);
  EXPECT_FALSE(::DeleteObject(surface)) << "nor afterwards";
  HDC memory = ::CreateCompatibleDC(nullptr);
  EXPECT_EQ(::SelectObject(memory, surface), nullptr) << "nor can it be taken into a memory context";
  ::DeleteDC(memory);
  HDC probe = ::GetDC(wnd);
  EXPECT_EQ(::GetPixel(probe, 7, 7), RGB(0, 255, 0));
  ::ReleaseDC(wnd, probe);
}

}  // namespace
