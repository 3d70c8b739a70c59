// How a window's pixels reach the screen: the paint cycle's bookkeeping and
// the way the window's surface is presented, for one window widget.
//
// The window draws only on its surface (WindowRecord::surface, the client
// area's device pixels). The presenter decides when a paint runs, where it
// draws, and what is handed to the window system afterwards.
//
// State, in client device pixels:
//   invalid       bounding box of what awaits a paint. InvalidateRect adds to
//                 it, BeginPaint and ValidateRect take it away.
//   erasePending  the next paint sends WM_ERASEBKGND first: an invalidation
//                 that asked for it, or a paint the system asked for.
//   selfUpdate    what the presenter itself asked Qt to repaint. A Qt paint
//                 event inside it is ours; any other is the system's (first
//                 show, exposure, resize) and erases.
//   painting      a WM_PAINT the presenter dispatched is running, so EndPaint
//                 leaves presenting to the presenter.
//   paintPosted   one queued paint of the pending area is on its way.
//   presentedAt   where the last paint drew straight into the window system's
//                 buffer; the surface's own memory is behind until refreshed.
//
// How a timer tick becomes pixels:
//   1. The tick's InvalidateRect (no erase): invalid grows and one paint is
//      posted (invalidate).
//   2. The posted paint (paintPending): when the window is shown and nothing
//      erases, WM_PAINT runs on the surface's own memory; the program's block
//      transfer records which rows it changed.
//   3. Those changes go to the presenting path (PresentPath::presentChanges),
//      which hands exactly them to the window system.
// Paints the system asks for, and paints that erase, go through the path's
// paint event (Qt's paint cycle), which may draw straight into the window
// system's buffer.
//
// The paths, chosen once per window on its first paint:
//   X11ShmPath             a child window on X11: a native window of its own,
//                          changed rows put with MIT-SHM (or plain put image)
//   WaylandSubsurfacePath  a child window on Wayland: a subsurface of the
//                          frame's surface with buffers of its own
//   QtBackingStorePath     everything else, and wherever those cannot serve
//                          (or QUORVANE_PRESENT=qt): Qt's backing store
#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "winuser.h"

class QPaintEvent;
class QRegion;
class QWidget;

namespace user {

class WindowWidget;

// A widget's rows in one image the window system presents from: the image
// (by its bits, row length and size) and the widget's device offset and size
// in it.
struct BackingPlace {
  const void* bits = nullptr;
  long long bytesPerLine = 0;
  QSize image;
  QPoint at;
  QSize size;
  bool operator==(const BackingPlace& o) const {
    return bits == o.bits && bytesPerLine == o.bytesPerLine && image == o.image && at == o.at && size == o.size;
  }
};

struct PaintState {
  RECT invalid{0, 0, 0, 0};
  bool erasePending = false;
  RECT selfUpdate{0, 0, 0, 0};
  bool painting = false;
  bool paintPosted = false;
  BackingPlace presentedAt;

  // Notes a paint Qt asks for (device rectangle). Unless it lies within the
  // window's own last invalidation, it is the system's (exposure, resize,
  // first show) and erases first; `systemErases` false: such a paint is
  // answered from the surface as it is.
  void notePaintAsked(const RECT& asked, bool systemErases = true);
  // Whether anything pending lies within a client area of this size.
  bool pendingWithin(QSize client) const;
};

class Presenter;

// One way of handing a window's surface to the window system.
class PresentPath {
 public:
  virtual ~PresentPath() = default;
  // For the diagnostics: which path presents this window.
  virtual const char* name() const = 0;
  // Qt's paint event for the widget: the system's paint, or one this path
  // asked for in presentChanges.
  virtual void paintEvent(Presenter& presenter, QPaintEvent& event) = 0;
  // Hands what the window's own drawing changed on the surface (device
  // rectangles, taken from it) to the window system; `now`: before returning.
  virtual void presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool now) = 0;
  // The surface's own memory is behind what was drawn into the window
  // system's buffer: bring it up to date, or have the window repainted.
  virtual void refresh(Presenter& presenter, HBITMAP surface) = 0;
  // The pixels last handed to the window system in a buffer of this path's
  // own (0x..RRGGBB rows), for tests where the window system cannot be
  // read back; null where the path has none (Qt's backing store holds them,
  // or the window system can be read).
  virtual const std::uint32_t* lastPresented(int* width, int* height) const {
    (void)width, (void)height;
    return nullptr;
  }
};

class Presenter {
 public:
  explicit Presenter(WindowWidget& widget);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Whether a window widget with this parent (null: a top-level) presents
  // through a native window of its own: a child window on X11, unless
  // QUORVANE_PRESENT=qt keeps every window on Qt's backing store. The widget
  // then asks for the native window before it is created.
  static bool wantsNativeWindow(const QWidget* parent);
  // A child window presents through a surface of its own where the window
  // system allows: a native window on X11, a subsurface on Wayland (unless
  // QUORVANE_PRESENT=qt).
  void setChildWindow(bool child) { m_child = child; }
  // Qt paints nothing of the widget itself: its path presents it.
  bool paintsOnScreen() const;

  WindowWidget& widget() const { return m_widget; }
  PaintState& state() { return m_state; }
  const PaintState& state() const { return m_state; }

  // ---- the program's paint calls --------------------------------------
  // InvalidateRect: `area` lies within the client area and is not empty.
  void invalidate(const RECT& area, bool erase);
  // ValidateRect (null: all of it).
  void validate(const RECT* area);
  // BeginPaint: takes the pending area (clipped to `client`) and whether it
  // erases.
  RECT takePending(const RECT& client, bool* erase);
  // The window drew on its surface outside a paint the presenter runs
  // (ReleaseDC, an EndPaint of a paint it ran itself).
  void drewOnItsOwn();
  bool running() const { return m_state.painting; }
  // UpdateWindow: paints what is pending at once and presents it.
  void paintPending(bool presentNow);

  // ---- the widget's events --------------------------------------------
  void paintEvent(QPaintEvent& event);
  void resized(QSize deviceSize);
  // The window got a new surface: nothing of it is in any buffer yet.
  void surfaceReplaced() { m_state.presentedAt = BackingPlace{}; }
  const PresentPath* chosenPath() const { return m_chosen ? m_path.get() : nullptr; }

  // Runs the window's WM_PAINT with `painting` set; false when the window
  // went away meanwhile.
  bool dispatchPaint();
  // Takes the surface's changes and hands them to the path.
  void presentChanges(bool now);
  // Marks the whole client area as a paint the system asks for: erased and
  // presented whole.
  void repaintAllAsSystem();

  // The surface refresh (see GdiSetSurfaceRefresh); `window` is the HWND.
  static void refreshSurface(HBITMAP surface, void* window);

 private:
  void paintSoon();
  // The path, chosen on first use: the native window's where it serves,
  // Qt's backing store otherwise.
  PresentPath& path();

  WindowWidget& m_widget;
  PaintState m_state;
  std::unique_ptr<PresentPath> m_path;
  bool m_chosen = false;
  bool m_child = false;
};

// The presenter of a live window, or null.
Presenter* presenterOf(HWND wnd);

// What the window's path last handed over in a buffer of its own (see
// PresentPath::lastPresented); null otherwise.
const std::uint32_t* lastPresentedPixels(HWND wnd, int* width, int* height);

}  // namespace user
