#include "X11ShmPath.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Diagnostics.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

// Xlib's own header defines macros that clash with Qt's names.
extern "C" char* XDisplayString(Display* display);

namespace user {

namespace {

// Qt's display, so that our connection reaches the same X server.
const char* qtDisplayName() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  return display ? XDisplayString(display) : nullptr;
}

bool takesOurPixels(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == 24) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
  return false;
}

RECT surfaceBounds(HBITMAP surface) {
  BITMAP size{};
  if (!surface || !GetObjectW(surface, sizeof size, &size)) return RECT{0, 0, 0, 0};
  return RECT{0, 0, size.bmWidth, size.bmHeight};
}

// Sequence numbers wrap; a is at or after b when the distance is small.
bool reached(unsigned int a, unsigned int b) { return static_cast<int>(a - b) >= 0; }

}  // namespace

// Qt hands an X exposure of the native window to the widget as a paint event
// at once, before the next event: the flag covers just that paint.
class X11ShmPath::ExposeWatch final : public QObject {
 public:
  explicit ExposeWatch(bool& exposing) : m_exposing(exposing) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      m_exposing = true;
      QMetaObject::invokeMethod(this, [this] { m_exposing = false; }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool& m_exposing;
};

std::unique_ptr<X11ShmPath> X11ShmPath::create(WindowWidget& widget) {
  const char* name = qtDisplayName();
  if (!name) return nullptr;
  std::unique_ptr<X11ShmPath> path(new X11ShmPath);
  path->m_connection = xcb_connect(name, nullptr);
  xcb_connection_t* c = path->m_connection;
  if (xcb_connection_has_error(c)) return nullptr;
  path->m_window = static_cast<std::uint32_t>(widget.winId());
  // Once, when the path is set up: the window's depth and MIT-SHM's version.
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, path->m_window), nullptr);
  const std::uint8_t depth = geometry ? geometry->depth : 0;
  std::free(geometry);
  if (!takesOurPixels(c, depth)) return nullptr;
  path->m_gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, path->m_gc, path->m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  path->m_maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (shm && shm->present && !std::getenv("QUORVANE_NO_SHM")) {
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    if (version) path->m_completionEvent = shm->first_event + XCB_SHM_COMPLETION;
    std::free(version);
  }
  if (QWindow* window = widget.windowHandle()) {
    path->m_exposeWatch = std::make_unique<ExposeWatch>(path->m_exposing);
    window->installEventFilter(path->m_exposeWatch.get());
  }
  return path;
}

X11ShmPath::~X11ShmPath() {
  if (!m_connection) return;
  releaseSegment();
  xcb_disconnect(m_connection);
}

const char* X11ShmPath::name() const {
  return m_completionEvent >= 0 ? "X11 native window, MIT-SHM" : "X11 native window, put image";
}

void X11ShmPath::releaseSegment() {
  if (!m_shmPixels) return;
  if (m_framesInFlight) waitForSegment();
  xcb_shm_detach(m_connection, m_shmSeg);
  xcb_flush(m_connection);
  shmdt(m_shmPixels);
  m_shmPixels = nullptr;
  m_shmBytes = 0;
}

// A segment of at least `bytes`, kept while it is large enough, so that a
// resize storm does not make a new one at every step.
bool X11ShmPath::ensureSegment(std::size_t bytes) {
  if (m_shmPixels && m_shmBytes >= bytes) return true;
  releaseSegment();
  const std::size_t size = bytes + bytes / 4;  // room for a window grown a little
  const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* at = shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  m_shmSeg = xcb_generate_id(m_connection);
  xcb_generic_error_t* error = xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_shmSeg, id, 1));
  // Attached or not, the segment goes once both sides let it go.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    shmdt(at);
    return false;
  }
  m_shmId = id;
  m_shmPixels = static_cast<std::uint32_t*>(at);
  m_shmBytes = size;
  return true;
}

void X11ShmPath::takeEvents(bool wait) {
  for (xcb_generic_event_t* event = wait ? xcb_wait_for_event(m_connection) : xcb_poll_for_event(m_connection);
       event; event = xcb_poll_for_event(m_connection)) {
    // A completion, or an error of a put (its window gone): either way the
    // server is past that put.
    const int type = event->response_type & 0x7f;
    if (type == m_completionEvent || type == 0) {
      if (reached(event->full_sequence, m_lastPut)) m_framesInFlight = 0;
    }
    std::free(event);
  }
}

void X11ShmPath::waitForSegment() {
  takeEvents(false);
  while (m_framesInFlight && !xcb_connection_has_error(m_connection)) takeEvents(true);
  if (xcb_connection_has_error(m_connection)) m_framesInFlight = 0;
  if (m_dropPages && m_shmPixels) {
    madvise(m_shmPixels, m_shmBytes, MADV_REMOVE);
    m_dropPages = false;
  }
}

void X11ShmPath::put(WindowWidget& widget, std::vector<RECT> rects) {
  WindowRecord* rec = findWindow(widget.handle());
  if (!rec || !rec->surface || xcb_connection_has_error(m_connection)) return;
  // Qt made the native window anew (its top-level was recreated).
  if (const auto id = static_cast<std::uint32_t>(widget.internalWinId()); id && id != m_window) {
    xcb_free_gc(m_connection, m_gc);
    m_window = id;
    const std::uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  }
  const HBITMAP surface = rec->surface;
  const RECT all = surfaceBounds(surface);
  rects.erase(std::remove_if(rects.begin(), rects.end(),
                             [&](RECT& r) {
                               r = rectIntersect(r, all);
                               return rectIsEmpty(r);
                             }),
              rects.end());
  if (rects.empty()) return;
  const int width = all.right;
  long long pixels = 0;
  for (const RECT& r : rects) pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  // The shared image is laid out like the surface. Only the rows that
  // animate should take memory: once the server has read a large put (a
  // first show, an exposure, a resize), its pages are given back.
  const bool large = pixels * 4 > static_cast<long long>(width) * all.bottom;
  const bool shm = m_completionEvent >= 0 && ensureSegment(std::size_t(width) * all.bottom * 4);
  if (shm) {
    // The server may still be reading the last frame's rows from the segment.
    waitForSegment();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const RECT& r = rects[i];
      GdiCopySurfacePixels(surface, &r, m_shmPixels + std::size_t(r.top) * width + r.left, width);
      const bool last = i + 1 == rects.size();
      const xcb_void_cookie_t cookie = xcb_shm_put_image(
          m_connection, m_window, m_gc, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(all.bottom),
          static_cast<std::uint16_t>(r.left), static_cast<std::uint16_t>(r.top),
          static_cast<std::uint16_t>(r.right - r.left), static_cast<std::uint16_t>(r.bottom - r.top),
          static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top), 24, XCB_IMAGE_FORMAT_Z_PIXMAP,
          last ? 1 : 0, m_shmSeg, 0);
      if (last) m_lastPut = cookie.sequence;
    }
    m_framesInFlight = 1;
    if (large) m_dropPages = true;
  } else {
    // Through the connection itself, in bands that fit one request.
    for (const RECT& r : rects) {
      const int w = r.right - r.left;
      // Bands of at most a megabyte, so that the rows in between stay small.
      const std::size_t bandBytes = std::min<std::size_t>(m_maxRequestBytes - 64, std::size_t(1) << 20);
      const int bandRows = std::max(1, static_cast<int>(bandBytes / (std::size_t(w) * 4)));
      for (int top = r.top; top < r.bottom; top += bandRows) {
        const int rows = std::min(bandRows, static_cast<int>(r.bottom) - top);
        const std::size_t need = std::size_t(w) * rows;
        if (m_scratchPixels < need) {
          m_scratch = std::make_unique<std::uint32_t[]>(need);
          m_scratchPixels = need;
        }
        const RECT band{r.left, top, r.right, top + rows};
        GdiCopySurfacePixels(surface, &band, m_scratch.get(), w);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left),
                      static_cast<std::int16_t>(top), 0, 24, static_cast<std::uint32_t>(need * 4),
                      reinterpret_cast<const std::uint8_t*>(m_scratch.get()));
      }
    }
  }
  xcb_flush(m_connection);
  if (Diagnostics* d = Diagnostics::active()) d->framePresented(true, pixels);
  // A window may put nothing more for a long while: the pages of a large
  // put go back as soon as the server has read them.
  if (m_dropPages) waitForSegment();
}

void X11ShmPath::presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool) {
  // Qt may hold a move or resize of the window not yet sent: it goes first.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) xcb_flush(x11->connection());
  put(presenter.widget(), changes);
}

void X11ShmPath::paintEvent(Presenter& presenter, QPaintEvent& event) {
  PaintState& state = presenter.state();
  WindowWidget& widget = presenter.widget();
  const qreal ratio = widget.devicePixelRatioF();
  // An exposure is answered from the surface as it is. Any other paint Qt
  // asks for is the system's (first show, resize, an update of Qt's own):
  // it erases and repaints its area, as on Qt's path; what is pending (an
  // erasing invalidation of the window's own) is painted with it.
  const RECT asked = toDeviceRect(event.rect(), ratio);
  state.notePaintAsked(asked, !m_exposing);
  if (state.pendingWithin(deviceClientSize(&widget)) && !presenter.dispatchPaint()) return;
  std::vector<RECT> rects;
  for (const QRect& part : event.region()) rects.push_back(toDeviceRect(part, ratio));
  WindowRecord* rec = findWindow(widget.handle());
  if (rec && rec->surface) GdiTakeSurfaceChanges(rec->surface, &rects);
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) xcb_flush(x11->connection());
  put(widget, std::move(rects));
}

void X11ShmPath::refresh(Presenter& presenter, HBITMAP) {
  // This path never draws on memory other than the surface's own.
  presenter.repaintAllAsSystem();
}

}  // namespace user
