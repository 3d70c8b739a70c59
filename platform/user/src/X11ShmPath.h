// Presenting a child window on X11 through a native window of its own,
// outside Qt's backing store: the changed rows are copied from the surface's
// own memory into a shared-memory image and put into the window with
// MIT-SHM (without it, sent with a plain put image), on a connection of our
// own so that presenting never waits on Qt's. Qt keeps the chrome. An
// exposure is answered from the surface's memory without a repaint.
#pragma once

#include <cstdint>
#include <memory>

#include "Presenter.h"

struct xcb_connection_t;
class QObject;

namespace user {

class X11ShmPath final : public PresentPath {
 public:
  // Null when the X server cannot take our pixels (no X display, a window
  // depth or pixel layout other than 24-bit in 32-bit little-endian pixels).
  static std::unique_ptr<X11ShmPath> create(WindowWidget& widget);
  ~X11ShmPath() override;

  const char* name() const override;
  void paintEvent(Presenter& presenter, QPaintEvent& event) override;
  void presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool now) override;
  void refresh(Presenter& presenter, HBITMAP surface) override;

 private:
  X11ShmPath() = default;
  // Puts the rectangles (device pixels, clipped to the surface) of the
  // surface's own memory into the window, all in one go.
  void put(WindowWidget& widget, std::vector<RECT> rects);
  bool ensureSegment(std::size_t bytes);
  void releaseSegment();
  // Waits until the X server has read the segment for the frames put so
  // far; returns at once when it has (the usual case at 100 frames a second).
  void waitForSegment();
  void takeEvents(bool wait);

  // Set while Qt answers an exposure of the native window: the paint it
  // sends then is answered from the surface without a repaint.
  class ExposeWatch;
  std::unique_ptr<ExposeWatch> m_exposeWatch;
  bool m_exposing = false;

  xcb_connection_t* m_connection = nullptr;
  std::uint32_t m_window = 0;
  std::uint32_t m_gc = 0;
  std::uint32_t m_maxRequestBytes = 0;
  int m_completionEvent = -1;  // MIT-SHM's completion event code; -1: no MIT-SHM
  // The shared image: a System V segment the X server has attached.
  int m_shmId = -1;
  std::uint32_t* m_shmPixels = nullptr;
  std::size_t m_shmBytes = 0;
  std::uint32_t m_shmSeg = 0;
  int m_framesInFlight = 0;      // 1 while the last frame's put is not done
  unsigned int m_lastPut = 0;    // the sequence number of that put
  bool m_dropPages = false;      // give the segment's pages back once read
  std::unique_ptr<std::uint32_t[]> m_scratch;  // rows for a plain put image
  std::size_t m_scratchPixels = 0;
};

}  // namespace user
