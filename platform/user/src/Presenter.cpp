#include "Presenter.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPaintEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Diagnostics.h"
#include "QtBackingStorePath.h"
#include "WindowRecord.h"
#include "WindowWidget.h"
#include "WaylandSubsurfacePath.h"
#include "X11ShmPath.h"

namespace user {

void PaintState::notePaintAsked(const RECT& asked, bool systemErases) {
  if (systemErases && !rectContains(selfUpdate, asked)) {
    invalid = rectUnion(invalid, asked);
    erasePending = true;
  }
  selfUpdate = RECT{0, 0, 0, 0};
}

bool PaintState::pendingWithin(QSize client) const {
  return !rectIsEmpty(rectIntersect(invalid, RECT{0, 0, client.width(), client.height()}));
}

Presenter::Presenter(WindowWidget& widget) : m_widget(widget) {}

Presenter::~Presenter() = default;

namespace {
bool onlyQtsPath() {
  const char* only = std::getenv("QUORVANE_PRESENT");
  return only && std::strcmp(only, "qt") == 0;
}
}  // namespace

bool Presenter::wantsNativeWindow(const QWidget* parent) {
  return parent && !onlyQtsPath() && QGuiApplication::platformName() == QLatin1String("xcb");
}

bool Presenter::paintsOnScreen() const { return m_widget.testAttribute(Qt::WA_PaintOnScreen); }

PresentPath& Presenter::path() {
  if (m_chosen) return *m_path;
  m_chosen = true;
  if (m_widget.testAttribute(Qt::WA_NativeWindow)) m_path = X11ShmPath::create(m_widget);
  if (m_child && !onlyQtsPath() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    m_path = WaylandSubsurfacePath::create(m_widget);
  if (!m_path) {
    // Qt paints the widget again, native window or not.
    m_widget.setAttribute(Qt::WA_PaintOnScreen, false);
    m_path = std::make_unique<QtBackingStorePath>();
  }
  if (Diagnostics::active() && m_widget.parentWidget())
    std::fprintf(stderr, "quorvane diagnostics: a %dx%d child window presents through %s\n", m_widget.width(),
                 m_widget.height(), m_path->name());
  return *m_path;
}

Presenter* presenterOf(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec && rec->widget ? &rec->widget->presenter() : nullptr;
}

const std::uint32_t* lastPresentedPixels(HWND wnd, int* width, int* height) {
  Presenter* presenter = presenterOf(wnd);
  const PresentPath* path = presenter ? presenter->chosenPath() : nullptr;
  return path ? path->lastPresented(width, height) : nullptr;
}

void Presenter::invalidate(const RECT& area, bool erase) {
  m_state.invalid = rectUnion(m_state.invalid, area);
  if (erase) m_state.erasePending = true;
  paintSoon();
}

void Presenter::validate(const RECT* area) {
  // The pending area is kept as one bounding box, so validating a part of
  // it validates it all only when the part covers it.
  if (!area || rectContains(*area, m_state.invalid)) {
    m_state.invalid = RECT{0, 0, 0, 0};
    m_state.erasePending = false;
  }
}

RECT Presenter::takePending(const RECT& client, bool* erase) {
  const RECT area = rectIntersect(m_state.invalid, client);
  *erase = m_state.erasePending;
  m_state.invalid = RECT{0, 0, 0, 0};
  m_state.erasePending = false;
  return area;
}

void Presenter::drewOnItsOwn() { presentChanges(false); }

void Presenter::paintSoon() {
  if (m_state.paintPosted) return;
  m_state.paintPosted = true;
  QMetaObject::invokeMethod(&m_widget, [this] { paintPending(false); }, Qt::QueuedConnection);
}

void Presenter::paintPending(bool presentNow) {
  WindowRecord* rec = findWindow(m_widget.handle());
  if (!rec) return;
  m_state.paintPosted = false;
  if (rectIsEmpty(m_state.invalid)) return;
  const QWindow* top = m_widget.window()->windowHandle();
  if (!m_widget.isVisible() || !top || !top->isExposed() || m_state.erasePending) {
    // Nothing is shown: Qt paints once there is something to show. A paint
    // that erases first (as after a resize) rewrites all of its area: it
    // goes with Qt's paint, straight into the window system's buffer where
    // it can.
    m_state.selfUpdate = rectUnion(m_state.selfUpdate, m_state.invalid);
    const QRect area = toLogicalRect(m_state.invalid, m_widget.devicePixelRatioF());
    if (presentNow && m_widget.isVisible())
      m_widget.repaint(area);
    else
      m_widget.update(area);
    return;
  }
  ensureSurface(*rec);
  if (!dispatchPaint()) return;
  presentChanges(presentNow);
}

bool Presenter::dispatchPaint() {
  const HWND handle = m_widget.handle();
  m_state.painting = true;
  dispatchFromHost(handle, WM_PAINT, 0, 0);
  // The window may be gone; its widget (and so this presenter) lives on
  // until Qt deletes it later.
  m_state.painting = false;
  return findWindow(handle) != nullptr;
}

void Presenter::presentChanges(bool now) {
  WindowRecord* rec = findWindow(m_widget.handle());
  std::vector<RECT> changes;
  if (!rec || !rec->surface || !GdiTakeSurfaceChanges(rec->surface, &changes) || changes.empty()) return;
  path().presentChanges(*this, changes, now);
}

void Presenter::paintEvent(QPaintEvent& event) {
  if (!findWindow(m_widget.handle())) return;
  path().paintEvent(*this, event);
}

void Presenter::resized(QSize size) {
  // Qt repaints a resized widget whole, and that paint is the system's: it
  // erases first even when it merges into an invalidation of our own that
  // asked for no erase (and so would pass for ours in the paint event).
  m_state.invalid = rectUnion(m_state.invalid, RECT{0, 0, size.width(), size.height()});
  m_state.erasePending = true;
}

void Presenter::repaintAllAsSystem() {
  m_state.presentedAt = BackingPlace{};
  const QSize size = deviceClientSize(&m_widget);
  m_state.invalid = rectUnion(m_state.invalid, RECT{0, 0, size.width(), size.height()});
  m_state.erasePending = true;
  m_widget.update();
}

void Presenter::refreshSurface(HBITMAP surface, void* window) {
  WindowRecord* rec = findWindow(static_cast<HWND>(window));
  if (!rec || rec->surface != surface || !rec->widget) return;
  Presenter& presenter = rec->widget->presenter();
  presenter.path().refresh(presenter, surface);
}

}  // namespace user
