// Frame windows: creation from a resource identifier, the view in the
// client area, the caption, command routing and command update, the menu
// bar, accelerators, control bars and their docking.
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>

#include "AfxApp.h"
#include "AfxFrameWnd.h"
#include "MenuBarLine.h"
#include "MenuBarMirror.h"
#include "ToolBarWidgets.h"
#include "ViewAccessible.h"
#include "qvwidgets.h"
#include "resimages.h"
#include "resources.h"
#include "restemplates.h"

namespace {

// The first size of a frame: its view's client area shows the whole scene
// the program draws (it reaches x = 1202, y = 552) with a small margin;
// the screen's available area bounds it.
constexpr int kDefaultViewWidth = 1220;
constexpr int kDefaultViewHeight = 570;

// Answers "is this command enabled?" without changing anything.
class CTestCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    m_bEnabled = on;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetText(LPCTSTR) override {}
  BOOL m_bEnabled = TRUE;
};

// Keys reach the frame that holds the window they were typed in.
BOOL translateFrameKeys(MSG* msg) {
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return frame->PreTranslateMessage(msg);
  }
  return FALSE;
}

Qt::DockWidgetArea areaOfAlignment(DWORD align) {
  if (align & CBRS_ALIGN_TOP) return Qt::TopDockWidgetArea;
  if (align & CBRS_ALIGN_BOTTOM) return Qt::BottomDockWidgetArea;
  if (align & CBRS_ALIGN_LEFT) return Qt::LeftDockWidgetArea;
  if (align & CBRS_ALIGN_RIGHT) return Qt::RightDockWidgetArea;
  return Qt::NoDockWidgetArea;
}

DWORD alignmentOfDockBar(UINT id) {
  switch (id) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

}  // namespace

struct CFrameWnd::HostParts {
  QIcon icon;
  std::unique_ptr<afx_detail::MenuBarMirror> menuBar;
};

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
  ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_host(std::make_unique<HostParts>()) {}
CFrameWnd::~CFrameWnd() {
  // The bars are members of derived classes, gone already or going now.
  for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
  return nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  if (auto full = ResLoadString(nullptr, nIDResource)) {
    auto fields = ResSplitDocTypeFields(*full);
    if (!fields.empty()) m_strTitle = CString(fields[0].c_str());
  }
  // Menu, keys and icon come with the frame; without any of them there is
  // no frame (and, as after a failed creation, no frame object either).
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(nIDResource));
  auto accelerators = ResLoadAccelerators(nullptr, name);
  auto icons = ResLoadIconGroupImages(nullptr, name);
  if (!m_menu.LoadMenu(nIDResource) || !accelerators || !icons || icons->empty()) {
    PostNcDestroy();
    return FALSE;
  }
  // The window class the icon goes with is the one PreCreateWindow names;
  // it is asked here once, and once more by the creation itself.
  CREATESTRUCT probe{};
  probe.style = static_cast<LONG>(dwDefaultStyle);
  probe.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  probe.lpCreateParams = pContext;
  if (!PreCreateWindow(probe)) {
    PostNcDestroy();
    return FALSE;
  }
  m_accelerators.clear();
  for (const ResAccel& a : *accelerators) m_accelerators.push_back(Accelerator{a.flags, a.key, a.command});
  for (const ResPixels& image : *icons) {
    QImage q(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
             QImage::Format_ARGB32);
    m_host->icon.addPixmap(QPixmap::fromImage(q.copy()));
  }

  if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle,
                CRect(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT), pParentWnd, 0, pContext))
    return FALSE;  // the window and this object are gone

  // The platform's first size: the whole scene in the view, bars around it.
  int edgeX = 0;
  int edgeY = 0;
  if (CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    CRect outer;
    CRect client;
    view->GetWindowRect(outer);
    view->GetClientRect(client);
    edgeX = outer.Width() - client.Width();
    edgeY = outer.Height() - client.Height();
  }
  QvFitFrameToClient(m_hWnd, kDefaultViewWidth + edgeX, kDefaultViewHeight + edgeY);
  return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  CWnd::PreCreateWindow(cs);
  if (!cs.lpszClass || cs.lpszClass == AFX_WND_CLASS) cs.lpszClass = AFX_WND_FRAME_OR_VIEW_CLASS;
  if (cs.style & FWS_ADDTOTITLE) cs.style |= static_cast<LONG>(FWS_PREFIXTITLE);
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  QMainWindow* host = QvFrameHost(m_hWnd);
  if (!host) return -1;  // frames are top-level windows here
  host->setWindowIcon(m_host->icon);
  m_host->menuBar = std::make_unique<afx_detail::MenuBarMirror>(this, &m_menu, host->menuBar());
  afx_detail::keepMenuBarLineWhole(host->menuBar());
  QvSetMessageFilter(&translateFrameKeys);

  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, context)) return -1;
  // The message bar does not exist yet: the idle message follows it.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext) ? TRUE : FALSE;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  if (!object) return nullptr;
  auto* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // WS_BORDER asks the view for its sunken client edge. On failure the view
  // has deleted itself with its window.
  if (!view->Create(nullptr, nullptr, WS_VISIBLE | WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
    return nullptr;
  if (QWidget* client = QvClientWidget(view->GetSafeHwnd())) afx_detail::exposeView(client);
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  // The main window places menu bar, dock areas and status bar itself on
  // every resize, show, hide, dock and float; the view takes the rest.
  CRect client;
  GetClientRect(client);
  if (CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST)) view->MoveWindow(client, TRUE);
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CFrameWnd::OnSetFocus(CWnd*) {
  if (m_pViewActive)
    m_pViewActive->SetFocus();
  else
    Default();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  if (!m_pViewActive && pDoc && !pDoc->GetViews().empty()) SetActiveView(pDoc->GetViews().front());
  if (pDoc)
    for (CView* v : pDoc->GetViews()) v->OnInitialUpdate();
  OnUpdateFrameTitle(TRUE);
  RecalcLayout();
  if (bMakeVisible) {
    ShowWindow(SW_SHOW);
    UpdateWindow();
  }
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL) {
  m_pViewActive = pViewNew;
  if (pViewNew) pViewNew->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CString caption = m_strTitle;
  const DWORD style = GetStyle();
  CDocument* doc = GetActiveDocument();
  if (bAddToTitle && (style & FWS_ADDTOTITLE) && doc) {
    if (style & FWS_PREFIXTITLE)
      caption = doc->GetTitle() + u" - " + m_strTitle;
    else
      caption = m_strTitle + u" - " + doc->GetTitle();
  }
  SetWindowText(caption);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // The state may have changed since the menu or the button was last
  // updated: ask once more, and drop a command that is disabled now.
  if (code <= 1) {
    CTestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
  }
  QvRequestIdleUpdate();
  return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::PostNcDestroy() { delete this; }

// ---- menu and keys --------------------------------------------------------------

void CFrameWnd::OnInitMenuPopup(CMenu* pPopup, UINT, BOOL bSysMenu) {
  if (!pPopup || bSysMenu) return;
  CCmdUI state;
  state.m_pMenu = pPopup;
  state.m_nIndexMax = pPopup->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    if (state.m_nID == kMenuNotFound) {
      // A nested pop-up takes the state of its first item.
      state.m_pSubMenu = pPopup->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == kMenuNotFound) continue;
      state.DoUpdate(this, FALSE);
    } else {
      state.m_pSubMenu = nullptr;
      // Commands that nothing on the route handles are greyed; system
      // commands belong to the window manager.
      state.DoUpdate(this, state.m_nID < 0xF000 ? TRUE : FALSE);
    }
    // A handler may have inserted or deleted items: go on after them.
    const UINT count = pPopup->GetMenuItemCount();
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - count);
      while (state.m_nIndex < count && pPopup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (nFlags == 0xFFFF && !hSysMenu) {
    SetMessageText(AFX_IDS_IDLEMESSAGE);  // the menu closed
    return;
  }
  if (nItemID == 0 || (nFlags & MF_POPUP) || (nFlags & MF_SEPARATOR)) {
    SetMessageText(u"");
    return;
  }
  SetMessageText(nItemID);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  // As of this key's own event, whichever window took the keys before.
  const bool alt = ::GetKeyState(VK_MENU) < 0;
  for (const Accelerator& a : m_accelerators) {
    if (!(a.flags & ResAccel::kVirtKey) || a.key != pMsg->wParam) continue;
    if (((a.flags & ResAccel::kShift) != 0) != shift || ((a.flags & ResAccel::kControl) != 0) != control ||
        ((a.flags & ResAccel::kAlt) != 0) != alt)
      continue;
    // The key is the accelerator's, whether or not its command is enabled.
    SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(a.command, 1)), 0);
    return TRUE;
  }
  return FALSE;
}

// ---- control bars ---------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockBars |= dwDockStyle & CBRS_ALIGN_ANY;
  if (QMainWindow* host = QvFrameHost(m_hWnd)) {
    // The top and bottom dock bars run the whole width, the side ones
    // between them.
    host->setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    host->setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    host->setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    host->setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  ENSURE(pBar && pBar->m_hWnd);
  DWORD side = 0;
  const DWORD allowed = pBar->m_dwDockStyle & m_dwDockBars;
  if (nDockBarID != 0) {
    side = alignmentOfDockBar(nDockBarID) & m_dwDockBars;
  } else {
    const DWORD own = pBar->m_dwStyle & CBRS_ALIGN_ANY & allowed;
    for (DWORD candidate : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
      if (own & candidate) {
        side = candidate;
        break;
      }
    }
    for (DWORD candidate : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
      if (!side && (allowed & candidate)) side = candidate;
    }
  }
  // No dock bar to take it.
  if (!side) AfxThrowInvalidArgException();
  QMainWindow* host = QvFrameHost(m_hWnd);
  auto* dock = dynamic_cast<QDockWidget*>(pBar->BarWidget());
  ENSURE(host && dock);
  dock->setFloating(false);
  host->addDockWidget(areaOfAlignment(side), dock);
  pBar->m_pDockSite = this;
  if (auto* toolDock = dynamic_cast<afx_detail::ToolDock*>(dock)) toolDock->follow(areaOfAlignment(side));
  if (pBar->GetStyle() & WS_VISIBLE) dock->show();
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD) {
  ENSURE(pBar && pBar->m_hWnd);
  auto* dock = dynamic_cast<QDockWidget*>(pBar->BarWidget());
  ENSURE(dock && pBar->m_dwDockStyle != 0);
  dock->setFloating(true);
  dock->move(point.x, point.y);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (!pBar) return;
  pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
  QvRequestIdleUpdate();
  RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  return dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(nID))));
}

CWnd* CFrameWnd::GetMessageBar() { return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR)); }

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  CWnd* bar = GetMessageBar();
  if (auto* status = dynamic_cast<CStatusBar*>(bar))
    status->SetPaneText(0, lpszText);
  else if (bar)
    bar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
  CString message;
  if (nID == AFX_IDS_IDLEMESSAGE)
    message.LoadString(AFX_IDS_IDLEMESSAGE);
  else
    GetMessageString(nID, message);
  m_nIDLastMessage = nID;
  SetMessageText(message);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  // System commands have prompts of their own numbering.
  const UINT stringId = (nID >= 0xF000 && nID < 0xF1F0) ? ResSystemCommandPromptId(nID) : nID;
  rMessage = CString(ResLoadCommandPrompt(nullptr, stringId).prompt.c_str());
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam)
    SetMessageText(static_cast<UINT>(wParam));
  else
    SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
  return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  for (CControlBar* bar : m_listControlBars)
    if (bar->GetStyle() & WS_VISIBLE) bar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::OnBarCheck(UINT nID) {
  if (CControlBar* bar = GetControlBar(nID)) ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  if (CControlBar* bar = GetControlBar(pCmdUI->m_nID)) {
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
    return;
  }
  pCmdUI->ContinueRouting();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  int key = 0;
  switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS: key = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: key = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: key = VK_SCROLL; break;
    default: pCmdUI->ContinueRouting(); return;
  }
  pCmdUI->Enable((::GetKeyState(key) & 1) != 0);
}
