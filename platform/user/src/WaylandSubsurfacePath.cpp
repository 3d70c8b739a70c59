#include "WaylandSubsurfacePath.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Diagnostics.h"
#include "QtBackingStorePath.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

namespace user {

namespace {

struct Globals {
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  // damage_buffer needs wl_surface version 4.
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4 && !g->compositor)
    g->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !g->subcompositor)
    g->subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g->shm)
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

RECT surfaceBounds(HBITMAP surface) {
  BITMAP size{};
  if (!surface || !GetObjectW(surface, sizeof size, &size)) return RECT{0, 0, 0, 0};
  return RECT{0, 0, size.bmWidth, size.bmHeight};
}

template <typename T>
void toDefaultQueue(T* proxy) {
  if (proxy) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(proxy), nullptr);
}

}  // namespace

// Moves and resizes of the window or of any widget around it inside the
// frame move the subsurface.
class WaylandSubsurfacePath::PlaceWatch final : public QObject {
 public:
  explicit PlaceWatch(WaylandSubsurfacePath& path) : m_path(path) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        m_path.place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  WaylandSubsurfacePath& m_path;
};

class WaylandSubsurfacePath::DragWatch final : public QObject {
 public:
  explicit DragWatch(WaylandSubsurfacePath& path) : m_path(path) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
        m_path.suspend();
        break;
      case QEvent::DragLeave:
      case QEvent::Drop:
        // After the drop has been handled and the layout has settled.
        QMetaObject::invokeMethod(this, [this] { m_path.resume(); }, Qt::QueuedConnection);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  WaylandSubsurfacePath& m_path;
};

WaylandSubsurfacePath::WaylandSubsurfacePath(WindowWidget& widget)
    : m_widget(widget), m_qtPath(std::make_unique<QtBackingStorePath>()) {}

std::unique_ptr<WaylandSubsurfacePath> WaylandSubsurfacePath::create(WindowWidget& widget) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
  const qreal ratio = widget.devicePixelRatioF();
  if (ratio < 1 || std::fabs(ratio - std::round(ratio)) > 1e-6) return nullptr;  // fractional: Qt's path
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  QWindow* top = widget.window()->windowHandle();
  auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
  auto* parent = native && top ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", top)) : nullptr;
  if (!display || !parent) return nullptr;

  // The globals through a queue of our own, then everything on Qt's queue,
  // so that releases and frame callbacks arrive with Qt's events.
  Globals g;
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_registry_add_listener(registry, &kRegistryListener, &g);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  toDefaultQueue(g.compositor);
  toDefaultQueue(g.subcompositor);
  toDefaultQueue(g.shm);
  wl_event_queue_destroy(queue);

  std::unique_ptr<WaylandSubsurfacePath> path(new WaylandSubsurfacePath(widget));
  path->m_display = display;
  path->m_compositor = g.compositor;
  path->m_subcompositor = g.subcompositor;
  path->m_shm = g.shm;
  if (!g.compositor || !g.subcompositor || !g.shm) return nullptr;
  path->m_scale = static_cast<int>(std::lround(ratio));
  path->attachTo(parent);
  path->m_placeWatch = std::make_unique<PlaceWatch>(*path);
  for (QWidget* w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
    w->installEventFilter(path->m_placeWatch.get());
  path->m_dragWatch = std::make_unique<DragWatch>(*path);
  widget.window()->installEventFilter(path->m_dragWatch.get());
  path->place();
  return path;
}

WaylandSubsurfacePath::~WaylandSubsurfacePath() {
  m_placeWatch.reset();
  m_dragWatch.reset();
  if (m_frameCallback) wl_callback_destroy(m_frameCallback);
  for (auto& b : m_buffers) destroyBuffer(b.get());
  if (m_subsurface) wl_subsurface_destroy(m_subsurface);
  if (m_surface) wl_surface_destroy(m_surface);
  if (m_shm) wl_shm_destroy(m_shm);
  if (m_subcompositor) wl_subcompositor_destroy(m_subcompositor);
  if (m_compositor) wl_compositor_destroy(m_compositor);
  if (m_display) wl_display_flush(m_display);
}

// A subsurface of `parent` with no input, at the window's scale.
void WaylandSubsurfacePath::attachTo(wl_surface* parent) {
  if (m_frameCallback) wl_callback_destroy(m_frameCallback);
  m_frameCallback = nullptr;
  if (m_subsurface) wl_subsurface_destroy(m_subsurface);
  if (m_surface) wl_surface_destroy(m_surface);
  // Buffers of the old surface go once the compositor lets them go.
  for (auto& b : m_buffers) {
    b->retired = true;
    if (!b->held) destroyBuffer(b.get());
  }
  m_buffers.erase(std::remove_if(m_buffers.begin(), m_buffers.end(), [](const auto& b) { return !b->buffer; }),
                  m_buffers.end());
  m_parent = parent;
  m_surface = wl_compositor_create_surface(m_compositor);
  m_subsurface = wl_subcompositor_get_subsurface(m_subcompositor, m_surface, parent);
  wl_subsurface_set_desync(m_subsurface);
  m_synced = false;
  wl_region* none = wl_compositor_create_region(m_compositor);
  wl_surface_set_input_region(m_surface, none);
  wl_region_destroy(none);
  wl_surface_set_buffer_scale(m_surface, m_scale);
  // A new surface shows nothing yet: the next frame is whole, wherever it is.
  m_place = QPoint(-1, -1);
  m_size = QSize();
}

void WaylandSubsurfacePath::place() {
  if (!m_subsurface) return;
  // Qt made the frame's surface anew (the frame was hidden and shown).
  if (QWindow* top = m_widget.window()->windowHandle()) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* parent = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", top));
    if (parent && parent != m_parent) attachTo(parent);
  }
  if (!m_widget.isVisible() || m_suspended) {
    unmap();
    return;
  }
  // The output's scale changed under the window: a whole frame at the new
  // one, or, at a fractional scale, Qt's path from now on.
  const qreal ratio = m_widget.devicePixelRatioF();
  if (std::fabs(ratio - m_scale) > 1e-6) {
    if (ratio < 1 || std::fabs(ratio - std::round(ratio)) > 1e-6) {
      unmap();
      m_suspended = m_fractional = true;
      if (m_presenter) m_presenter->repaintAllAsSystem();
      return;
    }
    m_scale = static_cast<int>(std::lround(ratio));
    wl_surface_set_buffer_scale(m_surface, m_scale);
    m_size = QSize();
  }
  QWidget* top = m_widget.window();
  QWindow* window = top->windowHandle();
  // Surface coordinates are logical; the frame's surface holds any
  // decoration Qt draws itself, before the client area.
  QPoint at = m_widget.mapTo(top, QPoint(0, 0));
  if (window) at += QPoint(window->frameMargins().left(), window->frameMargins().top());
  const QSize size = deviceClientSize(&m_widget);
  if (at == m_place && size == m_size) return;
  // The new place takes effect with the frame's next commit, which shows
  // the new layout; the next frame of ours waits for that commit too.
  if (!m_synced) {
    wl_subsurface_set_sync(m_subsurface);
    m_synced = true;
    // Should the frame commit nothing for a while, ours go on alone.
    QTimer::singleShot(200, m_placeWatch.get(), [this] {
      if (!m_synced) return;
      wl_subsurface_set_desync(m_subsurface);
      m_synced = false;
      wl_display_flush(m_display);
    });
  }
  if (at != m_place) wl_subsurface_set_position(m_subsurface, at.x(), at.y());
  m_place = at;
  if (size != m_size) {
    m_size = size;
    m_pending.push_back(RECT{0, 0, size.width(), size.height()});
  }
}

// Nothing shown until it shows again, then all of it.
void WaylandSubsurfacePath::unmap() {
  if (m_size.isEmpty()) return;
  wl_surface_attach(m_surface, nullptr, 0, 0);
  wl_surface_commit(m_surface);
  wl_display_flush(m_display);
  m_size = QSize();
  // An unmapped surface gets no frame callback.
  if (m_frameCallback) wl_callback_destroy(m_frameCallback);
  m_frameCallback = nullptr;
}

void WaylandSubsurfacePath::suspend() {
  if (m_suspended || !m_presenter) return;
  m_suspended = true;
  unmap();
  m_presenter->repaintAllAsSystem();
}

void WaylandSubsurfacePath::resume() {
  if (!m_suspended || m_fractional) return;
  m_suspended = false;
  place();
  commitWhenReady();
}

void WaylandSubsurfacePath::destroyBuffer(Buffer* b) {
  if (b->buffer) wl_buffer_destroy(b->buffer);
  if (b->pixels) munmap(b->pixels, b->bytes);
  b->buffer = nullptr;
  b->pixels = nullptr;
}

void WaylandSubsurfacePath::released(void* data, wl_buffer*) {
  auto* b = static_cast<Buffer*>(data);
  WaylandSubsurfacePath* path = b->owner;
  b->held = false;
  if (b->retired) {
    path->destroyBuffer(b);
    auto& all = path->m_buffers;
    all.erase(std::remove_if(all.begin(), all.end(), [b](const auto& p) { return p.get() == b; }), all.end());
  }
  if (!path->m_pending.empty()) path->commitWhenReady();
}

void WaylandSubsurfacePath::frameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* path = static_cast<WaylandSubsurfacePath*>(data);
  wl_callback_destroy(callback);
  path->m_frameCallback = nullptr;
  if (path->m_synced) {
    // The frame's commit has shown our frame in its new place.
    wl_subsurface_set_desync(path->m_subsurface);
    path->m_synced = false;
  }
  if (!path->m_pending.empty()) path->commitWhenReady();
}

WaylandSubsurfacePath::Buffer* WaylandSubsurfacePath::freeBuffer(int width, int height) {
  Buffer* best = nullptr;
  int live = 0;
  for (auto& b : m_buffers) {
    if (b->retired || b->width != width || b->height != height) {
      // Of an old size or surface: goes now, or once the compositor lets it go.
      b->retired = true;
      if (!b->held) destroyBuffer(b.get());
      continue;
    }
    ++live;
    if (!b->held && (!best || b->shown > best->shown)) best = b.get();
  }
  m_buffers.erase(std::remove_if(m_buffers.begin(), m_buffers.end(), [](const auto& b) { return !b->buffer; }),
                  m_buffers.end());
  if (best || live >= 3) return best;
  auto b = std::make_unique<Buffer>();
  b->owner = this;
  b->width = width;
  b->height = height;
  b->bytes = std::size_t(width) * height * 4;
  const int fd = memfd_create("quorvane-view", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* at = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels = static_cast<std::uint32_t*>(at);
  wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, static_cast<std::int32_t>(b->bytes));
  b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener = {released};
  wl_buffer_add_listener(b->buffer, &listener, b.get());
  m_buffers.push_back(std::move(b));
  return m_buffers.back().get();
}

void WaylandSubsurfacePath::commitWhenReady() {
  if (!m_frameCallback && !m_suspended) commit();
}

void WaylandSubsurfacePath::commit() {
  WindowRecord* rec = findWindow(m_widget.handle());
  if (!rec || !rec->surface || m_pending.empty() || !m_widget.isVisible()) return;
  const HBITMAP surface = rec->surface;
  const RECT all = surfaceBounds(surface);
  Buffer* b = freeBuffer(all.right, all.bottom);
  if (!b) return;  // every buffer is the compositor's: a release commits
  // What this buffer lacks: everything after the frame it last held.
  const std::vector<RECT> copy = m_history.missing(b->shown, m_pending, all);
  long long pixels = 0;
  for (RECT r : copy) {
    r = rectIntersect(r, all);
    if (rectIsEmpty(r)) continue;
    GdiCopySurfacePixels(surface, &r, b->pixels + std::size_t(r.top) * b->width + r.left, b->width);
    pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  }
  wl_surface_attach(m_surface, b->buffer, 0, 0);
  for (RECT r : m_pending) {
    r = rectIntersect(r, all);
    if (!rectIsEmpty(r)) wl_surface_damage_buffer(m_surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  static const wl_callback_listener listener = {frameDone};
  m_frameCallback = wl_surface_frame(m_surface);
  wl_callback_add_listener(m_frameCallback, &listener, this);
  wl_surface_commit(m_surface);
  wl_display_flush(m_display);
  b->held = true;
  b->shown = m_history.commit(std::move(m_pending));
  m_pending.clear();
  // Keep what the oldest buffer still needs.
  long long oldest = m_history.next();
  for (const auto& other : m_buffers)
    if (!other->retired && other->shown >= 0) oldest = std::min(oldest, other->shown);
  m_history.forgetBefore(oldest);
  if (Diagnostics* d = Diagnostics::active()) d->framePresented(true, pixels);
}

void WaylandSubsurfacePath::presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool now) {
  m_presenter = &presenter;
  if (m_suspended) return m_qtPath->presentChanges(presenter, changes, now);
  m_pending.insert(m_pending.end(), changes.begin(), changes.end());
  place();
  commitWhenReady();
}

void WaylandSubsurfacePath::paintEvent(Presenter& presenter, QPaintEvent& event) {
  // Every paint Qt asks for is the system's (first show, resize, exposure):
  // it erases and repaints its area, as on Qt's path. Nothing is drawn into
  // Qt's backing store: the subsurface covers the window's place there.
  m_presenter = &presenter;
  if (m_suspended) return m_qtPath->paintEvent(presenter, event);
  PaintState& state = presenter.state();
  const qreal ratio = m_widget.devicePixelRatioF();
  const RECT asked = toDeviceRect(event.rect(), ratio);
  state.notePaintAsked(asked);
  if (state.pendingWithin(deviceClientSize(&m_widget)) && !presenter.dispatchPaint()) return;
  for (const QRect& part : event.region()) m_pending.push_back(toDeviceRect(part, ratio));
  WindowRecord* rec = findWindow(m_widget.handle());
  if (rec && rec->surface) GdiTakeSurfaceChanges(rec->surface, &m_pending);
  place();
  commitWhenReady();
}

const std::uint32_t* WaylandSubsurfacePath::lastPresented(int* width, int* height) const {
  for (const auto& b : m_buffers)
    if (b->pixels && b->shown == m_history.next() - 1) {
      *width = b->width;
      *height = b->height;
      return b->pixels;
    }
  return nullptr;
}

// Only Qt's path, while a drag lasted, draws on other memory than the
// surface's own.
void WaylandSubsurfacePath::refresh(Presenter& presenter, HBITMAP surface) { m_qtPath->refresh(presenter, surface); }

}  // namespace user
