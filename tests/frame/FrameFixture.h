// What the frame tests share: an application and a document that stand for
// the rest of the program and note the commands that reach them, the
// program's main frame created as the program creates it, and ways to reach
// the Qt widgets the user sees.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "qvwidgets.h"

// Every command that reached a handler, in order.
std::vector<UINT>& CommandLog();

// Handles Save and Save As, as the document class does.
class CTestDocument : public CDocument {
  DECLARE_DYNCREATE(CTestDocument)
 public:
  afx_msg void OnFileSave() { CommandLog().push_back(ID_FILE_SAVE); }
  afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCanSave); }
  BOOL m_bCanSave = TRUE;
  afx_msg void OnFileSaveAs() { CommandLog().push_back(ID_FILE_SAVE_AS); }
  DECLARE_MESSAGE_MAP()
};

// Handles New, Open, About, Exit and the recent-file entries, as the
// application does. The recent-file list's update puts one item per file in
// the place-holder's place, or greys the place-holder while there is none.
class CFrameTestApp : public CWinApp {
 public:
  afx_msg void OnFileNew() { CommandLog().push_back(ID_FILE_NEW); }
  afx_msg void OnFileOpen() { CommandLog().push_back(ID_FILE_OPEN); }
  afx_msg void OnAppAbout() { CommandLog().push_back(ID_APP_ABOUT); }
  afx_msg void OnAppExit() { CommandLog().push_back(ID_APP_EXIT); }
  afx_msg void OnOpenRecentFile(UINT nID) { CommandLog().push_back(nID); }
  // Commands that tests give to other targets on the route as well.
  static constexpr UINT kSharedFirst = 1300;
  static constexpr UINT kSharedLast = 1309;
  afx_msg void OnShared(UINT nID) { CommandLog().push_back(nID); }
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  // An item that takes itself out of its menu when asked for its state.
  static constexpr UINT kVanishingCommand = 1234;
  afx_msg void OnUpdateVanishing(CCmdUI* pCmdUI) {
    if (pCmdUI->m_pMenu) pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
  }

  std::vector<CString> m_recentFiles;
  int m_recentUpdates = 0;

  DECLARE_MESSAGE_MAP()
};
CFrameTestApp& TestApp();

// Lets every pending event, posted message and deferred deletion happen.
void Settle();

// A CBT hook for the length of a test: notes the identifier of every child
// window created (0 for a top-level one) and refuses the one named.
class CreationWatch {
 public:
  explicit CreationWatch(int refuseId = -1);
  ~CreationWatch();
  const std::vector<int>& Created() const;
};

class FrameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the program's frame over m_doc as start-up will: LoadFrame(128)
  // from a creation context, then the initial update. FALSE if LoadFrame
  // failed.
  bool CreateFrame(const CRuntimeClass* frameClass = nullptr, const CRuntimeClass* viewClass = nullptr);

  QMainWindow* Host() const { return QvFrameHost(m_hFrame); }
  QDockWidget* ToolDock() const { return Host()->findChild<QDockWidget*>(); }
  std::vector<QToolButton*> Buttons() const;
  QToolButton* Button(UINT id) const;
  CStatusBar* StatusBar() const;
  CToolBar* ToolBar() const;
  CString Pane(int index) const;
  // The Qt menu of the menu bar's pop-up `index`, opened (its update done)
  // and closed again; and the action for `id` in it.
  QMenu* OpenPopup(int index, bool keepOpen = false) const;
  QAction* MenuAction(int popupIndex, UINT id) const;
  QWidget* ViewWidget() const;

  std::unique_ptr<CTestDocument> m_doc;
  CFrameWnd* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
};

// Swaps the program's resource image for a copy in which `edit` may change
// a resource's bytes or drop it (return false); Restore puts the unchanged
// program resources back.
struct ResourceEdit {
  WORD type;
  WORD name;  // 0: every name of that type
  std::function<bool(std::vector<BYTE>& data)> edit;
};
void UseProgramResourcesWith(const std::vector<ResourceEdit>& edits);
void RestoreProgramResources();
// String-table helpers: the block that holds string `id`, and an edit that
// empties that string in it.
WORD StringBlockOf(UINT id);
ResourceEdit WithoutString(UINT id);
