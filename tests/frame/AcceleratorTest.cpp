// Keys come only from the accelerator table; a command that is disabled,
// or handled by nothing, does nothing, also when asked for by a stale
// button or menu item.
#include <QTest>

#include "FrameFixture.h"
#include "view/QuorvaneView.h"

namespace {

struct KeyRow {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::vector<UINT> routed;  // what reaches a handler
};

const KeyRow kKeys[] = {
    {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, {ID_FILE_NEW}},
    {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, {ID_FILE_OPEN}},
    {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, {ID_FILE_SAVE}},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, {}},
    {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, {}},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, {}},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, {}},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, {}},
    {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, {}},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, {}},
    {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, {}},
    {"F6", Qt::Key_F6, Qt::NoModifier, {}},
    {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, {}},
    // Not in the table: the menu's shortcut texts bind nothing else.
    {"Ctrl+Shift+N", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, {}},
    {"plain N", Qt::Key_N, Qt::NoModifier, {}},
};

class AcceleratorTest : public FrameTest {};

TEST_F(AcceleratorTest, EachKeyOfTheTableRoutesItsCommandOnlyWhileEnabled) {
  ASSERT_TRUE(CreateFrame());
  QWidget* view = ViewWidget();
  ASSERT_NE(view, nullptr);
  for (const KeyRow& row : kKeys) {
    SCOPED_TRACE(row.name);
    CommandLog().clear();
    QTest::keyClick(view, row.key, row.modifiers);
    Settle();
    EXPECT_EQ(CommandLog(), row.routed);
  }
}

TEST_F(AcceleratorTest, ADisabledCommandIsDroppedFromKeysButtonsAndMenus) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->OnIdleUpdateCmdUI();
  QToolButton* save = Button(ID_FILE_SAVE);
  QAction* saveItem = MenuAction(0, ID_FILE_SAVE);
  ASSERT_TRUE(save && saveItem && save->isEnabled() && saveItem->isEnabled());
  // Disabled after the button and the item were last updated.
  m_doc->m_bCanSave = FALSE;
  QTest::keyClick(ViewWidget(), Qt::Key_S, Qt::ControlModifier);
  save->click();
  saveItem->trigger();
  Settle();
  EXPECT_TRUE(CommandLog().empty());
  m_pFrame->OnIdleUpdateCmdUI();
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(MenuAction(0, ID_FILE_SAVE)->isEnabled());

  m_doc->m_bCanSave = TRUE;
  m_pFrame->OnIdleUpdateCmdUI();
  save->click();
  Settle();
  EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_SAVE});
}

TEST_F(AcceleratorTest, TheViewStillGetsItsCharacters) {
  ASSERT_TRUE(CreateFrame());
  auto* view = dynamic_cast<CQuorvaneView*>(m_pFrame->GetActiveView());
  ASSERT_NE(view, nullptr);
  QTest::keyClick(ViewWidget(), Qt::Key_G, Qt::NoModifier);
  Settle();
  EXPECT_EQ(QvTimerCount(view->GetSafeHwnd()), 2);  // "g" started the animation
}

}  // namespace
