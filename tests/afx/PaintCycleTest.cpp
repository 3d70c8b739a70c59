// The paint cycle on a real window: which repaints erase first, what area a
// paint context covers, and what happens when a paint fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "afxwin.h"

namespace {

// The system-colour brush of the window background, as a class names it.
HBRUSH windowBrush() { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)); }

// Runs the event loop until done() holds or two seconds pass.
bool processUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QvProcessEvents(10);
  }
  return true;
}

// Runs the event loop for a while, for checks that something does not happen.
void processFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) QvProcessEvents(5);
}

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
