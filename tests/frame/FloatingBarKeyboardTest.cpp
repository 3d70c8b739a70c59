// A floating toolbar never takes the keyboard: after it is dragged out,
// floated, clicked, moved by its title, docked again by a double-click or
// shown again from the View menu, the frame is still the active window, the
// view has the keys (g starts the animation) and the frame's accelerators
// work (Ctrl+O reaches the Open command). The buttons of the floating bar
// work by mouse meanwhile.
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "FrameFixture.h"
#include "view/QuorvaneView.h"

namespace {

// A key typed by the user: it goes to the window that has the keyboard, as
// the window system delivers it.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr) << "the keyboard is nowhere";
  QTest::keyClick(window, key, modifiers);
  Settle();
}

class FloatingBarKeyboardTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(CreateFrame());
    Host()->resize(700, 500);
    Host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Host()));
    ASSERT_EQ(QApplication::focusWidget(), ViewWidget());
  }
  QWidget* Gripper() const { return ToolDock()->titleBarWidget(); }
  // A drag with the left button in small steps, the moves going to the
  // widget that has the mouse once the drag has begun, as with a real mouse.
  void Drag(QWidget* from, QPoint start, QPoint target) {
    const QPoint begin = from->mapToGlobal(start);
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 10; ++i) {
      const QPoint p = begin + (target - begin) * i / 10;
      QWidget* w = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : from;
      QTest::mouseMove(w, w->mapFromGlobal(p));
      Settle();
    }
    QWidget* w = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : from;
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(target));
    // Past the layout's animation.
    QTest::qWait(300);
    Settle();
  }
  void DragOut() {
    Drag(Gripper(), QPoint(4, Gripper()->height() / 2), Host()->mapToGlobal(QPoint(350, 250)));
    ASSERT_TRUE(ToolBar()->IsFloating());
  }
  // The keyboard stays the frame's: the floating bar's window asks the
  // window system never to be given the keyboard and to be shown without
  // it, and what is typed in whichever window has it reaches the frame: g
  // starts the view's animation, Ctrl+O gives the Open command.
  void ExpectKeyboardWithTheFrame() {
    if (ToolDock()->isWindow()) {
      EXPECT_TRUE(ToolDock()->testAttribute(Qt::WA_ShowWithoutActivating));
      QWindow* w = ToolDock()->windowHandle();
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) << "its window would take the keyboard";
    }
    EXPECT_EQ(Host()->focusWidget(), ViewWidget());
    HWND view = m_pFrame->GetActiveView()->GetSafeHwnd();
    if (QvTimerCount(view) == 0) {
      Type(Qt::Key_G);
      EXPECT_EQ(QvTimerCount(view), 2) << "g did not start the animation";
    }
    CommandLog().clear();
    Type(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_OPEN}) << "Ctrl+O did not reach the frame";
    CommandLog().clear();
  }
};

// The steps follow each other as a user takes them; the keyboard is
// checked after every one.
TEST_F(FloatingBarKeyboardTest, AfterEveryFloatClickMoveDockAndShowTheFrameKeepsTheKeyboard) {
  ExpectKeyboardWithTheFrame();
  {
    SCOPED_TRACE("dragged out by its gripper");
    DragOut();
    ExpectKeyboardWithTheFrame();
  }

  {
    SCOPED_TRACE("New clicked on the floating bar");
    QToolButton* newButton = Button(ID_FILE_NEW);
    ASSERT_TRUE(newButton && newButton->isVisible() && newButton->window() == ToolDock());
    QTest::mouseClick(newButton, Qt::LeftButton);
    Settle();
    EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_NEW}) << "the button works by mouse";
    ExpectKeyboardWithTheFrame();
  }
  {
    SCOPED_TRACE("moved by its title");
    const QPoint before = ToolDock()->pos();
    Drag(Gripper(), QPoint(20, Gripper()->height() / 2), Gripper()->mapToGlobal(QPoint(120, 60)));
    EXPECT_TRUE(ToolBar()->IsFloating());
    EXPECT_NE(ToolDock()->pos(), before);
    ExpectKeyboardWithTheFrame();
  }
  {
    SCOPED_TRACE("hidden and shown again from the View menu while floating");
    MenuAction(2, ID_VIEW_TOOLBAR)->trigger();
    Settle();
    ASSERT_FALSE(ToolDock()->isVisible());
    MenuAction(2, ID_VIEW_TOOLBAR)->trigger();
    Settle();
    ASSERT_TRUE(ToolDock()->isVisible() && ToolBar()->IsFloating());
    ExpectKeyboardWithTheFrame();
  }
  {
    SCOPED_TRACE("floated by the program");
    ToolDock()->setFloating(false);
    Settle();
    m_pFrame->FloatControlBar(ToolBar(), CPoint(200, 200));
    Settle();
    ASSERT_TRUE(ToolBar()->IsFloating());
    ExpectKeyboardWithTheFrame();
  }
  {
    SCOPED_TRACE("docked again by a double-click on its title");
    QTest::mouseDClick(Gripper(), Qt::LeftButton, {}, QPoint(20, Gripper()->height() / 2));
    Settle();
    ASSERT_FALSE(ToolBar()->IsFloating());
    // The offscreen platform gave the floating bar's window the keyboard
    // when it showed, and leaves it nowhere now that the window is gone; a
    // desktop gives it to the frame, the window left.
    if (!QGuiApplication::focusWindow()) {
      Host()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(Host()));
    }
    ExpectKeyboardWithTheFrame();
  }
}

}  // namespace
