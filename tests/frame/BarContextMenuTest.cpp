// A right-click on the menu bar, the toolbar (docked or floating) or the
// status bar pops up the bars' menu: "도구 모음" and "상태 표시줄", checked while
// their bar shows, each hiding or showing its bar as the View menu does. A
// right-click in the view pops up nothing.
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include "FrameFixture.h"

namespace {

class BarContextMenuTest : public FrameTest {
 protected:
  // Right-clicks `w` at `pos` as the mouse does; the menu that opened, if any.
  QMenu* RightClick(QWidget* w, QPoint pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &event);
    Settle();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  struct Entry {
    QString text;
    bool checked;
    bool enabled;
  };
  static std::vector<Entry> Entries(QMenu* menu) {
    std::vector<Entry> out;
    for (QAction* a : menu->actions()) out.push_back({a->text(), a->isChecked(), a->isEnabled()});
    return out;
  }
  void Close(QMenu* menu) {
    menu->hide();
    Settle();
  }
};

TEST_F(BarContextMenuTest, OnTheBarsItPopsUpTheBarsMenuAndInTheViewNothing) {
  ASSERT_TRUE(CreateFrame());
  QMenuBar* menuBar = Host()->menuBar();
  const struct {
    const char* where;
    QWidget* widget;
    QPoint at;
  } places[] = {
      {"menu bar, right of its titles", menuBar, QPoint(menuBar->width() - 20, menuBar->height() / 2)},
      {"toolbar button", Button(ID_FILE_NEW), QPoint(5, 5)},
      {"toolbar gripper", ToolDock()->titleBarWidget(), QPoint(3, 5)},
      {"status bar", Host()->statusBar(), QPoint(20, 5)},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    QMenu* menu = RightClick(place.widget, place.at);
    ASSERT_NE(menu, nullptr);
    const std::vector<Entry> entries = Entries(menu);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, QString::fromUtf16(u"도구 모음(&T)"));
    EXPECT_EQ(entries[1].text, QString::fromUtf16(u"상태 표시줄(&S)"));
    for (const Entry& e : entries) EXPECT_TRUE(e.checked && e.enabled) << e.text.toStdString();
    Close(menu);
  }
  EXPECT_EQ(RightClick(ViewWidget(), QPoint(50, 50)), nullptr) << "in the view";
}

TEST_F(BarContextMenuTest, ItsItemsHideAndShowTheBarsAsTheViewMenuDoes) {
  ASSERT_TRUE(CreateFrame());
  QMenu* menu = RightClick(Host()->statusBar(), QPoint(20, 5));
  ASSERT_NE(menu, nullptr);
  menu->actions().at(0)->trigger();
  Close(menu);
  EXPECT_FALSE(ToolDock()->isVisible());
  EXPECT_FALSE(MenuAction(2, ID_VIEW_TOOLBAR)->isChecked());
  menu = RightClick(Host()->statusBar(), QPoint(20, 5));
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->actions().at(0)->isChecked()) << "the toolbar is hidden";
  menu->actions().at(0)->trigger();
  Close(menu);
  EXPECT_TRUE(ToolDock()->isVisible());

  // On the floating bar, which is a window of its own.
  m_pFrame->FloatControlBar(ToolBar(), CPoint(100, 100));
  Settle();
  menu = RightClick(Button(ID_FILE_OPEN), QPoint(5, 5));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  menu->actions().at(1)->trigger();
  Close(menu);
  EXPECT_FALSE(Host()->statusBar()->isVisible());
  EXPECT_FALSE(MenuAction(2, ID_VIEW_STATUS_BAR)->isChecked());
}

}  // namespace
