/*
 * Keeps the process-wide tables of windows and registered classes, hands out window handles, and
 * gives each window a pixel surface sized to its widget in device pixels. The window table owns
 * each record, so erasing an entry runs the record's destructor, which clears its timers and
 * deletes its held contexts and its surface. ensureSurface replaces the surface when the size
 * changes and moves held contexts onto the new one; holdDC calls it before every new context. The
 * rectangle helpers treat a RECT as empty once right <= left or bottom <= top.
 */
#include "WindowRecord.h"

#include <QtMath>

#include <QTimer>
#include <algorithm>
#include <unordered_map>

#include "Presenter.h"
#include "WindowWidget.h"

namespace user {

namespace {

struct Tables {
  std::unordered_map<HWND, std::unique_ptr<WindowRecord>> windows;
  std::map<std::u16string, ClassRecord> classes;
  // Handles are counted up from here and never reused within a run, so a stale handle finds no
  // record.
  std::uintptr_t nextHandle = 0x10000;
};

Tables& tables() {
  static Tables t;
  return t;
}

}  // namespace

WindowRecord::~WindowRecord() {
  timers.clear();
  // Contexts still held die with their window.
  for (const HeldDC& held : heldDCs) DeleteDC(held.dc);
  heldDCs.clear();
  if (surface) GdiDeleteSurface(surface);
}

WindowRecord* findWindow(HWND wnd) {
  if (!wnd) return nullptr;
  auto& w = tables().windows;
  auto it = w.find(wnd);
  return it == w.end() ? nullptr : it->second.get();
}

WindowRecord& addWindow(std::unique_ptr<WindowRecord> record) {
  auto& t = tables();
  record->handle = reinterpret_cast<HWND>(t.nextHandle++);
  HWND h = record->handle;
  return *(t.windows[h] = std::move(record));
}

void removeWindow(HWND wnd) { tables().windows.erase(wnd); }

void destroyAllWindows() {
  std::vector<HWND> topLevel;
  // Handles are gathered first, so the walk over the map ends before any DestroyWindow call runs.
  for (auto& [h, rec] : tables().windows)
    if (!rec->parent) topLevel.push_back(h);
  for (HWND h : topLevel) DestroyWindow(h);
}

const ClassRecord* findClass(const std::u16string& name) {
  auto& c = tables().classes;
  auto it = c.find(name);
  return it == c.end() ? nullptr : &it->second;
}

bool rectIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT rectUnion(const RECT& a, const RECT& b) {
  // An empty side is ignored: {0,0,0,0} with {2,2,5,5} gives {2,2,5,5}, not a box from the origin.
  if (rectIsEmpty(a)) return b;
  if (rectIsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT rectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint inputs give the all-zero rect; for example {0,0,10,10} with {5,5,20,20} gives
  // {5,5,10,10}.
  if (rectIsEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

bool rectContains(const RECT& outer, const RECT& inner) {
  // An empty inner rect counts as contained wherever it lies.
  if (rectIsEmpty(inner)) return true;
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::u16string toU16(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

QSize deviceClientSize(const QWidget* widget) {
  if (!widget) return QSize(0, 0);
  const qreal ratio = widget->devicePixelRatioF();
  // Rounded up so the surface covers partial pixels: 101 logical at 1.5 is 151.5, giving 152.
  return QSize(qCeil(widget->width() * ratio), qCeil(widget->height() * ratio));
}

RECT toDeviceRect(const QRect& logical, qreal ratio) {
  // Left and top round down and right and bottom round up, so the result covers the logical rect:
  // QRect(1,1,3,3) at 1.5 gives {1,1,6,6}.
  return RECT{qFloor(logical.left() * ratio), qFloor(logical.top() * ratio),
              qCeil((logical.left() + logical.width()) * ratio), qCeil((logical.top() + logical.height()) * ratio)};
}

QRect toLogicalRect(const RECT& device, qreal ratio) {
  const int left = qFloor(device.left / ratio);
  const int top = qFloor(device.top / ratio);
  // Also widens: {1,1,6,6} at 1.5 gives left 0 and right ceil(4) = 4, so width 4.
  return QRect(left, top, qCeil(device.right / ratio) - left, qCeil(device.bottom / ratio) - top);
}

void ensureSurface(WindowRecord& record) {
  int w = 1;
  int h = 1;
  if (record.widget) {
    const QSize size = deviceClientSize(record.widget);
    w = std::max(1, size.width());
    h = std::max(1, size.height());
  }
  // The size alone: reading the pixels could make a stale surface catch up.
  BITMAP current{};
  // current stays zeroed if there is no surface or GetObjectW fails, so the copy below then spans
  // nothing.
  if (record.surface && GetObjectW(record.surface, sizeof current, &current) && current.bmWidth == w &&
      current.bmHeight == h)
    return;

  HBITMAP fresh = GdiCreateSurface(w, h);
  if (!fresh) return;  // keep the old surface rather than none
  GdiSetSurfaceRefresh(fresh, Presenter::refreshSurface, record.handle);
  // Start from the window's background colour, then keep what was shown.
  // Both go through the rasterizer, which fills and copies without first
  // clearing the new pixels (a window gets a new surface at every step of a
  // resize, and at start-up at every size the layout passes through).
  if (HDC to = GdiCreateSurfaceDC(fresh)) {
    const RECT all{0, 0, w, h};
    HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(to, &all, background);
    DeleteObject(background);
    if (HDC from = record.surface ? GdiCreateSurfaceDC(record.surface) : nullptr) {
      // Only the overlap of the old and new sizes is copied; any newly grown area keeps the
      // background fill.
      BitBlt(to, 0, 0, std::min(w, int(current.bmWidth)), std::min(h, int(current.bmHeight)), from, 0, 0, SRCCOPY);
      DeleteDC(from);
    }
    DeleteDC(to);
  }
  // Held contexts follow the window to its new surface, clipped to the new
  // size, so the old surface has no user left and goes at once.
  const RECT client{0, 0, w, h};
  for (WindowRecord::HeldDC& held : record.heldDCs) {
    GdiRetargetSurfaceDC(held.dc, fresh);
    // Paint contexts keep their own area, cut to the new size; other contexts take the whole
    // client area.
    held.area = held.paint ? rectIntersect(held.area, client) : client;
    GdiSetDeviceClip(held.dc, &held.area);
  }
  if (record.surface) GdiDeleteSurface(record.surface);
  record.surface = fresh;
  if (record.widget) record.widget->presenter().surfaceReplaced();
}

HDC holdDC(WindowRecord& record, bool paint, const RECT& area) {
  // Called first so the context is made on a surface of the current size.
  ensureSurface(record);
  HDC dc = GdiCreateSurfaceDC(record.surface);
  if (!dc) return nullptr;
  GdiSetDeviceClip(dc, &area);
  record.heldDCs.push_back(WindowRecord::HeldDC{dc, paint, area});
  return dc;
}

bool releaseHeldDC(WindowRecord& record, HDC dc, bool paint) {
  auto& held = record.heldDCs;
  auto it = std::find_if(held.begin(), held.end(),
                         [&](const WindowRecord::HeldDC& h) { return h.dc == dc && h.paint == paint; });
  // Both the context and its paint flag must match; otherwise nothing is deleted and false is
  // returned.
  if (it == held.end()) return false;
  held.erase(it);
  DeleteDC(dc);
  return true;
}

}  // namespace user

using namespace user;

BOOL RegisterClassW(const WNDCLASSW* cls) {
  if (!cls || !cls->lpszClassName || !cls->lpfnWndProc) return FALSE;
  std::u16string name(cls->lpszClassName);
  if (name.empty()) return FALSE;
  auto& classes = tables().classes;
  // The copy keeps no caller pointers for the names: the class name lives in rec.name instead.
  if (classes.count(name)) return FALSE;  // already registered, as the platform reports it
  ClassRecord rec;
  rec.info = *cls;
  rec.name = name;
  rec.info.lpszClassName = nullptr;
  rec.info.lpszMenuName = nullptr;
  classes.emplace(name, std::move(rec));
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* out) {
  if (!className) return FALSE;
  const ClassRecord* rec = findClass(className);
  if (!rec) return FALSE;
  if (out) {
    *out = rec->info;
    // Points into the stored record's own string, not into the caller's original class name.
    out->lpszClassName = rec->name.c_str();
  }
  return TRUE;
}
