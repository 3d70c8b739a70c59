/*
 * Starts a single-document application. It sets up registry-backed settings and a recent-file list
 * of four. It then registers one template tying the document, main frame and view together, and
 * runs the command line, which makes the first document and its window. About shows a modal
 * dialog, while New and Open go to the platform's handlers.
 */
#include "app/QuorvaneApp.h"

#include <new>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/QuorvaneDoc.h"
#include "res/resource.h"
#include "view/QuorvaneView.h"

BEGIN_MESSAGE_MAP(CQuorvaneApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, &CQuorvaneApp::OnAbout)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CQuorvaneApp theApp;

CQuorvaneApp::CQuorvaneApp() : CWinApp(nullptr) { SetAppID(_T("Quorvane.AppID.NoVersion")); }

CQuorvaneApp::~CQuorvaneApp() = default;

BOOL CQuorvaneApp::InitInstance() {
  CWinApp::InitInstance();
  EnableTaskbarInteraction(FALSE);

  SetRegistryKey(_T("로컬 응용 프로그램 마법사에서 생성된 응용 프로그램"));
  LoadStdProfileSettings(4);

  // The nothrow new gives null if allocation fails, and the next line turns that into a failed
  // start.
  auto* pDocTemplate = new (std::nothrow) CSingleDocTemplate(
      IDR_MAINFRAME, RUNTIME_CLASS(CQuorvaneDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CQuorvaneView));
  if (!pDocTemplate) return FALSE;
  AddDocTemplate(pDocTemplate);

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  m_pMainWnd->ShowWindow(SW_SHOW);
  ::UpdateWindow(m_pMainWnd->m_hWnd);
  return TRUE;
}

void CQuorvaneApp::OnAbout() {
  CAboutDlg aboutDlg;
  aboutDlg.DoModal();
}
