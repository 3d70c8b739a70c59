// Sending, posting and the default processing of messages.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <cstdio>
#include <exception>

#include "KeyboardMenuBar.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

using namespace user;

namespace {

// The input filter QvSetMessageFilter installs; while it is null, filterInput answers FALSE for
// every message.
BOOL (*g_filter)(MSG*) = nullptr;

// A posted message travels as a Qt event to the application object, so it
// is dispatched in order with everything else the loop delivers.
class PostedMessageEvent : public QEvent {
 public:
  // The type is registered once, on the first call, so every posted event and the receiver's check
  // use the same number.
  static QEvent::Type eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  explicit PostedMessageEvent(const MSG& m) : QEvent(eventType()), msg(m) {}
  MSG msg;
};

class PostedMessageReceiver : public QObject {
 public:
  // A message posted to a window destroyed before delivery is dropped. Any other event goes to
  // QObject as usual.
  bool event(QEvent* e) override {
    if (e->type() != PostedMessageEvent::eventType()) return QObject::event(e);
    const MSG& m = static_cast<PostedMessageEvent*>(e)->msg;
    if (findWindow(m.hwnd)) dispatchFromHost(m.hwnd, m.message, m.wParam, m.lParam);
    return true;
  }
};

PostedMessageReceiver& receiver() {
  // Made on the heap and never deleted.
  static PostedMessageReceiver* r = new PostedMessageReceiver;  // lives as long as the process
  return *r;
}

// With no background brush or no DC the result is 0, and BeginPaint then sets fErase to TRUE.
// Otherwise the whole client rectangle is filled and the result is 1.
void eraseBackground(HWND wnd, HDC dc, const WindowRecord& rec, LRESULT& result) {
  if (!rec.background || !dc) {
    result = 0;
    return;
  }
  RECT client{};
  GetClientRect(wnd, &client);
  FillRect(dc, &client, rec.background);
  result = 1;
}

// The menu bar of a top-level window's main window, for the keyboard.
KeyboardMenuBar* keyboardMenuBar(const WindowRecord& rec) {
  auto* host = qobject_cast<QMainWindow*>(rec.outer.data());
  return host ? dynamic_cast<KeyboardMenuBar*>(host->menuWidget()) : nullptr;
}

}  // namespace

namespace user {

// An exception from a window procedure stops here and does not unwind through Qt's event loop. The
// message then yields 0.
LRESULT dispatchFromHost(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    return SendMessageW(wnd, msg, wParam, lParam);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane: message 0x%04x abandoned: %s\n", msg, e.what());
  } catch (...) {
    std::fprintf(stderr, "quorvane: message 0x%04x abandoned by an exception\n", msg);
  }
  if (msg == WM_PAINT) ValidateRect(wnd, nullptr);  // no repaint storm
  return 0;
}

BOOL filterInput(MSG& msg) { return g_filter ? g_filter(&msg) : FALSE; }

}  // namespace user

void QvSetMessageFilter(BOOL (*filter)(MSG*)) { g_filter = filter; }

// Synchronous: the window procedure runs at once on this thread. An unknown window, or one without
// a procedure, yields 0.
LRESULT SendMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || !rec->proc) return 0;
  return rec->proc(wnd, msg, wParam, lParam);
}

// Returns FALSE before the host is initialized or for an unknown window. Delivery happens later,
// in posting order.
BOOL PostMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!QvHostIsInitialized() || !findWindow(wnd)) return FALSE;
  MSG m{wnd, msg, wParam, lParam, 0, {0, 0}};
  QvRequestIdleUpdate();
  QCoreApplication::postEvent(&receiver(), new PostedMessageEvent(m));
  return TRUE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(wnd, msg, wParam, lParam) : 0;
}

// Messages that get no default processing, and unknown windows, yield 0.
LRESULT DefWindowProcW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return 0;
  LRESULT result = 0;
  switch (msg) {
    case WM_ERASEBKGND:
      eraseBackground(wnd, reinterpret_cast<HDC>(wParam), *rec, result);
      return result;
    // The BeginPaint and EndPaint pair takes the pending area, so a window that does not paint is
    // not asked again.
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(wnd, &ps);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    case WM_SETTEXT:
      return SetWindowTextW(wnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_SYSKEYDOWN: {
      // F10 alone selects the menu bar of the window's frame; Shift+F10 and
      // Ctrl+F10 are left to the window.
      if (wParam != VK_F10 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) return 0;
      // Climbs to the top-level window, so F10 pressed in a child reaches the frame that owns the
      // menu bar.
      HWND top = wnd;
      while (HWND up = GetParent(top)) top = up;
      return SendMessageW(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off, and only a top-level window has a frame
      // menu bar. A second SC_KEYMENU leaves keyboard mode.
      if ((wParam & 0xFFF0) == SC_KEYMENU && !rec->parent) {
        if (KeyboardMenuBar* bar = keyboardMenuBar(*rec)) bar->toggleKeyboardMode();
      }
      return 0;
    default:
      return 0;
  }
}
