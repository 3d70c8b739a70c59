// Frame windows: the top-level window that holds a document's view, its
// menu, accelerators, icon, caption and control bars.
#pragma once

#include "AfxDocView.h"
#include "AfxRes.h"

// Frame styles: FWS_ADDTOTITLE writes the active document's title into the
// caption; FWS_PREFIXTITLE puts it before the frame's own title.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the frame from resource `nIDResource`: the title (field 0 of
  // that string), menu, accelerators and icon; the view comes from the
  // creation context. FALSE when the window could not be created.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // After the document is loaded: makes the first view active, sends every
  // view OnInitialUpdate, sets the caption and shows the frame when asked.
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  // Rewrites the caption from the active document's title and m_strTitle.
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  virtual CDocument* GetActiveDocument();
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);

  // Commands go to the active view (and through it to its document), then
  // to the frame itself, then to the application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  // Frames live on the heap and go with their window.
  void PostNcDestroy() override;

  // The title the caption is built from (field 0 of the frame's string).
  CString m_strTitle;
  UINT m_nIDHelp = 0;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Places the bars and gives the view the rest of the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

  CView* m_pViewActive = nullptr;

  DECLARE_MESSAGE_MAP()
};
