// Control bars: the toolbar and the status bar a frame docks around its
// view. Each is a child window of the frame with its own identifier; what
// the user sees of it is a real Qt bar, so assistive technologies read every
// button and pane.
#pragma once

#include <memory>
#include <vector>

#include "AfxRes.h"
#include "AfxWnd.h"

class CFrameWnd;
class QWidget;

// ---- control-bar styles (the low bits of the window style) -----------------
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;

constexpr DWORD TBSTYLE_FLAT = 0x0800;

// ---- status-bar pane styles ---------------------------------------------------
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  ~CControlBar() override;

  // Lets the bar dock on the frame's sides named by `dwDockStyle`
  // (CBRS_ALIGN_*) and float; 0 keeps it where it is.
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  BOOL IsFloating() const;
  // The side the bar is docked on (CBRS_ALIGN_*), 0 while it floats or is
  // not docked.
  DWORD GetDockedAlignment() const;
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

  // Asks the frame, through command-update objects, for the state of every
  // element the bar shows; called on idle.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

  DWORD m_dwStyle = 0;      // CBRS_* bits
  DWORD m_dwDockStyle = 0;  // where it may dock (CBRS_ALIGN_*), 0: nowhere

 protected:
  CControlBar();
  // Creates the bar's window as a child of `pParentWnd` and makes `outer`
  // (a Qt bar owned by the frame's main window) what stands for it.
  BOOL CreateBarWindow(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  void PostNcDestroy() override;
  // The Qt widget that shows the bar; set by the derived class's creation.
  virtual QWidget* BarWidget() const = 0;

  CFrameWnd* m_pDockSite = nullptr;
  friend class CFrameWnd;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  ~CToolBar() override;

  // An empty toolbar, child `nID` of `pParentWnd`. `dwCtrlStyle` TBSTYLE_FLAT
  // gives flat buttons; `dwStyle` carries WS_* and CBRS_* bits.
  virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                        CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
  // Buttons and separators of toolbar resource `nIDResource`, with the
  // images of the bitmap of the same number in the current button colours.
  // FALSE, and the bar left empty, when either is missing or damaged.
  BOOL LoadToolBar(UINT nIDResource);

  int GetCount() const;
  UINT GetItemID(int nIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  // Whether the button at nIndex is enabled and checked right now.
  BOOL IsButtonEnabled(int nIndex) const;

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  // Called by the toolbar's Qt side.
  void OnButtonClicked(int nIndex);
  void OnButtonHover(int nIndex, BOOL bEnter);

  struct Parts;

 protected:
  QWidget* BarWidget() const override;

 private:
  std::unique_ptr<Parts> m_parts;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  ~CStatusBar() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                      UINT nID = AFX_IDW_STATUS_BAR);
  // One pane for each identifier: ID_SEPARATOR gives a pane without text of
  // its own (the first one stretches and shows messages), any other number
  // a pane as wide as that string. FALSE when a string could not be loaded;
  // the panes are made all the same.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const;
  UINT GetItemID(int nIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  struct Parts;

 protected:
  QWidget* BarWidget() const override;

 private:
  std::unique_ptr<Parts> m_parts;
};
