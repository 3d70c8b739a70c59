// The application object and the program's entry.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AfxApp.h"
#include "AfxRes.h"
#include "ProfileStore.h"
#include "AfxFrameWnd.h"

namespace afx_detail {
void deleteTempGdiObjects();
void deleteTempDCs();
void deleteTempWnds();
void closeOnQuitSignal(int signal);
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
  // Unregistering asks for the settings to go, not to be written again.
  if (m_bStdProfileLoaded && m_nStartupShellCommand != CCommandLineInfo::AppUnregister) SaveStdProfileSettings();
  // Settings changes another copy kept out so far are written now, or said lost.
  if (m_pProfileStore) m_pProfileStore->finish();
  AfxDeleteTempObjects();
  return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG) {
  // The bars ask for their state only after something that may change it;
  // the animation's ticks and paints alone leave them be.
  if (QvTakeIdleUpdate())
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
  AfxDeleteTempObjects();
  return FALSE;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

void AfxSettleAppName(CWinApp* app, const char* argv0) {
  if (!app) return;
  std::string exe = argv0 ? argv0 : "";
  if (auto slash = exe.rfind('/'); slash != std::string::npos) exe.erase(0, slash + 1);
  if (exe.empty()) exe = "quorvane";
  app->m_strExeName = CString::FromUtf8(exe);
  app->m_pszExeName = app->m_strExeName.GetString();
  if (app->m_strAppName.IsEmpty() && !app->m_strAppName.LoadString(AFX_IDS_APP_TITLE))
    app->m_strAppName = app->m_strExeName;
  app->m_pszAppName = app->m_strAppName.GetString();
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fprintf(stderr, "quorvane: no application object\n");
    return 1;
  }
  // --help and --version need no display.
  if (const int code = AfxHandleInfoSwitches(std::vector<std::string>(argv, argv + argc)); code >= 0) return code;
  if (std::string noDisplay; !QvInitializeHost(argc, argv, &noDisplay)) {
    // A wrong command line needs fixing whatever the display: say that first.
    const CString usage = AfxCommandLineError(std::vector<std::string>(argv, argv + argc));
    if (!usage.IsEmpty()) {
      std::fprintf(stderr, "quorvane: %s\n", usage.ToUtf8().c_str());
      return 2;
    }
    std::fprintf(stderr, "quorvane: %s\n", noDisplay.c_str());
    return 1;
  }
  AfxSettleAppName(app, argc > 0 ? argv[0] : nullptr);
  app->applyDesktopIdentity();
  QvWatchQuitSignals(&afx_detail::closeOnQuitSignal);
  QvSetIdleHandler([] {
    if (CWinApp* a = AfxGetApp())
      a->OnIdle(0);
    else
      AfxDeleteTempObjects();
  });
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    QvStopWatchingQuitSignals();
    QvShutdownHost();
    // A start that did not happen is never reported as success.
    return app->m_nExitCode != 0 ? app->m_nExitCode : 1;
  }
  const int code = app->Run();
  // Windows and the Qt application go now, while the rest of the program is
  // still alive, not in the static destructors after main.
  QvStopWatchingQuitSignals();
  QvShutdownHost();
  return code;
}
