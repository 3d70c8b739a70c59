// The application's document commands.
#include "AfxApp.h"

void CWinApp::OnFileNew() {}
void CWinApp::OnFileOpen() {}
CDocument* CWinApp::OpenDocumentFile(LPCTSTR) { return nullptr; }
