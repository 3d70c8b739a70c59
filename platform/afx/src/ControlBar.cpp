// Control bars: a child window of the frame that a Qt bar shows.
#include <QDockWidget>
#include <QMainWindow>
#include <QWidget>
#include <algorithm>

#include "AfxFrameWnd.h"
#include "BarContextMenu.h"
#include "qvwidgets.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

// Unlinks the bar from its frame's list so the frame never keeps a pointer to a destroyed bar.
// PostNcDestroy does the same; clearing m_pDockSite makes whichever of the two runs second do
// nothing.
CControlBar::~CControlBar() {
  if (m_pDockSite) m_pDockSite->m_listControlBars.remove(this);
  m_pDockSite = nullptr;
}

BOOL CControlBar::CreateBarWindow(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
  // Needs a frame that already has a window and a subclass whose BarWidget returns a widget;
  // otherwise nothing is created or registered.
  if (!frame || !frame->m_hWnd || !BarWidget()) return FALSE;
  // The CBRS_* bits are the bar's own; the window keeps the WS_* ones. It
  // is shown once its Qt bar stands for it.
  m_dwStyle = dwStyle & CBRS_ALL;
  const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
  if (!CWnd::CreateEx(0, AFX_WND_CLASS, nullptr, windowStyle & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
    return FALSE;
  QvSetOuterWidget(m_hWnd, BarWidget());
  afx_detail::BarContextMenu::watch(frame, BarWidget());
  m_pDockSite = frame;
  // The bar is added to the frame's list only once its window exists, so a bar that failed to
  // create is never in m_listControlBars.
  frame->m_listControlBars.push_back(this);
  if (windowStyle & WS_VISIBLE)
    ShowWindow(SW_SHOWNOACTIVATE);
  else
    ShowWindow(SW_HIDE);
  return TRUE;
}

void CControlBar::PostNcDestroy() {
  if (m_pDockSite) m_pDockSite->m_listControlBars.remove(this);
  m_pDockSite = nullptr;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  // Only the alignment bits are kept. A value of zero makes the dock neither movable nor
  // floatable; allowing any side turns both back on.
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  auto* dock = dynamic_cast<QDockWidget*>(BarWidget());
  // A bar whose widget is not a QDockWidget only records the style.
  if (!dock) return;
  Qt::DockWidgetAreas areas;
  if (m_dwDockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (m_dwDockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  if (m_dwDockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (m_dwDockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  dock->setAllowedAreas(areas);
  auto features = dock->features() & ~(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  if (m_dwDockStyle) features |= QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
  dock->setFeatures(features);
}

BOOL CControlBar::IsFloating() const {
  auto* dock = dynamic_cast<QDockWidget*>(BarWidget());
  return dock && dock->isFloating() ? TRUE : FALSE;
}

DWORD CControlBar::GetDockedAlignment() const {
  auto* dock = dynamic_cast<QDockWidget*>(BarWidget());
  auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
  // A floating dock, or one not placed in a QMainWindow, has no docked alignment and gives 0.
  if (!main || dock->isFloating()) return 0;
  switch (main->dockWidgetArea(dock)) {
    case Qt::TopDockWidgetArea: return CBRS_ALIGN_TOP;
    case Qt::BottomDockWidgetArea: return CBRS_ALIGN_BOTTOM;
    case Qt::LeftDockWidgetArea: return CBRS_ALIGN_LEFT;
    case Qt::RightDockWidgetArea: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}
