/*
 * Creates the frame's toolbar and status bar as the window is made, then docks the toolbar. Any
 * failed step returns -1 and stops the frame from opening.
 */
#include "app/MainFrame.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// The status bar's panes: messages, then the Caps Lock, Num Lock and
// Scroll Lock indicators.
static UINT s_statusPaneIds[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

  if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT,
                          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                              CBRS_SIZE_DYNAMIC) ||
      !m_toolBar.LoadToolBar(128))
    return -1;

  if (!m_statusBar.Create(this)) return -1;
  // The pane count comes from the array's size, four here, so adding an ID to s_statusPaneIds
  // needs no other change.
  m_statusBar.SetIndicators(s_statusPaneIds, sizeof(s_statusPaneIds) / sizeof(UINT));

  m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
  // The frame must allow docking before DockControlBar can place the toolbar.
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_toolBar);

  return 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  return TRUE;
}
