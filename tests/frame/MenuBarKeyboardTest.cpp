// The menu bar from the keyboard, with each key going where a user's key
// goes (the open pop-up, else the focus widget): Alt and F10 select the
// first title and show it highlighted; Escape and any key that is not the
// bar's give the keyboard back to the view, which gets that key; after a
// menu closes the view has the keyboard again.
#include <QApplication>
#include <QImage>
#include <QTest>

#include "FrameFixture.h"
#include "ProcessUntil.h"
#include "view/QuorvaneView.h"

namespace {

QWidget* KeyboardTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
  return QApplication::focusWidget();
}

void Key(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
  QWidget* target = KeyboardTarget();
  ASSERT_NE(target, nullptr) << "the keyboard is nowhere";
  QTest::simulateEvent(target, press, key, modifiers, text, false);
  Settle();
}

void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
  Key(true, key, modifiers, text);
  Key(false, key, modifiers, text);
}

// Alt+letter as typed: Alt goes down first and comes up last.
void AltTap(Qt::Key letter, const QString& text) {
  Key(true, Qt::Key_Alt);
  Tap(letter, Qt::AltModifier, text);
  Key(false, Qt::Key_Alt, Qt::AltModifier);
}

struct Sequence {
  const char* name;
  void (*keys)();
  int selected;  // the title selected and highlighted afterwards, or -1
  std::vector<UINT> routed;
};

const Sequence kSequences[] = {
    {"Alt+F, Escape", [] { AltTap(Qt::Key_F, "f"); Tap(Qt::Key_Escape); }, 0, {}},
    {"Alt+F, Escape, Escape", [] { AltTap(Qt::Key_F, "f"); Tap(Qt::Key_Escape); Tap(Qt::Key_Escape); }, -1, {}},
    {"Alt+F, N", [] { AltTap(Qt::Key_F, "f"); Tap(Qt::Key_N, {}, "n"); }, -1, {ID_FILE_NEW}},
    {"Alt+H, A", [] { AltTap(Qt::Key_H, "h"); Tap(Qt::Key_A, {}, "a"); }, -1, {ID_APP_ABOUT}},
    {"Alt tapped", [] { Tap(Qt::Key_Alt); }, 0, {}},
    {"Alt tapped twice", [] { Tap(Qt::Key_Alt); Tap(Qt::Key_Alt); }, -1, {}},
    {"F10", [] { Tap(Qt::Key_F10); }, 0, {}},
    {"F10 twice", [] { Tap(Qt::Key_F10); Tap(Qt::Key_F10); }, -1, {}},
    {"F10, Right, Down, Escape", [] { Tap(Qt::Key_F10); Tap(Qt::Key_Right); Tap(Qt::Key_Down); Tap(Qt::Key_Escape); },
     1, {}},
};

class MenuBarKeyboardTest : public FrameTest {
 protected:
  void Begin() {
    ASSERT_TRUE(CreateFrame());
    Host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Host(), scaledMs(5000)));
    ASSERT_EQ(QApplication::focusWidget(), ViewWidget());
  }
  void End() {
    ::DestroyWindow(m_hFrame);
    Settle();
  }
  QMenuBar* Bar() const { return Host()->menuBar(); }
  // How many pixels of the title show the highlight colour.
  int HighlightedPixels(int title) const {
    const QRect r = Bar()->actionGeometry(Bar()->actions().at(title));
    const QImage image = Bar()->grab(r).toImage();
    const QRgb highlight = Bar()->palette().color(QPalette::Highlight).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xff000000) == highlight;
    return n;
  }
  int ViewTimers() const { return QvTimerCount(m_pFrame->GetActiveView()->GetSafeHwnd()); }
};

TEST_F(MenuBarKeyboardTest, AfterEachSequenceGAndCtrlOReachTheView) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.name);
    Begin();
    CommandLog().clear();
    s.keys();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(CommandLog(), s.routed);
    if (s.selected >= 0) {
      EXPECT_EQ(KeyboardTarget(), Bar());
      EXPECT_EQ(Bar()->activeAction(), Bar()->actions().at(s.selected));
      EXPECT_GT(HighlightedPixels(s.selected), 100) << "the selected title is highlighted";
      EXPECT_EQ(HighlightedPixels(s.selected == 0 ? 1 : 0), 0);
    } else {
      EXPECT_EQ(KeyboardTarget(), ViewWidget());
      EXPECT_EQ(HighlightedPixels(0), 0);
    }
    // The key that leaves the bar is the view's.
    Tap(Qt::Key_G, {}, "g");
    EXPECT_EQ(ViewTimers(), 2) << "g started the animation";
    EXPECT_EQ(KeyboardTarget(), ViewWidget());
    CommandLog().clear();
    Tap(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_OPEN});
    End();
  }
}

// Ctrl+O while a title is selected: the accelerator works at once.
TEST_F(MenuBarKeyboardTest, AnAcceleratorWorksWhileATitleIsSelected) {
  Begin();
  Tap(Qt::Key_Alt);
  ASSERT_EQ(KeyboardTarget(), Bar());
  Tap(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_OPEN});
  EXPECT_EQ(KeyboardTarget(), ViewWidget());
}

// A title's access key still opens its menu from the selected bar.
TEST_F(MenuBarKeyboardTest, AnAccessKeyOpensItsMenuFromTheSelectedBar) {
  Begin();
  Tap(Qt::Key_F10);
  Tap(Qt::Key_V, {}, "v");
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, Bar()->actions().at(2)->menu());
  Tap(Qt::Key_Escape);
  Tap(Qt::Key_Escape);
  EXPECT_EQ(KeyboardTarget(), ViewWidget());
}

}  // namespace
