// The application's document commands, its templates and the recent files.
#include "AfxApp.h"
#include "AfxFrameWnd.h"

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (!m_pDocManager) m_pDocManager = std::make_unique<CDocManager>();
  m_pDocManager->AddDocTemplate(pTemplate);
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) { return OpenDocumentFile(lpszFileName, TRUE); }

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName, BOOL bAddToMRU) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName, bAddToMRU) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (!m_pRecentFileList) return;
  m_pRecentFileList->Add(lpszPathName);
  // Stored at once, so a program that ends abnormally keeps the list.
  m_pRecentFileList->WriteList();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList)
    m_pRecentFileList->UpdateMenu(pCmdUI);
  else
    pCmdUI->Enable(FALSE);
}

void CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList || nID < m_pRecentFileList->m_nStart) return;
  const int index = static_cast<int>(nID - m_pRecentFileList->m_nStart);
  if (index >= m_pRecentFileList->GetCount()) return;
  const CString path = (*m_pRecentFileList)[index];
  if (!OpenDocumentFile(path)) {
    // The failure has been reported; an entry that no longer opens goes,
    // unless the open put it back first (then it did open after all).
    if (m_pRecentFileList->GetCount() > index && (*m_pRecentFileList)[index] == path) {
      m_pRecentFileList->Remove(index);
      m_pRecentFileList->WriteList();
    }
  }
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}
