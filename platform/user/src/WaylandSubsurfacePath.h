// Presenting a child window on Wayland through a subsurface of the frame's
// surface, outside Qt's backing store (which copies the whole previous frame
// into the next buffer before every paint). The subsurface has buffers of
// its own (up to three, reused); each knows the frame it last showed, so
// only what changed since then is copied into it from the surface's own
// memory, and the compositor is told exactly what changed since the frame
// it shows. A commit waits for the compositor's frame callback; a buffer the
// compositor still holds is never drawn on. The subsurface takes no input:
// pointer and keys go to Qt's window beneath. Its place and size follow the
// window's; while they change it is synchronised with the frame's surface so
// that both show the new layout in the same frame.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "FrameHistory.h"
#include "Presenter.h"

struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace user {

class WaylandSubsurfacePath final : public PresentPath {
 public:
  // Null where the compositor or the scale does not allow it.
  static std::unique_ptr<WaylandSubsurfacePath> create(WindowWidget& widget);
  ~WaylandSubsurfacePath() override;

  const char* name() const override { return "Wayland subsurface"; }
  void paintEvent(Presenter& presenter, QPaintEvent& event) override;
  void presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool now) override;
  void refresh(Presenter& presenter, HBITMAP surface) override;
  const std::uint32_t* lastPresented(int* width, int* height) const override;

  struct Buffer {
    WaylandSubsurfacePath* owner = nullptr;
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool held = false;     // the compositor has not released it
    bool retired = false;  // of an old size: destroyed once released
    long long shown = -1;  // the frame it last held; -1: nothing yet
  };

 private:
  explicit WaylandSubsurfacePath(WindowWidget& widget);
  // Commits what is pending when the compositor is ready for a frame.
  void commitWhenReady();
  void commit();
  Buffer* freeBuffer(int width, int height);
  void destroyBuffer(Buffer* buffer);
  // Follows the window's place in the frame and its size.
  void place();
  static void frameDone(void* data, wl_callback* callback, std::uint32_t time);
  static void released(void* data, wl_buffer* buffer);
  // While something is dragged over the frame, the frame may draw over the
  // window's place (a dock outline): the subsurface steps aside and the
  // window goes through Qt's backing store until the drag ends.
  void suspend();
  void resume();
  void unmap();
  void attachTo(wl_surface* parent);
  class PlaceWatch;
  class DragWatch;

  WindowWidget& m_widget;
  wl_display* m_display = nullptr;
  wl_compositor* m_compositor = nullptr;
  wl_subcompositor* m_subcompositor = nullptr;
  wl_shm* m_shm = nullptr;
  wl_surface* m_parent = nullptr;
  wl_surface* m_surface = nullptr;
  wl_subsurface* m_subsurface = nullptr;
  wl_callback* m_frameCallback = nullptr;
  std::vector<std::unique_ptr<Buffer>> m_buffers;
  FrameHistory m_history;        // what each frame a buffer may lack changed
  std::vector<RECT> m_pending;  // changed since the last commit
  int m_scale = 1;
  QPoint m_place{-1, -1};
  QSize m_size;
  bool m_synced = false;  // synchronised with the frame's surface for a layout change
  std::unique_ptr<PlaceWatch> m_placeWatch;
  std::unique_ptr<DragWatch> m_dragWatch;
  std::unique_ptr<PresentPath> m_qtPath;
  Presenter* m_presenter = nullptr;
  bool m_suspended = false;
  bool m_fractional = false;  // the scale became fractional: Qt's path for good
};

}  // namespace user
