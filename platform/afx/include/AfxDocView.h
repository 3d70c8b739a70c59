// Documents and the views that show them.
#pragma once

#include <list>

#include "AfxWnd.h"

class CView;
class CDocTemplate;
class CFrameWnd;
class CArchive;
class CException;

class CDocument : public CCmdTarget {
  DECLARE_DYNCREATE(CDocument)
 public:
  CDocument() = default;
  ~CDocument() override;  // lets go of any view still attached

  const CString& GetTitle() const { return m_strTitle; }
  // Also rewrites the captions of the frames showing the document.
  virtual void SetTitle(LPCTSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  // The document's file: made absolute, the title becomes the file's name,
  // and with addToMRU the path goes first in the recent-file list.
  virtual void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE);
  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::list<CView*>& GetViews() const { return m_viewList; }
  // Asks every view but sender to repaint.
  void UpdateAllViews(CView* sender);

  // Empties the document, clears its path and its modified flag.
  virtual BOOL OnNewDocument();
  virtual void DeleteContents() {}

  // ---- files (DocumentFiles.cpp) ----
  // Reads or writes the document's content through the archive.
  virtual void Serialize(CArchive& ar);
  // Loads the file as the document's content. The file is opened first:
  // when it cannot be, the failure is reported and the document is left
  // exactly as it was.
  virtual BOOL OnOpenDocument(LPCTSTR path);
  // Writes the content to the file, replacing it only with a complete
  // file. A document that is unchanged since it was read from that very file
  // is not written at all: the file holds more than the document may have
  // taken from it, and rewriting it could only lose data.
  virtual BOOL OnSaveDocument(LPCTSTR path);
  // Destroys the frames showing the document, then the document itself.
  virtual void OnCloseDocument();
  // Asks whether to save when the document is modified; FALSE to cancel.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  // Saves under `path`, or asks for a name first when path is null (the
  // title proposed, a replaced file confirmed). With replace the document
  // takes the new name.
  virtual BOOL DoSave(LPCTSTR path, BOOL replace = TRUE);
  // Save: under the document's own name, or as Save As when it has none.
  virtual BOOL DoFileSave();
  // Reports a failed load or save in a message box naming the file.
  virtual void ReportSaveLoadException(LPCTSTR path, CException* e, BOOL saving, UINT defaultPromptId);

  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  afx_msg void OnFileClose();

  CDocTemplate* m_pDocTemplate = nullptr;
  // Deleted by OnCloseDocument.
  BOOL m_bAutoDelete = TRUE;

 protected:
  // What `path` names now, against the file the document was read from
  // (or last written to).
  enum class FileState { unknown, same, changed, other, gone };
  FileState fileStateOf(LPCTSTR path) const;
  // Whether saving to `path` would only rewrite the file the unchanged
  // document was read from (or last written to), as it was then.
  bool holdsFileOf(LPCTSTR path) const;
  void rememberFile(LPCTSTR path);
  void forgetFile() { m_sourceKnown = false; }

  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  std::list<CView*> m_viewList;
  // The file whose content the document holds: by device and inode, so
  // that another name for it is recognised too, and by size and times, so
  // that a change made to it since is recognised as well.
  bool m_sourceKnown = false;
  unsigned long long m_sourceDevice = 0;
  unsigned long long m_sourceInode = 0;
  long long m_sourceSize = 0;
  long long m_sourceModified = 0;  // nanoseconds
  long long m_sourceChanged = 0;   // status change (ctime), nanoseconds

  DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;  // detaches from its document

  CDocument* GetDocument() const { return m_pDocument; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Commands the view does not take go on to its document.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  // Views live on the heap and go with their window.
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
  afx_msg void OnNextPaneCmd(UINT nID);

 protected:
  CView() = default;
  CDocument* m_pDocument = nullptr;
  friend class CDocument;

  DECLARE_MESSAGE_MAP()
};
