// The state of the keys as the program sees it, when a key's release went to
// a menu or a dialog, or to no widget at all: the modifiers are up again
// afterwards, and the accelerators and the view's characters work as before.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "FrameFixture.h"
#include "ProcessUntil.h"
#include "view/QuorvaneView.h"

namespace {

class KeyStateTest : public FrameTest {
 public:
  QMainWindow* HostWindow() const { return Host(); }

 protected:
  void Begin() {
    ASSERT_TRUE(CreateFrame());
    Host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Host(), scaledMs(5000)));
  }
  int ViewTimers() const { return QvTimerCount(m_pFrame->GetActiveView()->GetSafeHwnd()); }
};

struct Release {
  const char* name;
  Qt::Key key;
  int virtualKey;
  // Takes the release of `key` away from the view, pressed there before;
  // `held` runs just before the release and `released` just after it, while
  // the menu or dialog that took it is still up.
  std::function<void(KeyStateTest&, Qt::Key, const std::function<void()>& held,
                     const std::function<void()>& released)>
      elsewhere;
};

QMenu* OpenFileMenu(QMainWindow* host) {
  QMenu* menu = host->menuBar()->actions().first()->menu();
  menu->popup(QPoint(10, 10));
  Settle();
  return menu;
}

const Release kReleases[] = {
    {"Alt, let go in the menu it opened", Qt::Key_Alt, VK_MENU,
     [](KeyStateTest& t, Qt::Key key, const std::function<void()>& held, const std::function<void()>& released) {
       QMenu* menu = OpenFileMenu(t.HostWindow());
       held();
       QTest::keyRelease(menu, key);
       released();
       QTest::keyClick(menu, Qt::Key_Escape);
       menu->hide();
     }},
    {"Ctrl, let go in a dialog", Qt::Key_Control, VK_CONTROL,
     [](KeyStateTest& t, Qt::Key key, const std::function<void()>& held, const std::function<void()>& released) {
       QDialog dialog(t.HostWindow());
       dialog.show();
       Settle();
       held();
       QTest::keyRelease(&dialog, key);
       released();
       dialog.hide();
     }},
    {"Shift, let go where no widget saw it", Qt::Key_Shift, VK_SHIFT,
     [](KeyStateTest&, Qt::Key, const std::function<void()>&, const std::function<void()>&) {}},
};

TEST_F(KeyStateTest, AModifierLetGoElsewhereIsUpForTheNextKeys) {
  for (const Release& r : kReleases) {
    SCOPED_TRACE(r.name);
    Begin();
    QWidget* view = ViewWidget();
    QTest::keyPress(view, r.key);
    EXPECT_LT(::GetKeyState(r.virtualKey), 0) << "held while pressed";
    r.elsewhere(*this, r.key, [] {}, [] {});
    Settle();
    // The next key the view receives says which modifiers are held: Ctrl
    // alone for Ctrl+O, none for g.
    CommandLog().clear();
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_OPEN});
    QTest::keyClick(view, Qt::Key_G);
    Settle();
    EXPECT_EQ(ViewTimers(), 2) << "g started the animation";
    EXPECT_GE(::GetKeyState(r.virtualKey), 0);
    EXPECT_GE(::GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(::GetKeyState(VK_MENU), 0);
    ::DestroyWindow(m_hFrame);
    Settle();
  }
}

// A modifier key's press as a display reports it once the key is down, with
// its own flag set: what Qt then takes for the held modifiers (read again
// when the focus moves to a pop-up) has it too, as a display's would.
void pressHeld(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Alt ? Qt::AltModifier : Qt::ControlModifier);
  QSpontaneKeyEvent::setSpontaneous(&press);
  qApp->notify(widget, &press);
}

// Where a release was seen by a menu or a dialog, the state knows at once,
// before any further key or change of focus.
TEST_F(KeyStateTest, AReleaseSeenByAMenuOrADialogCountsAtOnce) {
  for (const Release& r : kReleases) {
    if (r.virtualKey == VK_SHIFT) continue;  // seen by none
    SCOPED_TRACE(r.name);
    Begin();
    pressHeld(ViewWidget(), r.key);
    EXPECT_LT(::GetKeyState(r.virtualKey), 0) << "down right after the press";
    int checks = 0;
    r.elsewhere(
        *this, r.key,
        [&] {
          ++checks;
          EXPECT_LT(::GetKeyState(r.virtualKey), 0) << "still down once the pop-up is up";
        },
        [&] {
          ++checks;
          EXPECT_GE(::GetKeyState(r.virtualKey), 0) << "up right after the release in the pop-up";
          EXPECT_GE(::GetAsyncKeyState(r.virtualKey), 0);
        });
    EXPECT_EQ(checks, 2);
    ::DestroyWindow(m_hFrame);
    Settle();
  }
}

// A key other than a modifier: down while held in the view, up once let go
// in the dialog it opened.
TEST_F(KeyStateTest, AKeyLetGoInADialogIsUp) {
  Begin();
  QTest::keyPress(ViewWidget(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_LT(::GetKeyState('O'), 0);
  QDialog dialog(Host());
  dialog.show();
  Settle();
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_O, Qt::ControlModifier);
  QApplication::sendEvent(&dialog, &up);
  EXPECT_GE(::GetKeyState('O'), 0);
  EXPECT_LT(::GetKeyState(VK_CONTROL), 0) << "Ctrl is still held";
  QTest::keyRelease(&dialog, Qt::Key_Control);
  EXPECT_GE(::GetKeyState(VK_CONTROL), 0);
}

}  // namespace

namespace {

// A modal dialog opened from the view and closed with Escape: the view has
// the keyboard again, and its keys work.
TEST_F(KeyStateTest, AfterAModalDialogTheViewHasTheKeyboard) {
  Begin();
  QTest::keyPress(ViewWidget(), Qt::Key_Control);
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QTest::keyRelease(dialog, Qt::Key_Control);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  CDialog about(100, m_pFrame);
  EXPECT_EQ(about.DoModal(), IDCANCEL);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), ViewWidget());
  EXPECT_GE(::GetKeyState(VK_CONTROL), 0);
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_G, Qt::NoModifier);
  Settle();
  EXPECT_EQ(ViewTimers(), 2) << "g started the animation";
}

}  // namespace
