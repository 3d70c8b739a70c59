// Where the recent-file list meets the application's settings.
#include "AfxApp.h"
#include "AfxRes.h"

// The list lives in the "Recent File List" section ("File1", "File2", ...):
// read at start-up, written back whenever it changes and when the program
// ends.
void CWinApp::LoadRecentFileList(UINT nMaxMRU) {
  m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, u"Recent File List", u"File%d",
                                                        static_cast<int>(nMaxMRU));
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveRecentFileList() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}
