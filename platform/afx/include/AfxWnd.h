// Windows as objects: a CWnd wraps a window handle and receives its
// messages through its message map.
#pragma once

#include "AfxGdi.h"
#include "AfxMsgMap.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

// What a frame hands to the windows it creates: the document and the view
// class the new window belongs to.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;  // destroys the window if it still exists

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT

  static CWnd* FromHandle(HWND wnd);           // permanent or temporary wrapper
  static CWnd* FromHandlePermanent(HWND wnd);  // only an object that owns the window
  BOOL Attach(HWND wnd);
  HWND Detach();

  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, LPVOID param = nullptr);
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, CCreateContext* context = nullptr);
  virtual BOOL DestroyWindow();
  // Called after the window is gone; classes that live on the heap and own
  // themselves (views, frames) delete themselves here.
  virtual void PostNcDestroy();

  // The message entry point: the message map first, then the default.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The default processing of the message being handled right now.
  LRESULT Default();

  BOOL ShowWindow(int cmd);
  void UpdateWindow();
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc);
  BOOL KillTimer(UINT_PTR id);
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void SetWindowText(LPCTSTR text);
  CString GetWindowText() const;
  CWnd* GetParent() const;
  // The frame this window sits in: the nearest ancestor that is a frame.
  CFrameWnd* GetParentFrame() const;
  // The child window with control identifier `id`, or null.
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  BOOL IsWindowVisible() const;
  CWnd* SetFocus();
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  DWORD GetStyle() const;

  // Message handlers with the platform's default processing.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);

 protected:
  WNDPROC m_pfnSuper = nullptr;  // the class's procedure for windows not created by the library

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  void onFinalDestroy();
};

// The window procedure of every window the library creates.
LRESULT AfxWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The library's window classes: plain windows, and frames and views (which
// erase with the window colour).
extern const TCHAR* const AFX_WND_CLASS;
extern const TCHAR* const AFX_WND_FRAME_OR_VIEW_CLASS;
// A class with the given style and background, registered on first use.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// The message being handled by the innermost WindowProc.
const MSG* AfxGetCurrentMessage();
