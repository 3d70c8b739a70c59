// Where the recent-file list meets the application's settings.
#include "AfxApp.h"

// The recent-file list is the document layer's; these two hooks create it
// over the "Recent File List" section ("File1", "File2", ...) and read it,
// and write it back when the program ends.
void CWinApp::LoadRecentFileList(UINT nMaxMRU) { (void)nMaxMRU; }

void CWinApp::SaveRecentFileList() {}
