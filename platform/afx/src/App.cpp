// The application object and the program's entry.
#include <cstdio>

#include "AfxApp.h"
#include "AfxRes.h"

namespace afx_detail {
void deleteTempGdiObjects();
void deleteTempDCs();
void deleteTempWnds();
}  // namespace afx_detail

namespace {
CWinApp* g_app = nullptr;
}

void AfxDeleteTempObjects() {
  afx_detail::deleteTempWnds();
  afx_detail::deleteTempDCs();
  afx_detail::deleteTempGdiObjects();
}

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) {
  if (appName) m_strAppName = appName;
  g_app = this;
}

CWinApp::~CWinApp() {
  // The templates, and with them their documents, go while the application
  // is still the one the documents know.
  m_pDocManager.reset();
  m_pRecentFileList.reset();
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  m_nExitCode = QvRunMessageLoop();
  return ExitInstance();
}

int CWinApp::ExitInstance() {
  AfxDeleteTempObjects();
  return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG) {
  AfxDeleteTempObjects();
  return FALSE;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fprintf(stderr, "quorvane: no application object\n");
    return 1;
  }
  if (!QvInitializeHost(argc, argv)) return 1;
  QvSetIdleHandler([] {
    if (CWinApp* a = AfxGetApp())
      a->OnIdle(0);
    else
      AfxDeleteTempObjects();
  });
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    QvShutdownHost();
    return 1;
  }
  const int code = app->Run();
  // Windows and the Qt application go now, while the rest of the program is
  // still alive, not in the static destructors after main.
  QvShutdownHost();
  return code;
}
