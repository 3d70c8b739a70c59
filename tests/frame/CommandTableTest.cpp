// Every command the resources name: where on the route it is handled and
// whether its menu item and button are enabled; the recent-file entries
// filling the place-holder's place; the menu bar rebuilt only on change.
#include "FrameFixture.h"
#include "app/MainFrame.h"
#include "view/QuorvaneView.h"

namespace {

// The target a command's handler sits on; Nothing also covers a target that is none of the four on
// the route.
enum class Handler { View, Document, Frame, Application, Nothing };

// One expected fact set per command, checked after an idle update: the pop-up holding it, whether
// the toolbar has a button for it, its handler and whether its item and button show enabled.
struct CommandRow {
  UINT id;
  int popup;  // the menu bar's pop-up holding it, -1 for none
  bool button;
  Handler handler;
  bool enabled;
};

// An application handler does not mean enabled: the first recent-file entry is handled but greyed,
// and the pane commands have a view handler yet stay disabled.
const CommandRow kCommands[] = {
    {ID_FILE_NEW, 0, true, Handler::Application, true},
    {ID_FILE_OPEN, 0, true, Handler::Application, true},
    {ID_FILE_SAVE, 0, true, Handler::Document, true},
    {ID_FILE_SAVE_AS, 0, false, Handler::Document, true},
    {ID_FILE_MRU_FILE1, 0, false, Handler::Application, false},  // greyed while the list is empty
    {ID_APP_EXIT, 0, false, Handler::Application, true},
    {ID_EDIT_UNDO, 1, false, Handler::Nothing, false},
    {ID_EDIT_CUT, 1, true, Handler::Nothing, false},
    {ID_EDIT_COPY, 1, true, Handler::Nothing, false},
    {ID_EDIT_PASTE, 1, true, Handler::Nothing, false},
    {ID_VIEW_TOOLBAR, 2, false, Handler::Frame, true},
    {ID_VIEW_STATUS_BAR, 2, false, Handler::Frame, true},
    {ID_APP_ABOUT, 3, true, Handler::Application, true},
    {ID_FILE_PRINT, -1, true, Handler::Nothing, false},
    {ID_NEXT_PANE, -1, false, Handler::View, false},
    {ID_PREV_PANE, -1, false, Handler::View, false},
};

class CommandTableTest : public FrameTest {};

// Queries the route without running anything: given an AFX_CMDHANDLERINFO, OnCmdMsg only fills in
// the target and method that would take the command. The target is then matched against the view,
// document, frame and application in turn.
Handler handlerOf(CFrameWnd* frame, CDocument* doc, UINT id) {
  AFX_CMDHANDLERINFO info;
  if (!frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) return Handler::Nothing;
  if (info.pTarget == frame->GetActiveView()) return Handler::View;
  if (info.pTarget == doc) return Handler::Document;
  if (info.pTarget == frame) return Handler::Frame;
  if (info.pTarget == AfxGetApp()) return Handler::Application;
  return Handler::Nothing;
}

TEST_F(CommandTableTest, EachCommandIsHandledWhereExpectedAndShowsItsState) {
  ASSERT_TRUE(CreateFrame());
  // Items and buttons take their enabled state only from this update pass; without it isEnabled
  // would still show how they were created.
  m_pFrame->OnIdleUpdateCmdUI();
  for (const CommandRow& row : kCommands) {
    SCOPED_TRACE(testing::Message() << "command " << row.id);
    EXPECT_EQ(handlerOf(m_pFrame, m_doc.get(), row.id), row.handler);
    // Rows with popup -1 have no menu item, so only the handler and the button are checked.
    if (row.popup >= 0) {
      QAction* action = MenuAction(row.popup, row.id);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->isEnabled(), row.enabled);
    }
    QToolButton* button = Button(row.id);
    // Both directions count: a button where the row says none fails as well.
    EXPECT_EQ(button != nullptr, row.button);
    if (button) {
      EXPECT_EQ(button->isEnabled(), row.enabled);
    }
  }
}

TEST_F(CommandTableTest, MenusHoldTheResourcesItemsWithAccessKeysAndShortcutTexts) {
  ASSERT_TRUE(CreateFrame());
  QStringList titles;
  for (QAction* a : Host()->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({QString::fromUtf16(u"파일(&F)"), QString::fromUtf16(u"편집(&E)"),
                                 QString::fromUtf16(u"보기(&V)"), QString::fromUtf16(u"도움말(&H)")}));
  QStringList file;
  // Separators become "-" so that their positions are part of the comparison.
  for (QAction* a : OpenPopup(0)->actions()) file << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(file, QStringList({QString::fromUtf16(u"새로 만들기(&N)\tCtrl+N"), QString::fromUtf16(u"열기(&O)...\tCtrl+O"),
                               QString::fromUtf16(u"저장(&S)\tCtrl+S"), QString::fromUtf16(u"다른 이름으로 저장(&A)..."),
                               QStringLiteral("-"), QString::fromUtf16(u"최근에 사용한 파일"), QStringLiteral("-"),
                               QString::fromUtf16(u"끝내기(&X)")}));
  // The text after the tab is only shown: no action binds a key.
  for (QAction* a : Host()->findChildren<QAction*>()) EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
}

TEST_F(CommandTableTest, RecentFilesTakeThePlaceHoldersPlaceAndTheWalkGoesOnAfterThem) {
  ASSERT_TRUE(CreateFrame());
  // Resetting the counter first means the single refresh expected below comes from opening the
  // pop-up itself.
  TestApp().m_recentFiles = {u"/tmp/a.qv", u"/tmp/b.qv"};
  TestApp().m_recentUpdates = 0;
  QMenu* file = OpenPopup(0);
  EXPECT_EQ(TestApp().m_recentUpdates, 1);
  QStringList texts;
  for (QAction* a : file->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // The first four items are New, Open, Save and Save As. From index 4 the place-holder between
  // the separators is gone, replaced by one "&n path" entry per recent file, and Exit follows, so
  // the walk went on past the inserted entries.
  EXPECT_EQ(texts.mid(4), QStringList({QStringLiteral("-"), QStringLiteral("&1 /tmp/a.qv"),
                                       QStringLiteral("&2 /tmp/b.qv"), QStringLiteral("-"),
                                       QString::fromUtf16(u"끝내기(&X)")}));
  // Entries are found by the command id each action carries in its data, ID_FILE_MRU_FILE1 + 1
  // being the second file.
  for (UINT id : {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1, ID_APP_EXIT}) {
    QAction* a = nullptr;
    for (QAction* x : file->actions())
      if (x->data().toUInt() == id) a = x;
    ASSERT_NE(a, nullptr) << id;
    EXPECT_TRUE(a->isEnabled()) << id;
  }
  // Choosing an entry sends its own command.
  for (QAction* x : file->actions())
    if (x->data().toUInt() == ID_FILE_MRU_FILE1 + 1) x->trigger();
  Settle();
  EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_MRU_FILE1 + 1});
}

TEST_F(CommandTableTest, AnItemThatRemovesItselfDoesNotMakeTheWalkSkipTheNextOne) {
  ASSERT_TRUE(CreateFrame());
  CMenu* file = m_pFrame->GetMenu()->GetSubMenu(0);
  ASSERT_EQ(file->GetMenuItemID(5), ID_FILE_MRU_FILE1);
  // Inserting at position 5 pushes the recent-file place-holder to 6. When the item removes itself
  // during the walk, the place-holder moves back under the walk's current position.
  file->InsertMenu(5, MF_BYPOSITION | MF_STRING, CFrameTestApp::kVanishingCommand, u"곧 사라짐");
  TestApp().m_recentUpdates = 0;
  QMenu* menu = OpenPopup(0);
  // Position 5 holding the place-holder again shows the inserted item is gone, and the count of 1
  // shows it was not skipped.
  EXPECT_EQ(file->GetMenuItemID(5), ID_FILE_MRU_FILE1);
  EXPECT_EQ(TestApp().m_recentUpdates, 1);  // the item after it was still asked
  for (QAction* a : menu->actions()) EXPECT_NE(a->data().toUInt(), CFrameTestApp::kVanishingCommand);
}

// Comparing the lists of action pointers tells a rebuilt pop-up from a reused one.
TEST_F(CommandTableTest, APopUpIsRebuiltOnlyWhenItsMenuChanged) {
  ASSERT_TRUE(CreateFrame());
  QMenu* viewMenu = OpenPopup(2);
  const QList<QAction*> first = viewMenu->actions();
  EXPECT_EQ(OpenPopup(2)->actions(), first);  // nothing changed: the same actions
  // Hiding the toolbar clears the View menu's toolbar check mark, which changes the menu.
  m_pFrame->ShowControlBar(ToolBar(), FALSE, FALSE);
  EXPECT_NE(OpenPopup(2)->actions(), first);  // a check mark went: rebuilt
}

// Commands that several targets take: the first on the route (view, its
// document, the frame, the application) gets each.
constexpr UINT kForAll = CFrameTestApp::kSharedFirst;         // view, document, frame, application
constexpr UINT kForDocument = CFrameTestApp::kSharedFirst + 1;  // document, frame, application
constexpr UINT kForFrame = CFrameTestApp::kSharedFirst + 2;     // frame, application

// The view takes only kForAll; a range with equal ends holds one command.
class CSharingView : public CQuorvaneView {
  DECLARE_DYNCREATE(CSharingView)
  afx_msg void OnShared(UINT) {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSharingView, CQuorvaneView)
BEGIN_MESSAGE_MAP(CSharingView, CQuorvaneView)
  ON_COMMAND_RANGE(kForAll, kForAll, &CSharingView::OnShared)
END_MESSAGE_MAP()

class CSharingDocument : public CTestDocument {
  afx_msg void OnShared(UINT) {}
  DECLARE_MESSAGE_MAP()
};
// The document takes kForAll and kForDocument; the frame below takes all three.
BEGIN_MESSAGE_MAP(CSharingDocument, CTestDocument)
  ON_COMMAND_RANGE(kForAll, kForDocument, &CSharingDocument::OnShared)
END_MESSAGE_MAP()

class CSharingFrame : public CMainFrame {
  DECLARE_DYNCREATE(CSharingFrame)
  afx_msg void OnShared(UINT) {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSharingFrame, CMainFrame)
BEGIN_MESSAGE_MAP(CSharingFrame, CMainFrame)
  ON_COMMAND_RANGE(kForAll, kForFrame, &CSharingFrame::OnShared)
END_MESSAGE_MAP()

TEST_F(CommandTableTest, ACommandSeveralTargetsTakeGoesToTheFirstOnTheRoute) {
  // The document is swapped in before CreateFrame so that the frame and view built from the
  // sharing classes route to it.
  m_doc = std::make_unique<CSharingDocument>();
  ASSERT_TRUE(CreateFrame(RUNTIME_CLASS(CSharingFrame), RUNTIME_CLASS(CSharingView)));
  // kForAll has a handler on the view, document and frame, and the first on the route wins.
  // kForFrame + 1 is in none of the ranges shown here and is expected to reach the application.
  EXPECT_EQ(handlerOf(m_pFrame, m_doc.get(), kForAll), Handler::View);
  EXPECT_EQ(handlerOf(m_pFrame, m_doc.get(), kForDocument), Handler::Document);
  EXPECT_EQ(handlerOf(m_pFrame, m_doc.get(), kForFrame), Handler::Frame);
  EXPECT_EQ(handlerOf(m_pFrame, m_doc.get(), kForFrame + 1), Handler::Application);
}

}  // namespace
