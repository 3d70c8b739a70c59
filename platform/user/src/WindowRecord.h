// The record behind a window handle: what the windowing layer knows of one
// window, and the table that maps handles to records.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winuser.h"

class QTimer;
class QWidget;

namespace user {

class WindowWidget;

struct WindowRecord {
  HWND handle = nullptr;
  std::u16string className;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
  UINT classStyle = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;
  std::vector<HWND> children;
  std::u16string text;
  QPointer<WindowWidget> widget;
  // The widget that stands for the whole window, non-client parts included,
  // when that is not `widget` itself: a frame's main window, the sunken edge
  // around a child with WS_EX_CLIENTEDGE, the Qt bar showing a control bar.
  // Showing, hiding, moving and the window rectangle act on it.
  QPointer<QWidget> outer;
  int edge = 0;  // width of the client edge around `widget` inside `outer`

  // The window's pixels: a 32-bit bitmap of the client size, drawn by the
  // rasterizer and handed to Qt at the end of each paint. Only this record
  // deletes it; the program's DeleteObject is refused.
  HBITMAP surface = nullptr;
  // Its paint bookkeeping and presenting are the widget's presenter's.

  // The window contexts handed out and not yet given back: GetDC's, for
  // ReleaseDC, and BeginPaint's, for EndPaint. When the surface is replaced
  // they move to the new one, so a context held across a resize keeps
  // drawing on what the window shows.
  struct HeldDC {
    HDC dc;
    bool paint;  // from BeginPaint
    RECT area;   // what it may draw on, in client coordinates
  };
  std::vector<HeldDC> heldDCs;

  // A timer may be replaced or killed from inside its own tick, so retired
  // timers are stopped at once and deleted once Qt has left their signal.
  struct TimerRetirer {
    void operator()(QTimer* timer) const;
  };
  std::map<UINT_PTR, std::unique_ptr<QTimer, TimerRetirer>> timers;
  bool destroying = false;

  ~WindowRecord();
};

// Returns the live record of a handle, or null for null, destroyed or
// foreign handles.
WindowRecord* findWindow(HWND wnd);
WindowRecord& addWindow(std::unique_ptr<WindowRecord> record);
void removeWindow(HWND wnd);
// Destroys every window that has no parent (and with them their children).
void destroyAllWindows();

struct ClassRecord {
  WNDCLASSW info{};
  std::u16string name;
};
const ClassRecord* findClass(const std::u16string& name);

// Rectangle helpers for paint bookkeeping (right/bottom exclusive).
bool rectIsEmpty(const RECT& r);
RECT rectUnion(const RECT& a, const RECT& b);
RECT rectIntersect(const RECT& a, const RECT& b);
bool rectContains(const RECT& outer, const RECT& inner);

// The widget that shows the window as a whole (see WindowRecord::outer).
QWidget* outerWidget(const WindowRecord& record);

// Brings the surface to the widget's current size, keeping what it holds.
void ensureSurface(WindowRecord& record);
// A window context on the surface, remembered until it is given back.
HDC holdDC(WindowRecord& record, bool paint, const RECT& area);
// Forgets and deletes a held context of the given kind; false when the
// context is not one of those.
bool releaseHeldDC(WindowRecord& record, HDC dc, bool paint);

// Client coordinates are device pixels: one unit the program draws is one
// pixel of the screen at any scale, while Qt sizes widgets (and the chrome
// around them) in its scaled units. These convert between the two.
QSize deviceClientSize(const QWidget* widget);
RECT toDeviceRect(const QRect& logical, qreal ratio);  // rounded outwards
QRect toLogicalRect(const RECT& device, qreal ratio);  // rounded outwards

// Dispatches a message coming from Qt: catches whatever escapes the window
// procedure so that it never unwinds through Qt's event handling.
LRESULT dispatchFromHost(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Input messages go through the frame's filter first.
BOOL filterInput(MSG& msg);

std::u16string toU16(LPCWSTR text);

}  // namespace user
