// Document templates: the document, frame and view classes of one
// document type, and the single-document template that reuses them.
#include "AfxApp.h"
#include "AfxDocTemplate.h"
#include "AfxFrameWnd.h"
#include "AfxPrompt.h"
#include "platformstrings.h"
#include "resources.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(nIDResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
  // The document strings are read once, at construction, from the string resource with the
  // template's own identifier.
  LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
  // text is emptied first, so a FALSE answer always leaves it empty. An index below windowTitle,
  // past the last field or naming an empty field gives FALSE: with three fields, index 5 fails.
  text.Empty();
  const auto fields = ResSplitDocTypeFields(m_strDocStrings.str());
  const auto i = static_cast<std::size_t>(index);
  if (index < windowTitle || i >= fields.size() || fields[i].empty()) return FALSE;
  text = CString(fields[i].c_str(), static_cast<int>(fields[i].size()));
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  // The base template records only the document's back pointer.
  if (doc) doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  // Clears the back pointer only when it names this template, so a document already taken by
  // another template keeps its link.
  if (doc && doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  // An object that is not a CDocument is deleted and null is returned. A real document goes
  // through the virtual AddDocument, which in the single-document template makes it the only
  // document.
  auto* doc = dynamic_cast<CDocument*>(object);
  if (!doc) {
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  // This context reaches the new view's OnCreate, where m_pCurrentDoc makes the view join the
  // document.
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  // A frame whose creation fails destroys itself with its window.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* doc : GetDocuments())
    if (!doc->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // endSession is ignored. Each OnCloseDocument may delete its document, so the loop walks the
  // vector GetDocuments returned rather than the template's own state.
  for (CDocument* doc : GetDocuments()) doc->OnCloseDocument();
}

// ---- the single-document template ----------------------------------------------
CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(nIDResource, docClass, frameClass, viewClass) {}

// Deleting the document runs ~CDocument, which calls RemoveDocument and so clears m_pOnlyDoc. With
// no document this does nothing.
CSingleDocTemplate::~CSingleDocTemplate() {
  // The frame (if its window still exists) lets go of the document's views.
  delete m_pOnlyDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

std::vector<CDocument*> CSingleDocTemplate::GetDocuments() const {
  return m_pOnlyDoc ? std::vector<CDocument*>{m_pOnlyDoc} : std::vector<CDocument*>{};
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString title;
  if (!GetDocString(title, docName)) title.LoadString(AFX_IDS_UNTITLED);
  doc->SetTitle(title);
}

namespace {
CFrameWnd* frameOf(CDocument* doc) {
  for (CView* view : doc->GetViews())
    if (CFrameWnd* frame = view->GetParentFrame()) return frame;
  return nullptr;
}
}  // namespace

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  return OpenDocumentFile(path, TRUE, makeVisible);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL addToMRU, BOOL makeVisible) {
  // The single document is reused whenever it exists. A document is created only when none exists,
  // and only a document created here may be deleted by this call.
  CDocument* doc = m_pOnlyDoc;
  bool createdDoc = false;
  if (doc) {
    // Reusing the one document: its changes are the user's to keep or drop.
    if (!doc->SaveModified()) return nullptr;
  } else {
    doc = CreateNewDocument();
    if (!doc) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return nullptr;
    }
    createdDoc = true;
  }

  // A reused document keeps its frame; a new frame is made only when none of its views has one.
  CFrameWnd* frame = frameOf(doc);
  bool createdFrame = false;
  if (!frame) {
    frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      if (createdDoc) delete doc;
      return nullptr;
    }
    createdFrame = true;
  }

  // Undoes what this call made when the document could not be had.
  auto discard = [&] {
    if (createdFrame) frame->DestroyWindow();
    if (createdDoc) delete doc;
  };

  if (!path) {
    // The old title is kept so that a refused New on a reused document can put it back.
    const CString oldTitle = doc->GetTitle();
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      if (!createdDoc) doc->SetTitle(oldTitle);
      discard();
      return nullptr;
    }
  } else {
    // A failed open has reported why and left the document as it was.
    if (!doc->OnOpenDocument(path)) {
      discard();
      return nullptr;
    }
    // The path is set only after a successful open, so a failed open leaves the old name.
    doc->SetPathName(path, addToMRU);
  }

  CWinApp* app = AfxGetApp();
  // The first frame created while the application has no main window becomes the main window.
  if (createdFrame && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}
