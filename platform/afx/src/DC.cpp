// The drawing-context wrappers. Output goes to m_hDC; queries are answered
// by m_hAttribDC; settings that affect both go to both.
#include "AfxGdi.h"
#include "AfxWnd.h"
#include "HandleMap.h"

namespace {

// Maps each HDC to its single CDC wrapper. A wrapper is permanent while a CDC owns the handle
// through Attach, and temporary when FromHandle made it.
HandleMap<CDC, HDC>& dcMap() {
  static HandleMap<CDC, HDC> map;
  return map;
}

HGDIOBJ handleOf(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }

}  // namespace

namespace afx_detail {
// Both handles are cleared before the temporary wrappers are deleted, so ~CDC finds m_hDC null and
// never calls DeleteDC on a context the wrapper did not own.
void deleteTempDCs() {
  dcMap().deleteTemporaries([](CDC& dc) {
    dc.m_hDC = nullptr;
    dc.m_hAttribDC = nullptr;
  });
}
}  // namespace afx_detail

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

CDC::~CDC() {
  // An attached context is owned by its wrapper: destroying the wrapper deletes the context, and
  // Detach first removes the map entry.
  if (m_hDC) ::DeleteDC(Detach());
}

// A null handle, or one the system doesn't recognise, gives null. A known handle without a wrapper
// gets a temporary one owned by the map; that pointer lasts only until deleteTempDCs runs.
CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  if (CDC* w = dcMap().find(dc)) return w;
  if (!::GetObjectType(dc)) return nullptr;
  auto wrapper = std::make_unique<CDC>();
  wrapper->m_hDC = dc;
  wrapper->m_hAttribDC = dc;
  return dcMap().addTemporary(dc, std::move(wrapper));
}

BOOL CDC::Attach(HDC dc) {
  // Refuses a null handle, and refuses a second handle while one is attached. Both contexts start
  // out as the same handle.
  if (!dc || m_hDC) return FALSE;
  m_hDC = dc;
  m_hAttribDC = dc;
  dcMap().setPermanent(dc, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  // Returns the handle without deleting it, so ownership passes to the caller.
  if (h) dcMap().removePermanent(h, this);
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  if (!h) return FALSE;
  // If Attach refuses the new context, nothing else would own it, so it is deleted here.
  if (!Attach(h)) {
    ::DeleteDC(h);
    return FALSE;
  }
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
  int saved = 0;
  // When both fields hold the same handle, only one save is made. The level returned is the
  // attribute context's whenever there is one.
  if (m_hDC != m_hAttribDC) saved = ::SaveDC(m_hDC);
  if (m_hAttribDC) saved = ::SaveDC(m_hAttribDC);
  return saved;
}

BOOL CDC::RestoreDC(int saved) {
  BOOL ok = TRUE;
  if (m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, saved);
  // Both contexts are restored even if the first fails; the result is FALSE if either restore
  // failed.
  if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, saved) && ok;
  return ok;
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

// Every setter in this file follows this pattern: it sets the output context only when it differs
// from the attribute context, and reports the attribute context's previous value when there is
// one.
HGDIOBJ CDC::selectIntoBoth(HGDIOBJ object) {
  HGDIOBJ old = nullptr;
  if (m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, object);
  if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, object);
  return old;
}

// The previous object comes back wrapped by FromHandle, which may be a temporary wrapper.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(selectIntoBoth(handleOf(pen)))); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(selectIntoBoth(handleOf(brush))));
}
CFont* CDC::SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(selectIntoBoth(handleOf(font)))); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  // A bitmap goes into the output context only: it is what output lands in.
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, handleOf(bitmap))));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) { return CGdiObject::FromHandle(selectIntoBoth(handleOf(object))); }
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(selectIntoBoth(::GetStockObject(index))); }

COLORREF CDC::SetBkColor(COLORREF color) {
  COLORREF old = CLR_INVALID;
  if (m_hDC != m_hAttribDC) old = ::SetBkColor(m_hDC, color);
  if (m_hAttribDC) old = ::SetBkColor(m_hAttribDC, color);
  return old;
}
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF old = CLR_INVALID;
  if (m_hDC != m_hAttribDC) old = ::SetTextColor(m_hDC, color);
  if (m_hAttribDC) old = ::SetTextColor(m_hAttribDC, color);
  return old;
}
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

int CDC::SetBkMode(int mode) {
  int old = 0;
  if (m_hDC != m_hAttribDC) old = ::SetBkMode(m_hDC, mode);
  if (m_hAttribDC) old = ::SetBkMode(m_hAttribDC, mode);
  return old;
}
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }

int CDC::SetMapMode(int mode) {
  int old = 0;
  if (m_hDC != m_hAttribDC) old = ::SetMapMode(m_hDC, mode);
  if (m_hAttribDC) old = ::SetMapMode(m_hAttribDC, mode);
  return old;
}
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &old);
  return old;
}
CPoint CDC::GetWindowOrg() const {
  POINT p{0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return p;
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
  return old;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return p;
}

CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE old{0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &old);
  if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &old);
  return old;
}
CSize CDC::GetWindowExt() const {
  SIZE s{0, 0};
  ::GetWindowExtEx(m_hAttribDC, &s);
  return s;
}

CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE old{0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &old);
  if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &old);
  return old;
}
CSize CDC::GetViewportExt() const {
  SIZE s{0, 0};
  ::GetViewportExtEx(m_hAttribDC, &s);
  return s;
}

void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
// A RECT is two POINTs in a row, left-top then right-bottom, so it is converted as a two-point
// array.
void CDC::LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }
void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
void CDC::DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }

// Clipping belongs to the output context, so this asks m_hDC, unlike the other queries.
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  if (m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &old);
  if (m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, &old);
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  // Keep the attribute context's current position in step.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }

void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(handleOf(brush))); }

// An opaque ExtTextOut with no text paints the rectangle in the background colour. Afterwards
// m_hDC keeps color as its background colour, and m_hAttribDC is not changed.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ENSURE(m_hDC != nullptr);
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Width and height become right and bottom: (10, 20, 5, 5) fills {10, 20, 15, 25}.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC, text, count, &s);
  return s;
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  // A null source passes a null context, which suits raster operations that use no source.
  return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                     DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc, rop);
}

CPaintDC::CPaintDC(CWnd* wnd) {
  ENSURE(wnd != nullptr);
  m_hWnd = wnd->m_hWnd;
  // If BeginPaint fails, Attach refuses the null handle and a resource exception is thrown, so
  // EndPaint is never called for this object.
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  // Detached first so that ~CDC, which runs after this body, does not call DeleteDC on a context
  // that EndPaint releases.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);  // releases the context
}

CClientDC::CClientDC(CWnd* wnd) {
  ENSURE(wnd != nullptr);
  m_hWnd = wnd->m_hWnd;
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// Detach hands the handle to ReleaseDC and leaves m_hDC null, so ~CDC does not delete the context
// as well.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
