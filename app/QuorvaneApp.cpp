#include "app/QuorvaneApp.h"

#include "view/QuorvaneView.h"

BEGIN_MESSAGE_MAP(CQuorvaneApp, CWinApp)
END_MESSAGE_MAP()

CQuorvaneApp theApp;

CQuorvaneApp::CQuorvaneApp() = default;

CQuorvaneApp::~CQuorvaneApp() = default;

BOOL CQuorvaneApp::InitInstance() {
  CWinApp::InitInstance();

  m_pDocument = std::make_unique<CDocument>();
  auto* pView = static_cast<CQuorvaneView*>(RUNTIME_CLASS(CQuorvaneView)->CreateObject());
  if (pView == nullptr) return FALSE;

  CCreateContext context;
  context.m_pCurrentDoc = m_pDocument.get();
  context.m_pNewViewClass = RUNTIME_CLASS(CQuorvaneView);
  // On failure the view has deleted itself with its window.
  if (!pView->CreateEx(0, nullptr, _T("Quorvane"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 1240, 600), nullptr, 0,
                       &context))
    return FALSE;

  m_pMainWnd = pView;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->SetFocus();
  m_pMainWnd->UpdateWindow();
  return TRUE;
}
