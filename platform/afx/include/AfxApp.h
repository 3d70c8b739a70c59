// The application object: one per process, found by the entry point.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "AfxCmdLine.h"
#include "AfxDocTemplate.h"
#include "AfxDocView.h"
#include "AfxRecentFileList.h"

namespace afx_detail {
class ProfileStore;
}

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
  // The same; bAddToMRU FALSE keeps the file out of the recent-file list.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName, BOOL bAddToMRU);

  // ---- per-user settings (AppProfile.cpp) ----
  // Settings live in <XDG config>/<registry key>/<application name>.ini,
  // one INI group per section; without a registry key, in
  // <XDG config>/<application name>.ini. A missing file reads as empty; a
  // damaged or unreadable one reads as empty too and is left as it is (the
  // run keeps its values in memory). Nothing here stops the program; a
  // failed write keeps the value for this run and is reported once on
  // stderr. Each write applies its change to the file as it is then, so
  // other copies' changes survive.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  // The stored value of `entry` in `section`, or `lpszDefault` (null: empty)
  // when there is none.
  virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  // Stores a value; a null value removes the entry, a null entry the section.
  // FALSE when the change is not in the file yet: it is kept, and written
  // as soon as it can be (ProfileStore), and the run reads it back at once.
  virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  // A stored decimal number, or nDefault when there is none or it is no number.
  virtual UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  // Changes a section in one step: `change` gets its entries as the file
  // holds them now (another copy of the program may have written since) and
  // edits them; the file is written once, and only when they changed.
  // FALSE as for WriteProfileString; `change` may then run again later, on
  // the entries as they are then, so it keeps copies of what it uses.
  BOOL UpdateProfileSection(LPCTSTR lpszSection, const std::function<void(std::map<CString, CString>&)>& change);
  // Loads the recent-file list of at most nMaxMRU entries; ExitInstance
  // writes it back through SaveStdProfileSettings.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();

  // ---- identity (AppIdentity.cpp) ----
  // The desktop identity of the program's windows: the desktop-file name,
  // which Qt passes on as the Wayland app id. Takes effect when the host
  // starts, or at once if it runs already.
  void SetAppID(LPCTSTR lpszAppID);
  // The taskbar's per-document previews do not exist on Linux desktops; the
  // flag is kept for IsTaskbarInteractionEnabled and changes nothing else.
  // FALSE once the main window exists (too late to change).
  BOOL EnableTaskbarInteraction(BOOL bEnable = TRUE);
  BOOL IsTaskbarInteractionEnabled() const { return m_bTaskbarInteractionEnabled; }

  // ---- the command line (CommandLine.cpp) ----
  // Fills rCmdInfo from the program's arguments (the host's own options,
  // such as -platform, already taken out).
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Carries out what the command line asks for. Non-zero when a document
  // and the main window exist afterwards; zero, after a one-line message
  // where the user needs one, otherwise.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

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
  // The same name, settled by the entry point; null until then.
  LPCTSTR m_pszAppName = nullptr;
  // The executable's file name without folder.
  LPCTSTR m_pszExeName = nullptr;
  // What SetRegistryKey and SetAppID were given; null before.
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszAppID = nullptr;
  // The path of the settings file, once settings have been used.
  LPCTSTR m_pszProfileName = nullptr;
  // The shell command start-up carried out, for ExitInstance. A copy: the
  // command-line object itself lives only as long as InitInstance.
  decltype(CCommandLineInfo::m_nShellCommand) m_nStartupShellCommand = CCommandLineInfo::FileNew;
  int m_nExitCode = 0;

 protected:
  // The recent-file list behind LoadStdProfileSettings and
  // SaveStdProfileSettings (AppRecentFiles.cpp).
  virtual void LoadRecentFileList(UINT nMaxMRU);
  virtual void SaveRecentFileList();

  DECLARE_MESSAGE_MAP()

 private:
  friend void AfxSettleAppName(CWinApp* app, const char* argv0);
  friend int AfxWinMain(int argc, char** argv);
  afx_detail::ProfileStore& profileStore();
  void applyDesktopIdentity();

  CString m_strExeName;
  CString m_strRegistryKey;
  CString m_strAppID;
  CString m_strProfileName;
  std::unique_ptr<afx_detail::ProfileStore> m_pProfileStore;
  BOOL m_bTaskbarInteractionEnabled = TRUE;
  BOOL m_bStdProfileLoaded = FALSE;
  UINT m_nMaxMRU = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The program's entry: answers --help and --version, initialises the host,
// settles the application name, runs InitInstance and the loop. Returns the
// process's exit status: the loop's, or non-zero when start-up failed.
int AfxWinMain(int argc, char** argv);
// Settles the application's name: the one given to the constructor, else
// string AFX_IDS_APP_TITLE, else the executable's file name from argv0.
void AfxSettleAppName(CWinApp* app, const char* argv0);
