// The view as the platform drives it: real key presses with and without
// modifiers, the default processing its handlers pass messages on to, and
// its timers' periods and end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "ProcessUntil.h"
#include "view/QuorvaneView.h"

namespace {

// The view, noting every message that reaches the default processing.
class RecordingView : public CQuorvaneView {
 public:
  std::vector<std::pair<UINT, WPARAM>> defaulted;
  std::vector<int> anglesAtDefault;

 protected:
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHAR || msg == WM_SYSCHAR || msg == WM_TIMER) {
      defaulted.emplace_back(msg, wParam);
      anglesAtDefault.push_back(m_nSpokeAngle);
    }
    return CQuorvaneView::DefWindowProc(msg, wParam, lParam);
  }
};

class ViewKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    m_view = new RecordingView;  // deletes itself with its window
    CCreateContext context;
    context.m_pCurrentDoc = &m_document;
    ASSERT_TRUE(m_view->CreateEx(0, nullptr, _T("keys"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0,
                                 &context));
    m_hwnd = m_view->m_hWnd;
    m_view->ShowWindow(SW_SHOW);
    QvProcessEvents(0);
  }
  void TearDown() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    QvProcessEvents(0);
  }
  QWidget* widget() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == QStringLiteral("keys") && w->isVisible()) return w;
    return nullptr;
  }
  // One press and release as Qt delivers them; whether Qt may offer the
  // press to the widgets around the view.
  bool press(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* w = widget();
    if (!w) return true;
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &up);
    return down.isAccepted();
  }

  CDocument m_document;
  RecordingView* m_view = nullptr;
  HWND m_hwnd = nullptr;
};

TEST_F(ViewKeysTest, OnlyAPlainLowerCaseGStartsTheAnimation) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    QString text;
    UINT message;  // what the window receives for the character
    WPARAM code;
    bool starts;
  };
  const Case cases[] = {
      {"Shift+g", Qt::ShiftModifier, QStringLiteral("G"), WM_CHAR, u'G', false},
      {"Ctrl+g", Qt::ControlModifier, QString(QChar(7)), WM_CHAR, 7, false},
      {"Alt+g", Qt::AltModifier, QStringLiteral("g"), WM_SYSCHAR, u'g', false},
      {"g", Qt::NoModifier, QStringLiteral("g"), WM_CHAR, u'g', true},
  };
  ASSERT_NE(widget(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->defaulted.clear();
    const bool accepted = press(Qt::Key_G, c.modifiers, c.text);
    EXPECT_EQ(::QvTimerCount(m_hwnd), c.starts ? 2 : 0);
    // The character reached the window as the right message, and went on to
    // the default processing.
    ASSERT_EQ(m_view->defaulted.size(), 1u);
    EXPECT_EQ(m_view->defaulted[0].first, c.message);
    EXPECT_EQ(m_view->defaulted[0].second, c.code);
    // Alt+letter stays available to a frame's menu bar around the view.
    EXPECT_EQ(accepted, c.modifiers != Qt::AltModifier);
  }
}

// The handlers do their own work first and then pass every message on: an
// identifier or character they ignore as much as the ones they act on.
TEST_F(ViewKeysTest, CharactersAndTicksGoOnToTheDefaultProcessingAfterTheirWork) {
  const std::pair<UINT, WPARAM> messages[] = {
      {WM_CHAR, u'h'}, {WM_CHAR, u'g'}, {WM_TIMER, IDT_SPOKES}, {WM_TIMER, IDT_STRIPES}, {WM_TIMER, 300}};
  for (const auto& [msg, wParam] : messages) ::SendMessageW(m_hwnd, msg, wParam, 1);
  EXPECT_EQ(m_view->defaulted, (std::vector<std::pair<UINT, WPARAM>>(std::begin(messages), std::end(messages))));
  // The spoke tick had turned the spokes by the time it was passed on.
  EXPECT_EQ(m_view->anglesAtDefault, (std::vector<int>{0, 0, 24, 24, 24}));
}

// No event is handled meanwhile, so no tick starts a period anew: a period
// that was not started again by the second g has run down. A restarted one
// has lost at most the time the restart took to read, which is measured; a
// try in which that time was too long to tell the two apart is made again.
TEST_F(ViewKeysTest, ASecondGStartsBothPeriodsAgain) {
  using Clock = std::chrono::steady_clock;
  const int running = ::QvRunningTimerCount();
  ::SendMessageW(m_hwnd, WM_CHAR, u'g', 1);
  const auto stripesLeft = [&] {
    UINT ms = 0;
    return ::QvGetTimerRemaining(m_hwnd, IDT_STRIPES, &ms) ? static_cast<long>(ms) : -1;
  };
  const auto giveUp = Clock::now() + std::chrono::milliseconds(scaledMs(3000));
  long took = -1;
  UINT stripes = 0;
  UINT spokes = 0;
  while (Clock::now() < giveUp) {
    while (stripesLeft() > 150 - 60 && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const long left = stripesLeft();
    ASSERT_TRUE(left >= 0 && left <= 150 - 60) << left << " ms left: the first period has been running for a while";
    const auto before = Clock::now();
    ::SendMessageW(m_hwnd, WM_CHAR, u'g', 1);
    ASSERT_TRUE(::QvGetTimerRemaining(m_hwnd, IDT_STRIPES, &stripes));
    ASSERT_TRUE(::QvGetTimerRemaining(m_hwnd, IDT_SPOKES, &spokes));
    took = static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - before).count());
    if (took <= 3) break;
  }
  ASSERT_GE(took, 0);
  ASSERT_LE(took, 3) << "no try read the restarted periods within 3 ms";
  EXPECT_GE(static_cast<long>(stripes), 150 - took - 1);
  EXPECT_GE(static_cast<long>(spokes), 10 - took - 1);
  EXPECT_EQ(::QvTimerCount(m_hwnd), 2);
  EXPECT_EQ(::QvRunningTimerCount(), running + 2) << "the first pair was stopped";
}

TEST_F(ViewKeysTest, TimersStopWhenTheWindowIsDestroyed) {
  const int before = ::QvRunningTimerCount();
  ::SendMessageW(m_hwnd, WM_CHAR, u'g', 1);
  ASSERT_EQ(::QvRunningTimerCount(), before + 2);
  ::DestroyWindow(m_hwnd);
  EXPECT_EQ(::QvRunningTimerCount(), before);
  // Past the next tick of both periods: none may reach the deleted view.
  ASSERT_TRUE(processPast(160));
  EXPECT_EQ(::QvRunningTimerCount(), before);
}

}  // namespace
