// Graphic-object wrappers and their handle map.
#include "AfxGdi.h"
#include "HandleMap.h"

namespace {

// One map serves every wrapper type, built on first use; a handle has at most one permanent and
// one temporary entry.
HandleMap<CGdiObject, HGDIOBJ>& gdiMap() {
  static HandleMap<CGdiObject, HGDIOBJ> map;
  return map;
}

// Choosing the wrapper class by object type lets the FromHandle overloads below downcast the
// result; an unknown type gets the base class.
std::unique_ptr<CGdiObject> wrapperFor(DWORD type) {
  switch (type) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    default: return std::make_unique<CGdiObject>();
  }
}

}  // namespace

namespace afx_detail {
// Each temporary loses its handle before it is deleted, so its destructor's DeleteObject finds
// none and the graphic object itself lives on; pointers FromHandle returned earlier are dangling
// after this.
void deleteTempGdiObjects() {
  gdiMap().deleteTemporaries([](CGdiObject& w) { w.m_hObject = nullptr; });
}
}  // namespace afx_detail

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

// Lookup order is permanent, then temporary, else a new temporary; calls for the same handle
// before the next cleanup return the same wrapper.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  if (!handle) return nullptr;
  if (CGdiObject* w = gdiMap().find(handle)) return w;
  const DWORD type = ::GetObjectType(handle);
  if (!type) return nullptr;  // not a live object: nothing to stand for
  auto wrapper = wrapperFor(type);
  wrapper->m_hObject = handle;
  return gdiMap().addTemporary(handle, std::move(wrapper));
}

// A null handle (as from a failed creation call) or a wrapper already holding one gives FALSE,
// which the Create functions pass on.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (!handle || m_hObject) return FALSE;
  m_hObject = handle;
  gdiMap().setPermanent(handle, this);
  return TRUE;
}

// The map entry is erased only if it names this wrapper, so another wrapper registered later for
// the handle keeps its entry.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) gdiMap().removePermanent(h, this);
  m_hObject = nullptr;
  return h;
}

// An empty wrapper returns FALSE, so destroying it does nothing.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

// Failure throws instead of leaving an empty pen.
CPen::CPen(int style, int width, COLORREF color) {
  if (!CreatePen(style, width, color)) AfxThrowResourceException();
}
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
CPen* CPen::FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }

CBrush::CBrush(COLORREF color) {
  if (!CreateSolidBrush(color)) AfxThrowResourceException();
}
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
CFont* CFont::FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
// A failed query, including no handle, gives a 0 by 0 size.
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  if (!::GetObjectW(m_hObject, sizeof(bm), &bm)) return CSize();
  return CSize(bm.bmWidth, bm.bmHeight);
}
