// The document manager: the application's templates, New, Open and the
// file dialogs.
#include "AfxApp.h"
#include "AfxDocTemplate.h"
#include "AfxPrompt.h"
#include "NativePath.h"
#include "dialoghooks.h"
#include "platformstrings.h"

CDocManager::CDocManager() = default;
CDocManager::~CDocManager() = default;

// Null and an already-held template are ignored, so no template is held twice. The order of adding
// matters, since New and Open use only the first template.
void CDocManager::AddDocTemplate(CDocTemplate* tmpl) {
  if (!tmpl) return;
  for (const auto& t : m_templates)
    if (t.get() == tmpl) return;
  m_templates.emplace_back(tmpl);
}

CDocTemplate* CDocManager::GetTemplate(int index) const {
  return index >= 0 && index < GetTemplateCount() ? m_templates[static_cast<std::size_t>(index)].get() : nullptr;
}

void CDocManager::OnFileNew() {
  // New always goes to the first template; with no template there is nothing to create.
  if (m_templates.empty()) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  m_templates.front()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  // The dialog starts in the folder of the document now open, if any.
  CString name;
  // The first document in template order that has a path gives the proposal: its folder plus a
  // slash, which sends DoPromptFileName down its folder branch.
  for (const auto& t : m_templates)
    for (CDocument* doc : t->GetDocuments())
      if (name.IsEmpty() && !doc->GetPathName().IsEmpty())
        name = afx_detail::folderOf(doc->GetPathName()) + u"/";
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr)) return;
  // The application's OpenDocumentFile is preferred when there is one, so its own handling runs;
  // without it the manager opens the file directly.
  if (CWinApp* app = AfxGetApp())
    app->OpenDocumentFile(name);
  else
    OpenDocumentFile(name);
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR path, BOOL addToMRU) {
  if (m_templates.empty()) return nullptr;
  // The name is made absolute first; a name that yields nothing is reported, and nothing opens.
  const CString full = afx_detail::absolutePath(CString(path));
  if (full.IsEmpty()) {
    AfxMessageBox(AFX_IDP_INVALID_FILENAME);
    return nullptr;
  }
  return m_templates.front()->OpenDocumentFile(full, addToMRU, TRUE);
}

// fileName is both the proposal and the answer, and it changes only when this returns TRUE. The
// DWORD flags are not used.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD, BOOL openFileDialog, CDocTemplate* tmpl) {
  QvFileDialogRequest request;
  request.save = !openFileDialog;
  CString title;
  title.LoadString(titleId);
  request.title = title.str();

  // The template's own type first, when it names one, then all files.
  std::u16string filter;
  CString filterName;
  CString filterExt;
  if (tmpl && tmpl->GetDocString(filterName, CDocTemplate::filterName) &&
      tmpl->GetDocString(filterExt, CDocTemplate::filterExt))
    filter = filterName.str() + u" (*" + filterExt.str() + u");;";
  CString allFilter;
  allFilter.LoadString(AFX_IDS_ALLFILTER);
  filter += allFilter.str();
  request.filter = filter;

  if (fileName.Find(u'/') >= 0) {
    request.directory = afx_detail::folderOf(fileName).str();
    request.proposedName = afx_detail::fileNameOf(fileName).str();
  } else {
    request.proposedName = fileName.str();
  }
  if (CWnd* main = AfxGetMainWnd()) request.owner = main->GetSafeHwnd();

  const std::optional<std::u16string> chosen = QvGetFileName(request);
  // A cancelled dialog and an empty answer both count as no choice.
  if (!chosen || chosen->empty()) return FALSE;
  fileName = afx_detail::absolutePath(CString(chosen->c_str(), static_cast<int>(chosen->size())));
  return TRUE;
}

BOOL CDocManager::SaveAllModified() {
  // Stops at the first template whose documents decline; later templates are not asked.
  for (const auto& t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
  for (const auto& t : m_templates) t->CloseAllDocuments(endSession);
}
