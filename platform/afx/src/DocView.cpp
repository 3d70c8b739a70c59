// Documents and views.
#include <algorithm>

#include "AfxApp.h"
#include "AfxDocTemplate.h"
#include "AfxDocView.h"
#include "AfxFrameWnd.h"
#include "NativePath.h"
#include "AfxRes.h"

// Dynamic creation lets a template's CreateObject make documents. The map below gives Close, Save
// and Save As to the document, which views reach through OnCmdMsg.
IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
  // Views are detached first so that none keeps a pointer to the freed document; then the template
  // forgets it.
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title) {
  m_strTitle = title;
  // Every frame showing the document writes the new title into its caption.
  std::list<CFrameWnd*> frames;
  // Several views can share one frame, so each frame is collected once and its caption updates
  // once.
  for (CView* view : m_viewList)
    if (CFrameWnd* frame = view->GetParentFrame();
        frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU) {
  // The stored path is absolute, and the title is its file name as shown to the user.
  m_strPathName = afx_detail::absolutePath(CString(path));
  SetTitle(afx_detail::displayPath(afx_detail::fileNameOf(m_strPathName)));
  if (addToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view) {
  // Null and repeated views are ignored. A view belonging to another document is first taken from
  // it, so a view is in at most one list.
  if (!view || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) return;
  if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
  m_viewList.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  if (!view) return;
  m_viewList.remove(view);
  if (view->m_pDocument == this) view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender) {
  // A null sender updates every view; otherwise the view that caused the change is skipped.
  for (CView* view : m_viewList)
    if (view != sender) view->OnUpdate(sender, 0, nullptr);
}

BOOL CDocument::OnNewDocument() {
  // Contents go first, then the path and the remembered file identity, so a later save has no old
  // file to compare with.
  DeleteContents();
  m_strPathName.Empty();
  forgetFile();
  SetModifiedFlag(FALSE);
  return TRUE;
}

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, &CView::OnNextPaneCmd)
  ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, &CView::OnUpdateNextPaneMenu)
  ON_UPDATE_COMMAND_UI(ID_PREV_PANE, &CView::OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

// Switching panes needs a window split into panes; a view on its own has
// none to switch to.
void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CView::OnNextPaneCmd(UINT) {}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  CWnd::PreCreateWindow(cs);
  // Only the default class is replaced by the frame-or-view class; a class chosen in cs stays.
  if (!cs.lpszClass || cs.lpszClass == AFX_WND_CLASS) cs.lpszClass = AFX_WND_FRAME_OR_VIEW_CLASS;
  cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // A view asked for a border gets the sunken client edge instead.
  if (cs.style & static_cast<LONG>(WS_BORDER)) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~static_cast<LONG>(WS_BORDER);
  }
  return TRUE;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // Routing order is the view's own map first, then its document's; the first handler found wins.
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // A view made for a document joins it as soon as its window exists.
  auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
  // A view made without a creation context joins no document here.
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // OnPrepareDC runs before OnDraw so that an override can set up the DC; here it does nothing.
  OnPrepareDC(&dc, nullptr);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
// The view deletes itself once its window is gone, so no pointer to it may be kept after
// DestroyWindow.
void CView::PostNcDestroy() { delete this; }
