// The diagnostics switch: which values turn it on, what a report says, and
// that the timer and paint paths feed the counters.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "Diagnostics.h"
#include "ProcessUntil.h"
#include "afxwin.h"

namespace {

// Covers unset, empty, case variants, padded and other values; each case states whether
// diagnosticsSwitchOn must return true.
TEST(DiagnosticsSwitch, OnlyPlainYesValuesSwitchItOn) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {{nullptr, false}, {"", false},     {"0", false},    {"1", true},     {"on", true},
               {"ON", true},     {"yes", true},   {"True", true},  {"2", false},    {" 1", false},
               {"1 ", false},    {"off", false},  {"no", false},   {"banana", false}, {"-1", false}};
  // Labels a failure with its value, printing "(unset)" for the null case rather than streaming a
  // null pointer.
  for (const auto& c : cases)
    EXPECT_EQ(user::diagnosticsSwitchOn(c.value), c.on) << (c.value ? c.value : "(unset)");
}

// Four ticks (three of 200 and one of 100) are expected to be grouped by value, and the two frames
// add 1000 + 2000 = 3000 flushed pixels. Only the second frame passes true, hence "copied 1".
TEST(DiagnosticsReport, CountsEachTimerPaintsAndFramesThenStartsAfresh) {
  user::Diagnostics d;
  for (int i = 0; i < 3; ++i) d.timerTicked(200);
  d.timerTicked(100);
  for (int i = 0; i < 2; ++i) {
    d.paintBegan();
    d.paintEnded();
    d.framePresented(i == 1, 1000 * (i + 1));
  }
  d.paintEnded();  // an end without a beginning is not a paint
  const std::string first = d.takeReport(1.0);
  EXPECT_NE(first.find("ticks 100=1 200=3;"), std::string::npos) << first;
  EXPECT_NE(first.find("paints 2,"), std::string::npos) << first;
  EXPECT_NE(first.find("frames presented 2 (copied 1); pixels flushed 3000"), std::string::npos) << first;

  // Taking a report starts the counts afresh, so the second report shows no ticks, paints or
  // frames.
  const std::string second = d.takeReport(1.0);
  EXPECT_NE(second.find("ticks none;"), std::string::npos) << second;
  EXPECT_NE(second.find("paints 0,"), std::string::npos) << second;
  EXPECT_NE(second.find("frames presented 0 (copied 0); pixels flushed 0"), std::string::npos) << second;
}

class PaintingWnd : public CWnd {
 public:
  int paints = 0;

 protected:
  // Every paint changes the picture, so every paint presents a frame.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    // Alternating blue and red makes each paint differ from the one before.
    dc.FillSolidRect(0, 0, 10, 10, paints % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    ++paints;
  }
  afx_msg void OnTimer(UINT_PTR id) {
    // Invalidating without erase turns each timer tick into a paint, linking the tick and paint
    // counts.
    Invalidate(FALSE);
    CWnd::OnTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintingWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(DiagnosticsHooks, TicksPaintsAndPresentedFramesOfARealWindowAreCounted) {
  user::Diagnostics d;
  // setActive hands back the diagnostics that were active before, which are restored once the
  // window is gone.
  user::Diagnostics* previous = user::Diagnostics::setActive(&d);
  PaintingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("diagnostics"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 120, 80),
                           nullptr, 0));
  wnd.ShowWindow(SW_SHOW);
  wnd.SetTimer(7, 10, nullptr);
  EXPECT_TRUE(processUntil([&] { return d.ticks(7) >= 3 && wnd.paints >= 3 && d.framesPresented() >= 3; }));
  wnd.DestroyWindow();
  // Handles what destroying the window leaves pending while d is still the active one.
  QvProcessEvents(0);
  user::Diagnostics::setActive(previous);

  EXPECT_GE(d.ticks(7), 3);
  // Ticks are counted by timer identifier, so an identifier never set stays at zero.
  EXPECT_EQ(d.ticks(8), 0);
  EXPECT_EQ(d.paints(), wnd.paints) << "every paint cycle of the window, and nothing else";
  EXPECT_GE(d.framesPresented(), 3);
}

}  // namespace
