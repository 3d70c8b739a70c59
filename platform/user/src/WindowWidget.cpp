#include "WindowWidget.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "BackingStoreRows.h"
#include "Diagnostics.h"
#include "Keyboard.h"
#include "WindowRecord.h"

namespace user {

WindowWidget::WindowWidget(HWND handle, QWidget* parent) : QWidget(parent), m_handle(handle) {
  // Every pixel comes from the window's surface: Qt must not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
  WindowRecord* rec = findWindow(m_handle);
  if (!rec) return;
  const qreal ratio = devicePixelRatioF();
  const RECT asked = toDeviceRect(event->rect(), ratio);
  // Exposure, resize and first show: the system asks, and such a paint
  // erases first. Our own invalidations have been noted in selfUpdate.
  if (!rectContains(rec->selfUpdate, asked)) {
    rec->invalid = rectUnion(rec->invalid, asked);
    rec->erasePending = true;
  }
  rec->selfUpdate = RECT{0, 0, 0, 0};

  // A paint the system asked for draws straight into the backing store when
  // its clip is one rectangle holding all that is to be painted (what is
  // pending may reach past the client area, invalidated at an earlier size)
  // and nothing the surface changed outside it is still to be presented
  // (the own memory catches up from the backing store afterwards).
  const QSize client = deviceClientSize(this);
  const RECT pending = rectIntersect(rec->invalid, RECT{0, 0, client.width(), client.height()});
  if (!rectIsEmpty(pending)) {
    if (const BackingRows rows = paintTargetRows(*this);
        rows && rows.oneRect && rectContains(rows.clip, pending) &&
        !GdiSurfaceChangedOutside(rec->surface, &rows.clip)) {
      paintIntoBackingStore(rows);
      return;
    }
    rec->painting = true;
    HWND handle = m_handle;
    dispatchFromHost(handle, WM_PAINT, 0, 0);
    rec = findWindow(handle);
    if (!rec) return;
    rec->painting = false;
  }
  presentSurface(event->region());

  // What the paint changed beyond the region goes with the next update.
  std::vector<RECT> changes;
  if (!rec->surface || !GdiTakeSurfaceChanges(rec->surface, &changes)) return;
  for (const RECT& r : changes) {
    const QRegion rest = QRegion(toLogicalRect(r, ratio)) - event->region();
    if (rest.isEmpty()) continue;
    rec->selfUpdate = rectUnion(rec->selfUpdate, toDeviceRect(rest.boundingRect(), ratio));
    update(rest);
  }
}

void WindowWidget::presentSurface(const QRegion& region) {
  WindowRecord* rec = findWindow(m_handle);
  if (!rec || !rec->surface) return;
  BITMAP size{};
  if (!GetObjectW(rec->surface, sizeof size, &size)) return;
  const RECT all{0, 0, size.bmWidth, size.bmHeight};
  const qreal ratio = devicePixelRatioF();
  long long pixels = 0;
  const BackingRows rows = paintTargetRows(*this);
  if (rows && rows.place.size == QSize(size.bmWidth, size.bmHeight)) {
    // Into the backing store's rows, inside Qt's clip for this paint.
    for (const QRect& part : region) {
      const RECT r = rectIntersect(rectIntersect(toDeviceRect(part, ratio), all), rows.clip);
      if (rectIsEmpty(r)) continue;
      GdiCopySurfacePixels(rec->surface, &r, rows.pixels + static_cast<qsizetype>(r.top) * rows.stride + r.left,
                           rows.stride);
      pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
  } else {
    // A grab, or a backing store of another layout: through Qt's painter.
    QPainter painter(this);
    for (const QRect& part : region) {
      const RECT r = rectIntersect(toDeviceRect(part, ratio), all);
      if (rectIsEmpty(r)) continue;
      QImage image(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32);
      GdiCopySurfacePixels(rec->surface, &r, reinterpret_cast<std::uint32_t*>(image.bits()),
                           static_cast<int>(image.bytesPerLine() / 4));
      // Surface pixels are device pixels: at the screen's ratio they land 1:1.
      image.setDevicePixelRatio(ratio);
      painter.drawImage(QPointF(r.left / ratio, r.top / ratio), image);
      pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
  }
  if (Diagnostics* d = Diagnostics::active()) d->framePresented(true, pixels);
}

void WindowWidget::paintSoon() {
  WindowRecord* rec = findWindow(m_handle);
  if (!rec || rec->paintPosted) return;
  rec->paintPosted = true;
  QMetaObject::invokeMethod(this, [this] { paintPending(false); }, Qt::QueuedConnection);
}

void WindowWidget::paintPending(bool presentNow) {
  HWND handle = m_handle;
  WindowRecord* rec = findWindow(handle);
  if (!rec) return;
  rec->paintPosted = false;
  if (rectIsEmpty(rec->invalid)) return;
  const QWindow* top = window()->windowHandle();
  if (!isVisible() || !top || !top->isExposed() || rec->erasePending) {
    // Nothing is shown: Qt paints once there is something to show. A paint
    // that erases first (as after a resize) rewrites all of its area: it
    // goes with Qt's paint, straight into the backing store where it can.
    rec->selfUpdate = rectUnion(rec->selfUpdate, rec->invalid);
    const QRect area = toLogicalRect(rec->invalid, devicePixelRatioF());
    if (presentNow && isVisible())
      repaint(area);
    else
      update(area);
    return;
  }
  ensureSurface(*rec);
  rec->painting = true;
  dispatchFromHost(handle, WM_PAINT, 0, 0);
  rec = findWindow(handle);
  if (!rec) return;
  rec->painting = false;
  presentChanges(presentNow);
}

void WindowWidget::presentChanges(bool now) {
  WindowRecord* rec = findWindow(m_handle);
  std::vector<RECT> changes;
  if (!rec || !rec->surface || !GdiTakeSurfaceChanges(rec->surface, &changes) || changes.empty()) return;
  const qreal ratio = devicePixelRatioF();
  QRegion region;
  for (const RECT& r : changes) {
    rec->selfUpdate = rectUnion(rec->selfUpdate, r);
    region += toLogicalRect(r, ratio);
  }
  if (now)
    repaint(region);
  else
    update(region);
}

// The window paints straight into the backing store's rows, and Qt flushes
// them as they are; what it paints lies within Qt's clip for this paint.
// Qt keeps what a widget last painted there, so when the surface's own
// memory is behind (the last paint went there too) the rows already hold the
// window's latest pixels. Otherwise the own memory is copied in first, as
// far as the clip goes: whatever changed in it since it was last presented
// has been asked to be presented again, so it lies inside. Afterwards the
// own memory is behind again, and catches up only if something reads or
// draws on the surface outside a paint. Fills then also leave out what they
// know the rows already hold from the last paint (a background, mostly).
void WindowWidget::paintIntoBackingStore(const BackingRows& rows) {
  HWND handle = m_handle;
  WindowRecord* rec = findWindow(handle);
  ensureSurface(*rec);
  const HBITMAP surface = rec->surface;
  if (!surface) return;
  // The rows hold just what the last paint left there when it went to this
  // same place and nothing has drawn on the surface since.
  const bool stale = GdiIsSurfaceStale(surface);
  const bool unchanged = stale && rows.lasting && rec->presentedAt == rows.place;
  if (!stale) {
    BITMAP size{};
    if (!GetObjectW(surface, sizeof size, &size) || size.bmWidth != rows.place.size.width() ||
        size.bmHeight != rows.place.size.height())
      return;
    const RECT& c = rows.clip;
    if (!rectIsEmpty(c))
      GdiCopySurfacePixels(surface, &c, rows.pixels + static_cast<qsizetype>(c.top) * rows.stride + c.left,
                           rows.stride);
    // Whatever the surface had changed lies inside the clip, now copied.
    std::vector<RECT> copied;
    GdiTakeSurfaceChanges(surface, &copied);
  }
  GdiBindSurfaceMemory(surface, rows.pixels, rows.stride, unchanged ? TRUE : FALSE);
  if (!rectIsEmpty(rec->invalid)) {
    rec->painting = true;
    dispatchFromHost(handle, WM_PAINT, 0, 0);
    rec = findWindow(handle);
    if (rec) rec->painting = false;
  }
  // The window may have gone, or been given a new surface, while it painted.
  GdiBindSurfaceMemory(surface, nullptr, 0);
  if (!rec || rec->surface != surface) return;
  GdiMarkSurfaceStale(surface);
  rec->presentedAt = rows.place;
  if (Diagnostics* d = Diagnostics::active())
    d->framePresented(false, static_cast<long long>(rows.clip.right - rows.clip.left) *
                                 (rows.clip.bottom - rows.clip.top));
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  WindowRecord* rec = findWindow(m_handle);
  if (!rec) return;
  ensureSurface(*rec);
  // Qt repaints a resized widget whole, and that paint is the system's: it
  // erases first even when it merges into an invalidation of our own that
  // asked for no erase (and so would pass for ours in paintEvent).
  const QSize size = deviceClientSize(this);
  rec->invalid = rectUnion(rec->invalid, RECT{0, 0, size.width(), size.height()});
  rec->erasePending = true;
  dispatchFromHost(m_handle, WM_SIZE, 0,
                   static_cast<LPARAM>(MAKELONG(static_cast<WORD>(size.width()), static_cast<WORD>(size.height()))));
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  HWND handle = m_handle;
  if (!findWindow(handle)) return;
  const int vk = virtualKeyFromQt(*event);
  const LPARAM flags = 1 | (event->isAutoRepeat() ? (1L << 30) : 0);
  // With Alt held the keys and their characters are the system's: the
  // window sees WM_SYSKEYDOWN and WM_SYSCHAR, never WM_CHAR, and Qt goes on
  // to offer the key to the widgets around this one (a frame's menu bar
  // takes Alt+letter as its mnemonic).
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  if (alt) event->ignore();
  if (vk) {
    // F10 is a system key too: its default processing selects the menu bar.
    const bool system = alt || vk == VK_F10;
    MSG key{handle, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), flags, 0, {0, 0}};
    if (filterInput(key)) return;  // an accelerator took it: no characters follow
    dispatchFromHost(handle, key.message, key.wParam, key.lParam);
  }
  const UINT charMessage = alt ? WM_SYSCHAR : WM_CHAR;
  const QString text = event->text();
  for (QChar c : text) {
    if (!findWindow(handle)) return;
    MSG ch{handle, charMessage, static_cast<WPARAM>(c.unicode()), flags | (alt ? (1L << 29) : 0), 0, {0, 0}};
    if (filterInput(ch)) continue;
    dispatchFromHost(handle, ch.message, ch.wParam, ch.lParam);
  }
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
  const int vk = virtualKeyFromQt(*event);
  if (!vk || !findWindow(m_handle)) return;
  const bool system = event->modifiers().testFlag(Qt::AltModifier) || vk == VK_F10;
  MSG key{m_handle, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(1) | (3L << 30), 0, {0, 0}};
  if (filterInput(key)) return;
  dispatchFromHost(m_handle, key.message, key.wParam, key.lParam);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides: WM_CLOSE's default processing destroys it.
  event->ignore();
  if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_CLOSE, 0, 0);
}

void WindowWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_SETFOCUS, 0, 0);
}

void WindowWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_KILLFOCUS, 0, 0);
}

}  // namespace user
