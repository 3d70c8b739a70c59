// Frame windows: the top-level window that holds a document's view, its
// menu, accelerators, icon, caption and control bars.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "AfxBars.h"
#include "AfxDocView.h"
#include "AfxMenu.h"
#include "AfxRes.h"

// Frame styles: FWS_ADDTOTITLE writes the active document's title into the
// caption; FWS_PREFIXTITLE puts it before the frame's own title.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

// Sent (posted) to a frame to show a string in its message bar: wParam the
// string's identifier, AFX_IDS_IDLEMESSAGE for the idle message.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;


class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the frame from resource `nIDResource`: the title (field 0 of
  // that string), menu, accelerators and icon; the view comes from the
  // creation context. FALSE when the window could not be created or one of
  // those resources is missing or damaged; the frame object is gone then.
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
  // A command from a menu, an accelerator or a button is routed only while
  // its update handler (if any) leaves it enabled.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Frames live on the heap and go with their window.
  void PostNcDestroy() override;

  // ---- menu and keys ----
  // The frame's menu, as loaded from the resource; the menu bar mirrors it.
  CMenu* GetMenu() { return &m_menu; }
  // Before pop-up `pPopup` opens: every item is asked for its state through
  // CN_UPDATE_COMMAND_UI (commands nothing handles are greyed), and the menu
  // bar is brought up to date with the menu.
  virtual void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu);
  // A menu item is highlighted (nItemID, 0 for none): its prompt goes to the
  // message bar; when the menu closes, the idle message returns.
  virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  // Keys: the accelerator table turns key presses into commands.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  // ---- control bars ----
  // Dock bars on the sides named by dwDockStyle (CBRS_ALIGN_*).
  void EnableDocking(DWORD dwDockStyle);
  // Docks pBar into dock bar nDockBarID (AFX_IDW_DOCKBAR_*), or with 0 the
  // first one that both the bar and the frame allow, its own side first.
  // Throws the invalid-argument exception when there is no such dock bar.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  // Floats pBar with its top-left corner at `point` (screen coordinates).
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  // The bar that is child window nID, or null.
  CControlBar* GetControlBar(UINT nID);
  // Where prompts and the idle message go: child window AFX_IDW_STATUS_BAR.
  virtual CWnd* GetMessageBar();
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  // The prompt of command nID: its string up to the first line feed.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  // Idle processing: every control bar asks for its elements' state.
  virtual void OnIdleUpdateCmdUI();

  // Places the bars and gives the view the rest of the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);

  // The title the caption is built from (field 0 of the frame's string).
  CString m_strTitle;
  UINT m_nIDHelp = 0;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnClose();
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

  CView* m_pViewActive = nullptr;
  CMenu m_menu;
  // The accelerator table: virtual-key flags (FSHIFT, FCONTROL, FALT), key
  // and command of each entry.
  struct Accelerator {
    WORD flags;
    WORD key;
    WORD command;
  };
  std::vector<Accelerator> m_accelerators;
  DWORD m_dwDockBars = 0;  // the sides with a dock bar (CBRS_ALIGN_*)
  std::list<CControlBar*> m_listControlBars;
  UINT m_nIDLastMessage = 0;

  DECLARE_MESSAGE_MAP()

 private:
  friend class CControlBar;
  // The host side: the main window's icon and the menu bar's mirror.
  struct HostParts;
  std::unique_ptr<HostParts> m_host;
};
