// What a screen reader is told about the menus and the view: every menu
// item by its text without the access-key marker and the key text, the key
// as its shortcut, its state as the command's update gives it at the time it
// is read (greyed items read disabled before their pop-up has ever opened,
// and a check mark follows its bar at once), and the view as a canvas named
// by the frame's caption.
#include <QAccessible>
#include <QTest>

#include "FrameFixture.h"

namespace {

class MenuAccessibilityTest : public FrameTest {
 protected:
  QAccessibleInterface* Title(int index) const {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Host()->menuBar());
    return bar ? bar->child(index) : nullptr;
  }
  // Item `item` of the pop-up under title `title`, as the tree reaches it.
  QAccessibleInterface* Item(int title, int item) const {
    QAccessibleInterface* t = Title(title);
    QAccessibleInterface* popup = t ? t->child(0) : nullptr;
    return popup ? popup->child(item) : nullptr;
  }
};

struct ItemRow {
  int title;
  int item;
  const char16_t* name;
  const char* key;
  bool enabled;
  bool checked;
};

// The menu as the resources give it, none of its pop-ups opened yet.
const ItemRow kItems[] = {
    {0, 0, u"새로 만들기", "Ctrl+N", true, false},
    {0, 1, u"열기...", "Ctrl+O", true, false},
    {0, 2, u"저장", "Ctrl+S", true, false},
    {0, 3, u"다른 이름으로 저장...", "Alt+A", true, false},
    {0, 5, u"최근에 사용한 파일", "", false, false},
    {0, 7, u"끝내기", "Alt+X", true, false},
    {1, 0, u"실행 취소", "Ctrl+Z", false, false},
    {1, 2, u"잘라내기", "Ctrl+X", false, false},
    {1, 3, u"복사", "Ctrl+C", false, false},
    {1, 4, u"붙여넣기", "Ctrl+V", false, false},
    {2, 0, u"도구 모음", "Alt+T", true, true},
    {2, 1, u"상태 표시줄", "Alt+S", true, true},
    {3, 0, u"Quorvane 정보...", "Alt+A", true, false},
};

TEST_F(MenuAccessibilityTest, ItemsAreNamedWithoutMarkersWithTheirKeysAndTheStatesTheirCommandsHave) {
  ASSERT_TRUE(CreateFrame());
  const char16_t* titles[] = {u"파일", u"편집", u"보기", u"도움말"};
  const char* titleKeys[] = {"Alt+F", "Alt+E", "Alt+V", "Alt+H"};
  for (int t = 0; t < 4; ++t) {
    QAccessibleInterface* title = Title(t);
    ASSERT_NE(title, nullptr) << t;
    EXPECT_EQ(title->role(), QAccessible::MenuItem);
    EXPECT_EQ(title->text(QAccessible::Name), QString::fromUtf16(titles[t]));
    EXPECT_EQ(title->text(QAccessible::Accelerator), QLatin1String(titleKeys[t]));
    ASSERT_EQ(title->childCount(), 1);
    EXPECT_EQ(title->child(0)->role(), QAccessible::PopupMenu);
    EXPECT_EQ(title->child(0)->text(QAccessible::Name), QString::fromUtf16(titles[t]));
  }
  for (const ItemRow& row : kItems) {
    QAccessibleInterface* item = Item(row.title, row.item);
    ASSERT_NE(item, nullptr) << row.title << "/" << row.item;
    const QString name = QString::fromUtf16(row.name);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->text(QAccessible::Name), name);
    EXPECT_EQ(item->text(QAccessible::Accelerator), QLatin1String(row.key));
    EXPECT_EQ(item->parent()->object(), item->object()->parent()) << "its pop-up";
    EXPECT_EQ(item->parent()->indexOfChild(item), row.item);
    EXPECT_EQ(!item->state().disabled, row.enabled);
    EXPECT_EQ(item->state().checked, row.checked);
    ASSERT_NE(item->actionInterface(), nullptr);
    EXPECT_EQ(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  }
  // Separators stay separators.
  EXPECT_EQ(Item(0, 4)->role(), QAccessible::Separator);
  EXPECT_EQ(Item(1, 1)->role(), QAccessible::Separator);
}

// States read as the command's update gives them now: a change that no
// pop-up has shown yet is in what the tree says.
TEST_F(MenuAccessibilityTest, StatesFollowTheirCommandsWithoutTheMenuOpening) {
  ASSERT_TRUE(CreateFrame());
  QAccessibleInterface* save = Item(0, 2);
  QAccessibleInterface* toolbar = Item(2, 0);
  ASSERT_TRUE(save && toolbar);
  EXPECT_FALSE(save->state().disabled);
  m_doc->m_bCanSave = FALSE;
  EXPECT_TRUE(save->state().disabled) << "Save is greyed now";
  m_doc->m_bCanSave = TRUE;
  EXPECT_FALSE(save->state().disabled);

  EXPECT_TRUE(toolbar->state().checked);
  m_pFrame->ShowControlBar(ToolBar(), FALSE, FALSE);
  EXPECT_FALSE(toolbar->state().checked) << "the toolbar is hidden";
  m_pFrame->ShowControlBar(ToolBar(), TRUE, FALSE);
  EXPECT_TRUE(toolbar->state().checked);

  // Pressed through its action, an enabled item gives its command, a
  // greyed one nothing.
  CommandLog().clear();
  Item(1, 2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Item(0, 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Settle();
  EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_OPEN});
}

TEST_F(MenuAccessibilityTest, TheViewIsACanvasNamedByTheCaption) {
  ASSERT_TRUE(CreateFrame());
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(ViewWidget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->role(), QAccessible::Canvas);
  EXPECT_EQ(view->text(QAccessible::Name), QString::fromUtf16(u"제목 없음 - Quorvane"));
  EXPECT_TRUE(view->state().focusable);
  // A new caption is its new name.
  m_doc->SetTitle(u"그림.qv");
  m_pFrame->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(view->text(QAccessible::Name), QString::fromUtf16(u"그림.qv - Quorvane"));
}

}  // namespace
