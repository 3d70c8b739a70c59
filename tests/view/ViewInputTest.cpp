// The view's keyboard and timer handlers on a real window.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "ProcessUntil.h"
#include "view/QuorvaneView.h"

namespace {

// Each test gets a fresh 400 by 300 view window on a plain document, and sends messages straight
// to it so that every handler has run before the next check.
class ViewWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Made through its runtime class, as the framework makes views; nothing here deletes it, since
    // destroying its window does.
    m_view = static_cast<CQuorvaneView*>(RUNTIME_CLASS(CQuorvaneView)->CreateObject());
    ASSERT_NE(m_view, nullptr);
    CCreateContext context;
    context.m_pCurrentDoc = &m_document;
    ASSERT_TRUE(m_view->CreateEx(0, nullptr, _T("Quorvane"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0,
                                 &context));
    // The handle is kept apart from the view so TearDown can still test it with IsWindow after a
    // test has destroyed the window.
    m_hwnd = m_view->m_hWnd;
    ASSERT_EQ(m_view->GetDocument(), &m_document);
  }
  void TearDown() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);  // the view deletes itself
    // Handles what the destruction left pending, so none of it reaches the next test's window.
    QvProcessEvents(0);
  }

  // SendMessage returns only after the handler has run; an lParam of 1 is a repeat count of one.
  void type(TCHAR ch) { ::SendMessageW(m_hwnd, WM_CHAR, ch, 1); }
  void tick(UINT_PTR id) { ::SendMessageW(m_hwnd, WM_TIMER, id, 0); }
  // Gives 0 when no timer with that identifier exists, so a missing timer fails the period check,
  // not the call.
  UINT period(UINT_PTR id) {
    UINT ms = 0;
    return ::QvGetTimerPeriod(m_hwnd, id, &ms) ? ms : 0;
  }

  CDocument m_document;
  CQuorvaneView* m_view = nullptr;
  HWND m_hwnd = nullptr;
};

TEST_F(ViewWindowTest, LowerCaseGStartsExactlyTheTwoTimers) {
  EXPECT_EQ(::QvTimerCount(m_hwnd), 0);
  type(u'g');
  EXPECT_EQ(::QvTimerCount(m_hwnd), 2);
  EXPECT_EQ(period(IDT_STRIPES), 150u);
  EXPECT_EQ(period(IDT_SPOKES), 10u);
}

TEST_F(ViewWindowTest, OtherCharactersStartNothing) {
  // Upper case, neighbours, whitespace, a Hangul letter and a character whose low byte is 'g':
  // only the full value 'g' may start anything.
  for (const TCHAR ch : {u'G', u'h', u' ', u'\r', u'1', u'ㄱ', static_cast<TCHAR>(u'g' + 0x100)}) type(ch);
  EXPECT_EQ(::QvTimerCount(m_hwnd), 0);
  EXPECT_EQ(m_view->m_nSpokeAngle, 0);
  EXPECT_EQ(m_view->m_nStripeShift, 0);
}

TEST_F(ViewWindowTest, StripeTicksFlipBetweenZeroAnd25) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    tick(IDT_STRIPES);
    seen.push_back(m_view->m_nStripeShift);
  }
  // From 0, each stripe tick flips the shift between 0 and 25.
  EXPECT_EQ(seen, (std::vector<int>{25, 0, 25, 0}));
  EXPECT_EQ(m_view->m_nSpokeAngle, 0);
}

TEST_F(ViewWindowTest, SpokeTicksTurnAFullCircleInFifteenSteps) {
  std::vector<int> seen;
  for (int i = 0; i < 16; ++i) {
    tick(IDT_SPOKES);
    seen.push_back(m_view->m_nSpokeAngle);
  }
  // 24 degrees a tick: the fifteenth reaches 360 and wraps to 0, so the sixteenth gives 24 again.
  EXPECT_EQ(seen, (std::vector<int>{24, 48, 72, 96, 120, 144, 168, 192, 216, 240, 264, 288, 312, 336, 0, 24}));
  EXPECT_EQ(m_view->m_nStripeShift, 0);
}

TEST_F(ViewWindowTest, ASecondGReplacesTheTimersAndKeepsTheValues) {
  // Counted first, because other windows' timers may still be running.
  const int running = ::QvRunningTimerCount();
  type(u'g');
  tick(IDT_SPOKES);
  tick(IDT_STRIPES);
  type(u'g');
  EXPECT_EQ(::QvTimerCount(m_hwnd), 2);
  // Replaced, not joined by a second pair still ticking.
  EXPECT_EQ(::QvRunningTimerCount(), running + 2);
  // One spoke tick and one stripe tick before the second g, and neither value was reset by it.
  EXPECT_EQ(m_view->m_nSpokeAngle, 24);
  EXPECT_EQ(m_view->m_nStripeShift, 25);
}

// On a view larger than the scene, so that the scene's own rectangle is not
// the whole client area.
TEST_F(ViewWindowTest, EveryTickInvalidatesTheWholeClientAreaWithoutErase) {
  // Not repainted; each pass validates the client area first, so the update region holds only what
  // that tick invalidated.
  ASSERT_TRUE(::MoveWindow(m_hwnd, 0, 0, 1400, 700, FALSE));
  RECT client{};
  ::GetClientRect(m_hwnd, &client);
  ASSERT_GT(client.right, 1300);
  ASSERT_GT(client.bottom, 600);
  // 300 is an identifier the view does not act on, yet it must still invalidate.
  for (const UINT_PTR id : {IDT_STRIPES, IDT_SPOKES, UINT_PTR{300}}) {
    ::ValidateRect(m_hwnd, nullptr);
    const int angle = m_view->m_nSpokeAngle;
    const int shift = m_view->m_nStripeShift;
    tick(id);
    RECT update{};
    EXPECT_TRUE(::GetUpdateRect(m_hwnd, &update, FALSE)) << id;
    EXPECT_EQ(update.left, client.left);
    EXPECT_EQ(update.top, client.top);
    EXPECT_EQ(update.right, client.right);
    EXPECT_EQ(update.bottom, client.bottom);
    EXPECT_FALSE(::QvIsErasePending(m_hwnd)) << id;
    if (id == 300) {
      EXPECT_EQ(m_view->m_nSpokeAngle, angle);  // a foreign timer changes nothing
      EXPECT_EQ(m_view->m_nStripeShift, shift);
    }
  }
}

// Counts until the figures are reached: however slowly the ticks come, the
// values step as they should.
TEST_F(ViewWindowTest, RunningTimersAnimateTheView) {
  m_view->ShowWindow(SW_SHOW);
  type(u'g');
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(10000));
  int flips = 0;
  int lastShift = m_view->m_nStripeShift;
  int turns = 0;
  int lastAngle = m_view->m_nSpokeAngle;
  // The loop ends as soon as both counts are reached, so a fast machine waits only that long.
  while ((flips < 2 || turns < 20) && std::chrono::steady_clock::now() < deadline) {
    processEventsOnce(20);
    if (m_view->m_nStripeShift != lastShift) ++flips, lastShift = m_view->m_nStripeShift;
    if (m_view->m_nSpokeAngle != lastAngle) ++turns, lastAngle = m_view->m_nSpokeAngle;
    // Several ticks may pass between two samples; every value seen must still be a 24-degree step
    // within one turn.
    ASSERT_GE(m_view->m_nSpokeAngle, 0);
    ASSERT_LT(m_view->m_nSpokeAngle, 360);
    ASSERT_EQ(m_view->m_nSpokeAngle % 24, 0);
  }
  EXPECT_GE(flips, 2);
  EXPECT_GE(turns, 20);
}

}  // namespace
