// The application object and the program's entry.
#include <cstdio>

#include "AfxApp.h"
#include "AfxFrameWnd.h"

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
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) {
  if (appName) m_strAppName = appName;
  g_app = this;
}

CWinApp::~CWinApp() {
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
  // The bars ask for their state only after something that may change it;
  // the animation's ticks and paints alone leave them be.
  if (QvTakeIdleUpdate())
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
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
