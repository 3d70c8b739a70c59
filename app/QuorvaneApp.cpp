#include "app/QuorvaneApp.h"

#include "app/MainFrame.h"
#include "view/QuorvaneView.h"

BEGIN_MESSAGE_MAP(CQuorvaneApp, CWinApp)
END_MESSAGE_MAP()

CQuorvaneApp theApp;

CQuorvaneApp::CQuorvaneApp() = default;

CQuorvaneApp::~CQuorvaneApp() = default;

BOOL CQuorvaneApp::InitInstance() {
  CWinApp::InitInstance();

  m_pDocument = std::make_unique<CDocument>();
  CString strUntitled;
  if (strUntitled.LoadString(AFX_IDS_UNTITLED)) m_pDocument->SetTitle(strUntitled);
  // The frame deletes itself with its window; on failure it is gone already.
  auto* pFrame = static_cast<CFrameWnd*>(RUNTIME_CLASS(CMainFrame)->CreateObject());
  if (!pFrame) return FALSE;
  CCreateContext context;
  context.m_pCurrentDoc = m_pDocument.get();
  context.m_pNewViewClass = RUNTIME_CLASS(CQuorvaneView);
  if (!pFrame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return FALSE;

  m_pMainWnd = pFrame;
  pFrame->InitialUpdateFrame(m_pDocument.get(), FALSE);
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}
