// The main frame window: the platform's frame with a dockable toolbar and a
// status bar.
#pragma once

#include "afxwin.h"

class CMainFrame : public CFrameWnd {
 protected:
  CMainFrame();
  DECLARE_DYNCREATE(CMainFrame)

 public:
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  CToolBar m_toolBar;
  CStatusBar m_statusBar;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};
