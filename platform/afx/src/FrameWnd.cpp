// Frame windows: creation from a resource identifier, the view in the
// client area, the caption and command routing.
#include "AfxApp.h"
#include "AfxFrameWnd.h"
#include "resources.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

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
  return CreateEx(0, nullptr, m_strTitle, dwDefaultStyle,
                  CRect(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT), pParentWnd, 0, pContext);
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
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, context)) return -1;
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
  // On failure the view has deleted itself with its window.
  if (!view->Create(nullptr, nullptr, WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, nID, pContext))
    return nullptr;
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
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

void CFrameWnd::PostNcDestroy() { delete this; }
