// The application object: one per process, found by the entry point.
#pragma once

#include <memory>

#include "AfxDocTemplate.h"
#include "AfxDocView.h"
#include "AfxRecentFileList.h"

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

  // ---- documents (AppDocuments.cpp) ----
  // New and Open as the File menu asks for them; OpenDocumentFile opens a
  // file as the document and returns it, or null after reporting why not.
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);

  // ---- per-user settings (AppProfile.cpp) ----
  // The stored value of `entry` in `section`, or `lpszDefault` (null: empty)
  // when there is none.
  virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  // Stores a value; a null value removes the entry, a null entry the section.
  virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

  // ---- document templates, recent files, Exit (AppDocuments.cpp) ----
  // The document manager takes ownership of the template.
  void AddDocTemplate(CDocTemplate* pTemplate);
  // Puts the file first in the recent-file list and stores the list.
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  // Opens recent-file entry nID - ID_FILE_MRU_FILE1; an entry that cannot
  // be opened any more is reported and leaves the list.
  afx_msg void OnOpenRecentFile(UINT nID);
  // Asks the main window to close, as its close box does.
  afx_msg void OnAppExit();

  std::unique_ptr<CDocManager> m_pDocManager;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  // ---- end of document templates, recent files, Exit ----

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
