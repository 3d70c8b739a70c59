// The application object: one per process, found by the entry point.
#pragma once

#include "AfxDocView.h"

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // Registers this object as the process's application.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  // Start-up: non-zero to run the message loop, zero to end at once.
  virtual BOOL InitInstance();
  // Runs the message loop; returns the exit code ExitInstance gives.
  virtual int Run();
  virtual int ExitInstance();
  // Called when the message loop has nothing to do; count grows while the
  // program stays idle. Returns whether more idle work is wanted.
  virtual BOOL OnIdle(LONG count);

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
  int m_nExitCode = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The program's entry: initialises the host, runs InitInstance and the loop.
int AfxWinMain(int argc, char** argv);
