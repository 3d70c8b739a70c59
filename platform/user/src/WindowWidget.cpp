#include "WindowWidget.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "BackingStoreRows.h"
#include "Diagnostics.h"
#include "Keyboard.h"
#include "OpaqueImage.h"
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

  // What is pending may reach past the client area (invalidated at an
  // earlier size): only the part inside it is painted.
  const QSize client = deviceClientSize(this);
  const RECT pending = rectIntersect(rec->invalid, RECT{0, 0, client.width(), client.height()});
  if (const BackingRows rows = paintTargetRows(*this); rows && rectContains(rows.clip, pending)) {
    paintIntoBackingStore(rows);
    return;
  }

  if (!rectIsEmpty(rec->invalid)) {
    rec->painting = true;
    HWND handle = m_handle;
    dispatchFromHost(handle, WM_PAINT, 0, 0);
    rec = findWindow(handle);
    if (!rec) return;
    rec->painting = false;
  }

  int w = 0;
  int h = 0;
  int stride = 0;
  std::uint32_t* pixels = rec->surface ? GdiBitmapPixels(rec->surface, &w, &h, &stride) : nullptr;
  if (!pixels) return;
  const QRect source =
      QRect(asked.left, asked.top, asked.right - asked.left, asked.bottom - asked.top).intersected(QRect(0, 0, w, h));
  if (source.isEmpty()) return;
  QImage image = opaqueImage(pixels, stride, source);
  // Surface pixels are device pixels: at the screen's ratio they land 1:1.
  image.setDevicePixelRatio(ratio);
  QPainter painter(this);
  painter.drawImage(QPointF(source.left() / ratio, source.top() / ratio), image);
  if (Diagnostics* d = Diagnostics::active()) d->framePresented(true);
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
    int w = 0, h = 0, stride = 0;
    const std::uint32_t* own = GdiBitmapPixels(surface, &w, &h, &stride);
    if (!own || w != rows.place.size.width() || h != rows.place.size.height()) return;
    const RECT& c = rows.clip;
    // The rows take opaque alpha, as everything drawn on them does.
    for (int y = c.top; y < c.bottom; ++y) {
      const std::uint32_t* from = own + static_cast<qsizetype>(y) * stride + c.left;
      std::transform(from, from + (c.right - c.left), rows.pixels + static_cast<qsizetype>(y) * rows.stride + c.left,
                     [](std::uint32_t p) { return p | 0xFF000000u; });
    }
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
  if (Diagnostics* d = Diagnostics::active()) d->framePresented(false);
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
  noteKeyPress(vk, event->isAutoRepeat());
  const LPARAM flags = 1 | (event->isAutoRepeat() ? (1L << 30) : 0);
  // With Alt held the keys and their characters are the system's: the
  // window sees WM_SYSKEYDOWN and WM_SYSCHAR, never WM_CHAR, and Qt goes on
  // to offer the key to the widgets around this one (a frame's menu bar
  // takes Alt+letter as its mnemonic).
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  if (alt) event->ignore();
  if (vk) {
    MSG key{handle, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), flags, 0, {0, 0}};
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
  noteKeyRelease(vk);
  if (!vk || !findWindow(m_handle)) return;
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  MSG key{m_handle, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(1) | (3L << 30), 0, {0, 0}};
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
