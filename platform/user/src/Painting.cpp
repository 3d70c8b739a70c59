// The paint cycle: invalidation, erase, begin and end of a paint, and the
// window contexts that draw on a window's surface.
#include <QWidget>

#include "Diagnostics.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

using namespace user;

namespace {

RECT clientRect(HWND wnd) {
  RECT r{0, 0, 0, 0};
  GetClientRect(wnd, &r);
  return r;
}

// The window's own drawing: what it changed on the surface is presented.
void presentChanges(WindowRecord& rec) {
  if (rec.widget) rec.widget->presentChanges(false);
}

}  // namespace

BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  RECT client = clientRect(wnd);
  RECT area = rect ? rectIntersect(*rect, client) : client;
  if (rectIsEmpty(area)) return TRUE;
  rec->invalid = rectUnion(rec->invalid, area);
  if (erase) rec->erasePending = true;
  if (rec->widget) rec->widget->paintSoon();
  return TRUE;
}

BOOL ValidateRect(HWND wnd, const RECT* rect) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  // The pending area is kept as one bounding box, so validating a part of
  // it validates it all only when the part covers it.
  if (!rect || rectContains(*rect, rec->invalid)) {
    rec->invalid = RECT{0, 0, 0, 0};
    rec->erasePending = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND wnd, LPRECT rect, BOOL) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  if (rect) *rect = rec->invalid;
  return rectIsEmpty(rec->invalid) ? FALSE : TRUE;
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || !ps) return nullptr;
  if (Diagnostics* d = Diagnostics::active()) d->paintBegan();
  *ps = PAINTSTRUCT{};
  ensureSurface(*rec);
  RECT area = rectIntersect(rec->invalid, clientRect(wnd));
  bool erase = rec->erasePending;
  rec->invalid = RECT{0, 0, 0, 0};
  rec->erasePending = false;

  HDC dc = holdDC(*rec, true, area);
  if (!dc) return nullptr;
  ps->hdc = dc;
  ps->rcPaint = area;
  ps->fErase = FALSE;
  if (erase) {
    LRESULT erased = SendMessageW(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ps->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

// Only the paint context BeginPaint gave this window is released; any other
// context, a memory context above all, is left alone.
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps) {
  WindowRecord* rec = findWindow(wnd);
  if (!ps || !rec || !releaseHeldDC(*rec, ps->hdc, true)) return FALSE;
  if (Diagnostics* d = Diagnostics::active()) d->paintEnded();
  // A paint the platform runs presents the surface itself; one the window
  // ran some other way presents what it changed.
  if (!rec->painting) presentChanges(*rec);
  return TRUE;
}

HDC GetDC(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return nullptr;
  return holdDC(*rec, false, clientRect(wnd));
}

// Only a context GetDC gave this window is released (returning 1); anything
// else fails with 0 and stays as it is.
int ReleaseDC(HWND wnd, HDC dc) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || !dc || !releaseHeldDC(*rec, dc, false)) return 0;
  presentChanges(*rec);
  return 1;
}

BOOL UpdateWindow(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  if (!rectIsEmpty(rec->invalid) && rec->widget && rec->widget->isVisible()) rec->widget->paintPending(true);
  return TRUE;
}

BOOL QvIsErasePending(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec && rec->erasePending ? TRUE : FALSE;
}
