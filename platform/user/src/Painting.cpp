// The paint cycle's calls: invalidation, erase, begin and end of a paint,
// and the window contexts that draw on a window's surface. What they mean
// for the screen is the presenter's (Presenter.h).
#include "Diagnostics.h"
#include "Presenter.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

using namespace user;

namespace {

RECT clientRect(HWND wnd) {
  RECT r{0, 0, 0, 0};
  GetClientRect(wnd, &r);
  return r;
}

}  // namespace

// A window whose widget Qt has already deleted has nothing left to paint.
BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
  if (!findWindow(wnd)) return FALSE;
  Presenter* presenter = presenterOf(wnd);
  if (!presenter) return TRUE;
  RECT client = clientRect(wnd);
  RECT area = rect ? rectIntersect(*rect, client) : client;
  if (rectIsEmpty(area)) return TRUE;
  presenter->invalidate(area, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND wnd, const RECT* rect) {
  if (!findWindow(wnd)) return FALSE;
  if (Presenter* presenter = presenterOf(wnd)) presenter->validate(rect);
  return TRUE;
}

BOOL GetUpdateRect(HWND wnd, LPRECT rect, BOOL) {
  Presenter* presenter = presenterOf(wnd);
  if (!presenter) return FALSE;
  const RECT& invalid = presenter->state().invalid;
  if (rect) *rect = invalid;
  return rectIsEmpty(invalid) ? FALSE : TRUE;
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
  WindowRecord* rec = findWindow(wnd);
  Presenter* presenter = presenterOf(wnd);
  if (!presenter || !ps) return nullptr;
  if (Diagnostics* d = Diagnostics::active()) d->paintBegan();
  *ps = PAINTSTRUCT{};
  ensureSurface(*rec);
  bool erase = false;
  const RECT area = presenter->takePending(clientRect(wnd), &erase);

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
  // A paint the presenter runs presents the surface itself; one the window
  // ran some other way presents what it changed.
  if (Presenter* presenter = presenterOf(wnd); presenter && !presenter->running()) presenter->drewOnItsOwn();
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
  if (Presenter* presenter = presenterOf(wnd)) presenter->drewOnItsOwn();
  return 1;
}

BOOL UpdateWindow(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  Presenter* presenter = presenterOf(wnd);
  if (presenter && !rectIsEmpty(presenter->state().invalid) && rec->widget->isVisible())
    presenter->paintPending(true);
  return TRUE;
}

BOOL QvIsErasePending(HWND wnd) {
  Presenter* presenter = presenterOf(wnd);
  return presenter && presenter->state().erasePending ? TRUE : FALSE;
}
