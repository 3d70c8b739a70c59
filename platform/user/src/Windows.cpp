// Creating, destroying and querying windows.
#include <QApplication>
#include <QFrame>
#include <QTimer>
#include <algorithm>

#include "WindowRecord.h"
#include "WindowWidget.h"

using namespace user;

namespace {

// A class background given as (system colour index + 1) instead of a brush.
HBRUSH resolveBackground(HBRUSH brush) {
  // Values 1 through 64 are read as a colour index plus one, so a value of 6 becomes
  // GetSysColorBrush(5); zero and every larger value are returned as given.
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value > 0 && value <= 64) return GetSysColorBrush(static_cast<int>(value - 1));
  return brush;
}

// Where a window goes for a rectangle in its parent's client coordinates,
// which are device pixels; a top-level window's rectangle is Qt's own.
QRect placement(const QWidget* parent, const RECT& r) {
  // A child's rectangle is scaled by the parent's device pixel ratio and rounded outwards; at
  // ratio 2, left 10, top 10, right 30, bottom 30 becomes a logical 5,5 of size 10x10. A top-level
  // rectangle is used unscaled.
  if (parent) return toLogicalRect(r, parent->devicePixelRatioF());
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The installed WH_CBT hooks, newest first, as the platform calls them.
struct Hook {
  HHOOK handle;
  HOOKPROC proc;
};
// Function-local static, built on first use and shared by the hook functions and CreateWindowExW.
std::vector<Hook>& cbtHooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

// Calls only the hook at index `from`. Each hook reaches the rest of the chain itself through
// CallNextHookEx. Past the end it returns 0, which CreateWindowExW reads as letting creation go
// on.
LRESULT callCbtHooks(std::size_t from, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = cbtHooks();
  return from < hooks.size() ? hooks[from].proc(code, wParam, lParam) : 0;
}

}  // namespace

// Only WH_CBT with a procedure is accepted; anything else gets null. Handles count upwards and are
// never reused. Inserting at the front makes the newest hook the first one called.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  static std::uintptr_t next = 0x7000;
  if (idHook != WH_CBT || !proc) return nullptr;
  HHOOK handle = reinterpret_cast<HHOOK>(next++);
  cbtHooks().insert(cbtHooks().begin(), Hook{handle, proc});
  return handle;
}

// FALSE for an unknown handle, including one already removed.
BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = cbtHooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

// Calls the hook after this one. With hooks [B, A], B's call reaches A at index 1; A's call asks
// for index 2 and gets 0. An unknown handle also gives 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = cbtHooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return 0;
  return callCbtHooks(static_cast<std::size_t>(it - hooks.begin()) + 1, code, wParam, lParam);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param) {
  if (!QvHostIsInitialized() || !className) return nullptr;
  const ClassRecord* cls = findClass(className);
  if (!cls) return nullptr;
  WindowRecord* parentRecord = nullptr;
  if (parent) {
    parentRecord = findWindow(parent);
    // A parent already inside DestroyWindow takes no new children.
    if (!parentRecord || parentRecord->destroying) return nullptr;
  }
  // WS_CHILD needs a live parent. A window without WS_CHILD keeps no parent link and gets no Qt
  // parent.
  if ((style & WS_CHILD) && !parentRecord) return nullptr;

  auto owned = std::make_unique<WindowRecord>();
  owned->className = cls->name;
  owned->proc = cls->info.lpfnWndProc;
  owned->background = resolveBackground(cls->info.hbrBackground);
  owned->classStyle = cls->info.style;
  owned->style = style;
  owned->exStyle = exStyle;
  owned->parent = (style & WS_CHILD) ? parent : nullptr;
  // For a child, the menu argument carries the control id, truncated to int; other windows get id
  // 0.
  owned->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId)) : 0;
  owned->text = toU16(windowName);
  // The table now owns the record. The handle is read back from the stored record.
  WindowRecord& rec = addWindow(std::move(owned));
  HWND handle = rec.handle;

  QWidget* parentWidget = (style & WS_CHILD) && parentRecord ? parentRecord->widget.data() : nullptr;
  // A child with a client edge sits inside a sunken frame of its own: the
  // edge is the window's non-client part, the widget inside its client area.
  QFrame* edge = nullptr;
  // Only children get the sunken frame; a top-level window's WS_EX_CLIENTEDGE makes no frame.
  if (parentWidget && (exStyle & WS_EX_CLIENTEDGE)) {
    edge = new QFrame(parentWidget);
    edge->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    edge->setLineWidth(1);
    rec.outer = edge;
    rec.edge = edge->frameWidth();
  }
  auto* widget = new WindowWidget(handle, edge ? edge : parentWidget);
  rec.widget = widget;
  if (!parentWidget) widget->setWindowTitle(QString::fromUtf16(rec.text.c_str(), static_cast<qsizetype>(rec.text.size())));
  // CW_USEDEFAULT, zero or negative sizes become 1024 by 720, and CREATESTRUCTW later reports
  // these substituted values.
  int w = (width == CW_USEDEFAULT || width <= 0) ? 1024 : width;
  int h = (height == CW_USEDEFAULT || height <= 0) ? 720 : height;
  // A top-level window at the default position is placed by the window
  // manager: Qt gives it no position hint as long as it is only resized.
  const bool defaultPosition = !parentWidget && x == CW_USEDEFAULT;
  // This also places a child given CW_USEDEFAULT at 0, 0.
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  // A child's place is in its parent's client coordinates: device pixels.
  const QRect placed = placement(parentWidget, RECT{x, y, x + w, y + h});
  if (defaultPosition) {
    widget->resize(placed.size());
  } else if (edge) {
    edge->setGeometry(placed);
    // A 100x50 frame with edge 2 puts the widget at 2,2 with size 96x46; std::max stops at 0 when
    // the frame is smaller than both edges.
    widget->setGeometry(rec.edge, rec.edge, std::max(0, placed.width() - 2 * rec.edge),
                        std::max(0, placed.height() - 2 * rec.edge));
  } else {
    widget->setGeometry(placed);
  }
  // Any window given a live parent handle is listed here, WS_CHILD or not, so it is destroyed
  // along with that parent.
  if (parentRecord) parentRecord->children.push_back(handle);
  // The surface exists at the widget's size before the hook or WM_CREATE sees the handle.
  ensureSurface(rec);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cx = w;
  cs.cy = h;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  CBT_CREATEWNDW cbt{&cs, nullptr};
  // A non-zero answer from the first hook vetoes creation. DestroyWindow then sends WM_DESTROY and
  // WM_NCDESTROY, although WM_CREATE never went out.
  if (callCbtHooks(0, HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt))) {
    DestroyWindow(handle);
    return nullptr;
  }
  LRESULT created = SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  // The window's own handler may destroy it, so the handle is checked before the result is read.
  if (!findWindow(handle)) return nullptr;  // destroyed by its own handler
  if (created == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

BOOL DestroyWindow(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  // The destroying flag makes a nested call for the same window return FALSE instead of starting
  // over.
  if (!rec || rec->destroying) return FALSE;
  rec->destroying = true;
  if (QWidget* shown = outerWidget(*rec)) shown->hide();
  SendMessageW(wnd, WM_DESTROY, 0, 0);

  // Children go before their parent, newest first.
  rec = findWindow(wnd);
  if (!rec) return TRUE;
  // The list is copied because each child's DestroyWindow erases itself from it.
  std::vector<HWND> children = rec->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindow(*it);

  rec = findWindow(wnd);
  if (!rec) return TRUE;
  // The timers are retired through TimerRetirer, which stops them before WM_NCDESTROY goes out.
  rec->timers.clear();
  SendMessageW(wnd, WM_NCDESTROY, 0, 0);

  rec = findWindow(wnd);
  if (!rec) return TRUE;
  if (WindowRecord* parent = findWindow(rec->parent)) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), wnd), c.end());
  }
  if (rec->widget) {
    // The widget may be running the event that led here; let Qt delete it
    // once that event has returned.
    rec->widget->detach();
    rec->widget->setParent(nullptr);
    rec->widget->deleteLater();
  }
  if (rec->outer) rec->outer->deleteLater();
  // After this, findWindow(wnd) is null and IsWindow reports FALSE.
  removeWindow(wnd);
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return findWindow(wnd) != nullptr; }

HWND GetParent(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec ? rec->parent : nullptr;
}

int GetDlgCtrlID(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec ? rec->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  WindowRecord* rec = findWindow(parent);
  if (!rec) return nullptr;
  for (HWND child : rec->children)
    if (WindowRecord* c = findWindow(child); c && !c->destroying && c->id == id) return child;
  return nullptr;
}

LONG GetWindowStyle(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec ? static_cast<LONG>(rec->style) : 0;
}

BOOL ShowWindow(HWND wnd, int cmd) {
  WindowRecord* rec = findWindow(wnd);
  QWidget* shown = rec ? outerWidget(*rec) : nullptr;
  if (!shown) return FALSE;
  // The previous visibility is returned, not success. WS_VISIBLE is kept in step with Qt so
  // GetWindowStyle reflects it.
  BOOL wasVisible = shown->isVisible() ? TRUE : FALSE;
  switch (cmd) {
    case SW_HIDE:
      shown->hide();
      rec->style &= ~WS_VISIBLE;
      break;
    case SW_SHOWMINIMIZED:
      shown->showMinimized();
      rec->style |= WS_VISIBLE;
      break;
    case SW_SHOWMAXIMIZED:
      shown->showMaximized();
      rec->style |= WS_VISIBLE;
      break;
    // Every command other than hide, minimised and maximised is a plain show.
    default:
      shown->show();
      rec->style |= WS_VISIBLE;
      break;
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  QWidget* shown = rec ? outerWidget(*rec) : nullptr;
  // Visibility comes from Qt, so a widget whose Qt ancestors are hidden reports FALSE even with
  // WS_VISIBLE set.
  return shown && shown->isVisible() ? TRUE : FALSE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
  WindowRecord* rec = findWindow(wnd);
  // A zero size is allowed, but a negative one is refused.
  if (!rec || !rec->widget || width < 0 || height < 0) return FALSE;
  QWidget* outer = outerWidget(*rec);
  // A child's place is in its parent's client coordinates: device pixels.
  const QRect placed = placement(outer->parentWidget(), RECT{x, y, x + width, y + height});
  outer->setGeometry(placed);
  // Re-insets the client widget inside its edge frame, as CreateWindowExW does.
  if (rec->outer && rec->edge)
    rec->widget->setGeometry(rec->edge, rec->edge, std::max(0, placed.width() - 2 * rec->edge),
                             std::max(0, placed.height() - 2 * rec->edge));
  ensureSurface(*rec);
  // Invalidates the whole client area, erasing, only when asked.
  if (repaint) InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

BOOL GetClientRect(HWND wnd, LPRECT rect) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || !rect) return FALSE;
  // The size is the client widget's, so the edge frame is not counted.
  const QSize size = deviceClientSize(rec->widget);
  *rect = RECT{0, 0, size.width(), size.height()};
  return TRUE;
}

BOOL GetWindowRect(HWND wnd, LPRECT rect) {
  WindowRecord* rec = findWindow(wnd);
  QWidget* w = rec ? outerWidget(*rec) : nullptr;
  if (!w || !rect) return FALSE;
  // Screen coordinates are device pixels, as client coordinates are.
  QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
  // A top-level window's frame geometry includes its decorations. A child uses its own size at its
  // global position. The result is converted to device pixels and rounded outwards.
  QRect frame = w->isWindow() ? w->frameGeometry() : QRect(topLeft, w->size());
  *rect = toDeviceRect(frame, w->devicePixelRatioF());
  return TRUE;
}

BOOL SetWindowTextW(HWND wnd, LPCWSTR text) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  rec->text = toU16(text);
  // Only a widget that is its own window shows a title; a child's text is only stored.
  if (QWidget* shown = outerWidget(*rec); shown && shown->isWindow())
    shown->setWindowTitle(QString::fromUtf16(rec->text.c_str(), static_cast<qsizetype>(rec->text.size())));
  return TRUE;
}

int GetWindowTextW(HWND wnd, LPWSTR buffer, int maxCount) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || !buffer || maxCount <= 0) return 0;
  // With text "Hello" and maxCount 4, the buffer gets "Hel" plus a terminator, and the call
  // returns 3.
  int n = std::min<int>(static_cast<int>(rec->text.size()), maxCount - 1);
  std::copy_n(rec->text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int GetWindowTextLengthW(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec ? static_cast<int>(rec->text.size()) : 0;
}

HWND SetFocus(HWND wnd) {
  // Returns the earlier focus even when wnd is unknown. WM_SETFOCUS and WM_KILLFOCUS come from
  // WindowWidget's focus events, not from here.
  HWND previous = GetFocus();
  WindowRecord* rec = findWindow(wnd);
  if (rec && rec->widget) rec->widget->setFocus(Qt::OtherFocusReason);
  return previous;
}

HWND GetFocus() {
  QWidget* focus = QApplication::focusWidget();
  // Focus on any Qt widget that is not a WindowWidget, such as an edge frame, yields null.
  auto* w = dynamic_cast<WindowWidget*>(focus);
  return w ? w->handle() : nullptr;
}
