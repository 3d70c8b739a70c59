// Document templates, which bind a resource identifier to the classes of a
// document, its frame and its view, and the document manager that holds the
// application's templates and carries out New and Open.
#pragma once

#include <memory>
#include <vector>

#include "AfxDocView.h"

class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  // The fields of the document-type string, in its order.
  enum DocStringIndex {
    windowTitle,      // the frame's title
    docName,          // base name of a new document; empty: the platform's "untitled"
    fileNewName,      // the document type's name
    filterName,       // the file dialogs' entry for the type; empty: none
    filterExt,        // the default extension, with its dot; empty: none
    regFileTypeId,
    regFileTypeName,
  };

  ~CDocTemplate() override;  // deletes its documents

  // Reads the document-type string of the template's resource.
  virtual void LoadTemplate();
  // FALSE, and `text` emptied, when the field is empty or missing.
  virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
  UINT GetResourceID() const { return m_nIDResource; }

  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);
  virtual std::vector<CDocument*> GetDocuments() const = 0;

  // A document of the template's class, registered with the template, or
  // null when it cannot be made.
  virtual CDocument* CreateNewDocument();
  // A frame of the template's class around a new view of `doc`, created
  // from the template's resource; null (the frame gone) on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);

  // A new document (path null) or the named file opened as a document; null
  // after reporting why not.
  virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
  // The same; addToMRU FALSE keeps an opened file out of the recent-file list.
  virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL addToMRU, BOOL makeVisible) = 0;
  // Gives a new document its title: the docName field or "untitled".
  virtual void SetDefaultTitle(CDocument* doc) = 0;

  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);

 protected:
  CDocTemplate(UINT nIDResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);

  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
};

// One document at a time, with one frame and one view: New and Open reuse
// them, the document only changing its content, title and path.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                     const CRuntimeClass* viewClass);
  ~CSingleDocTemplate() override;

  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  std::vector<CDocument*> GetDocuments() const override;
  CDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

  CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
  CDocument* OpenDocumentFile(LPCTSTR path, BOOL addToMRU, BOOL makeVisible) override;
  void SetDefaultTitle(CDocument* doc) override;

 protected:
  CDocument* m_pOnlyDoc = nullptr;
};

// The application's templates, and New and Open as the File menu asks.
class CDocManager : public CObject {
 public:
  CDocManager();
  ~CDocManager() override;  // deletes the templates

  // Takes ownership of the template.
  virtual void AddDocTemplate(CDocTemplate* tmpl);
  int GetTemplateCount() const { return static_cast<int>(m_templates.size()); }
  CDocTemplate* GetTemplate(int index) const;

  virtual void OnFileNew();
  virtual void OnFileOpen();
  // The file made absolute and opened through the first template.
  virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL addToMRU = TRUE);

  // The open or save dialog: title from string `titleId`, the filter of the
  // template (if it has one) and the all-files filter, `fileName` proposed
  // and, on TRUE, replaced by the chosen absolute name.
  virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                CDocTemplate* tmpl);

  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
