// Wrappers of the drawing services: graphic objects and drawing contexts.
// A wrapper that owns a handle releases it in its destructor. Handles that
// the program did not wrap itself (a displaced object returned by a
// selection, say) come back as temporary wrappers, owned by the library and
// released when the program is next idle.
#pragma once

#include "AfxString.h"
#include "AfxTypes.h"

class CWnd;
struct CPrintInfo;

class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  CGdiObject() = default;
  ~CGdiObject() override;

  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT

  // The permanent wrapper of a handle, or a temporary one; null for null.
  static CGdiObject* FromHandle(HGDIOBJ handle);
  BOOL Attach(HGDIOBJ handle);  // FALSE when already holding one or handle is null
  HGDIOBJ Detach();
  BOOL DeleteObject();  // deletes the held object, if any, and lets go of it
  BOOL CreateStockObject(int index);
  int GetObject(int size, LPVOID buffer) const;
};

class CPen : public CGdiObject {
  DECLARE_DYNCREATE(CPen)
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color);  // throws CResourceException on failure
  BOOL CreatePen(int style, int width, COLORREF color);
  static CPen* FromHandle(HPEN pen);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
};

class CBrush : public CGdiObject {
  DECLARE_DYNCREATE(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);  // throws CResourceException on failure
  BOOL CreateSolidBrush(COLORREF color);
  static CBrush* FromHandle(HBRUSH brush);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
};

class CFont : public CGdiObject {
  DECLARE_DYNCREATE(CFont)
 public:
  BOOL CreateFontIndirect(const LOGFONTW* font);
  static CFont* FromHandle(HFONT font);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
};

class CDC;

class CBitmap : public CGdiObject {
  DECLARE_DYNCREATE(CBitmap)
 public:
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  static CBitmap* FromHandle(HBITMAP bitmap);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  CSize GetBitmapDimension() const;
};

// A drawing context. m_hDC receives output; m_hAttribDC answers queries
// (colours, mapping, text metrics). They are the same context except where a
// class deliberately splits them.
class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC() = default;
  ~CDC() override;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);  // both handles; registers this wrapper for dc
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);  // dc may be null
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting; }
  int SaveDC();
  BOOL RestoreDC(int saved);
  int GetDeviceCaps(int index) const;

  // Selection into both handles; returns the displaced object's wrapper, or
  // null when nothing was selected (an empty or null wrapper among them).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  CGdiObject* SelectStockObject(int index);

  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;

  int SetMapMode(int mode);
  int GetMapMode() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const;
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const;
  void LPtoDP(LPPOINT points, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;

  virtual int GetClipBox(LPRECT rect) const;

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  void FillRect(LPCRECT rect, CBrush* brush);
  // Sets the background colour, leaves it so, and fills the rectangle with
  // it. Throws CInvalidArgException when there is no output context.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;

  virtual BOOL TextOut(int x, int y, LPCTSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
  BOOL GetTextMetrics(TEXTMETRICW* metrics) const;

  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                  DWORD rop);

 private:
  HGDIOBJ selectIntoBoth(HGDIOBJ object);
};

// The paint context of one WM_PAINT: BeginPaint on construction, EndPaint on
// destruction.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* wnd);  // throws CResourceException when no context is had
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};

// A context for drawing on a window's client area outside a paint.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* wnd);  // throws CResourceException when no context is had
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// Releases the library's temporary wrappers; called when the program is idle.
void AfxDeleteTempObjects();
