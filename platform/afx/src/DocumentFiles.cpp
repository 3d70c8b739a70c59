// A document's files: opening, saving, the Save and Save As commands, and
// reporting what went wrong.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <list>

#include "AfxApp.h"
#include "AfxDocTemplate.h"
#include "AfxDocView.h"
#include "AfxFile.h"
#include "AfxFrameWnd.h"
#include "AfxPrompt.h"
#include "NativePath.h"
#include "dialoghooks.h"
#include "platformstrings.h"
#include "winuser.h"

using afx_detail::displayPath;
using afx_detail::nativePath;

namespace {
bool statOf(const CString& path, struct stat& st) { return ::stat(nativePath(path).c_str(), &st) == 0; }
}  // namespace

void CDocument::Serialize(CArchive&) {}

namespace {
long long nanoseconds(const struct timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }
}  // namespace

CDocument::FileState CDocument::fileStateOf(LPCTSTR path) const {
  struct stat st {};
  if (!m_sourceKnown || !path) return FileState::unknown;
  if (!statOf(CString(path), st)) return errno == ENOENT ? FileState::gone : FileState::unknown;
  if (static_cast<unsigned long long>(st.st_dev) != m_sourceDevice ||
      static_cast<unsigned long long>(st.st_ino) != m_sourceInode)
    return FileState::other;
  // The status-change time moves with every write and cannot be set back
  // by the writer, so a rewrite of the same size caught within one tick of
  // the modification time still shows.
  if (static_cast<long long>(st.st_size) != m_sourceSize || nanoseconds(st.st_mtim) != m_sourceModified ||
      nanoseconds(st.st_ctim) != m_sourceChanged)
    return FileState::changed;
  return FileState::same;
}

bool CDocument::holdsFileOf(LPCTSTR path) const { return !m_bModified && fileStateOf(path) == FileState::same; }

void CDocument::rememberFile(LPCTSTR path) {
  struct stat st {};
  m_sourceKnown = path && statOf(CString(path), st);
  m_sourceDevice = m_sourceKnown ? static_cast<unsigned long long>(st.st_dev) : 0;
  m_sourceInode = m_sourceKnown ? static_cast<unsigned long long>(st.st_ino) : 0;
  m_sourceSize = m_sourceKnown ? static_cast<long long>(st.st_size) : 0;
  m_sourceModified = m_sourceKnown ? nanoseconds(st.st_mtim) : 0;
  m_sourceChanged = m_sourceKnown ? nanoseconds(st.st_ctim) : 0;
}

BOOL CDocument::OnOpenDocument(LPCTSTR path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    DeleteContents();
    // The old content is gone; the document must not keep claiming the old
    // file either, or a Save would overwrite it with nothing.
    m_strPathName.Empty();
    forgetFile();
    if (m_pDocTemplate) m_pDocTemplate->SetDefaultTitle(this);
    SetModifiedFlag(FALSE);
    ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  rememberFile(path);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR path) {
  if (holdsFileOf(path)) {
    SetModifiedFlag(FALSE);
    return TRUE;
  }
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
    ReportSaveLoadException(path, &error, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    file.Close();  // the target is replaced here, or not at all
  } catch (CException* e) {
    file.Abort();
    ReportSaveLoadException(path, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  rememberFile(path);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR path, CException* e, BOOL, UINT defaultPromptId) {
  CString text;
  if (auto* fe = dynamic_cast<CFileException*>(e)) {
    if (fe->m_strFileName.IsEmpty()) fe->m_strFileName = path;
    fe->GetErrorMessage(text);
  } else if (auto* ae = dynamic_cast<CArchiveException*>(e)) {
    if (ae->m_strFileName.IsEmpty()) ae->m_strFileName = path;
    ae->GetErrorMessage(text);
  } else if (dynamic_cast<CMemoryException*>(e)) {
    text.LoadString(AFX_IDP_FAILED_MEMORY_ALLOC);
  }
  if (text.IsEmpty()) {
    // The general message, with the file it concerns.
    CString general;
    general.LoadString(defaultPromptId);
    text = displayPath(CString(path)) + u"\n" + general;
  }
  AfxMessageBox(text, MB_ICONWARNING);
}

BOOL CDocument::DoSave(LPCTSTR path, BOOL replace) {
  CString newName = path ? CString(path) : CString();
  if (newName.IsEmpty()) {
    // Propose the document's own file, or its title as a new name; no
    // extension is added.
    newName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pDocManager) return FALSE;
    // Replacing another file needs the user's word, asked while the dialog
    // stays open; No leaves it open to choose another name. The file the
    // document came from is not written at all, so there is nothing to
    // confirm.
    QvSaveNameCheck previous = QvSetSaveNameCheck([this](const std::u16string& chosen) {
      const CString name = afx_detail::absolutePath(CString(chosen.c_str(), static_cast<int>(chosen.size())));
      struct stat st {};
      if (!statOf(name, st) || !S_ISREG(st.st_mode) || holdsFileOf(name)) return true;
      CString question;
      AfxFormatString1(question, AFX_IDP_ASK_TO_REPLACE, displayPath(name));
      return AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES;
    });
    const BOOL chosen = app->m_pDocManager->DoPromptFileName(newName, AFX_IDS_SAVEFILE, 0, FALSE, m_pDocTemplate);
    QvSetSaveNameCheck(std::move(previous));
    if (!chosen) return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  if (replace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty()) return DoSave(nullptr);
  // A changed document whose file may not be written goes to another name.
  struct stat st {};
  if (!holdsFileOf(m_strPathName) && statOf(m_strPathName, st) &&
      ::faccessat(AT_FDCWD, nativePath(m_strPathName).c_str(), W_OK, AT_EACCESS) != 0)
    return DoSave(nullptr);
  // The unchanged document holds nothing of a file that another program
  // put in its place or changed since: emptying it needs the user's word,
  // and "no" (the default) writes nothing.
  if (!m_bModified) {
    const FileState state = fileStateOf(m_strPathName);
    if (state == FileState::other || state == FileState::changed) {
      CString question;
      AfxFormatString1(question, QV_IDP_ASK_TO_REPLACE_CHANGED, displayPath(m_strPathName));
      if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return FALSE;
    }
  }
  return DoSave(m_strPathName);
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString question;
  AfxFormatString1(question, AFX_IDP_ASK_TO_SAVE, m_strTitle);
  switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::OnCloseDocument() {
  // The frames go first; the document must outlive its views' destruction.
  const BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  std::list<CFrameWnd*> frames;
  for (CView* view : m_viewList)
    if (CFrameWnd* frame = view->GetParentFrame();
        frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  for (CFrameWnd* frame : frames) frame->DestroyWindow();
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}
