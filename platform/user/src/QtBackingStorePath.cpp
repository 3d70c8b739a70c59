#include "QtBackingStorePath.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Diagnostics.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

namespace user {

namespace {

// Where a window's pixels sit in the image Qt's backing store presents. When
// that image has the surface's layout (32-bit 0x..RRGGBB, one pixel per
// device pixel), a paint draws the window straight into it and Qt only
// flushes: the program's own block transfer is the one full copy per frame.
struct BackingRows {
  std::uint32_t* pixels = nullptr;  // the widget's top-left device pixel
  int stride = 0;                   // pixels from one image row to the next
  BackingPlace place;
  // What this paint may change, in the widget's device pixels: Qt's clip for
  // it, which leaves out whatever covers the widget (its children).
  RECT clip{0, 0, 0, 0};
  bool oneRect = false;  // the clip is that one rectangle, not a bounding box
  // Rows at the same place hold what the last paint there left: the window
  // system keeps one image per window (X11). A Wayland client cycles
  // through buffers, and one at the same address may be a fresh one.
  bool lasting = false;
  explicit operator bool() const { return pixels != nullptr; }
};

QImage* backingImage(QWidget& widget) {
  QBackingStore* store = widget.backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// One 32-bit 0xAARRGGBB value per pixel. Our pixels go there with opaque
// alpha, which is the same pixel in each of these formats.
bool hasOurLayout(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32;
}

// Rows of the given device size at a device offset in the image; empty when
// they do not all lie inside it.
BackingRows rowsAt(QImage& image, QPoint at, QSize size) {
  if (size.isEmpty() || at.x() < 0 || at.y() < 0 || at.x() + size.width() > image.width() ||
      at.y() + size.height() > image.height() || image.bytesPerLine() % 4 != 0)
    return {};
  BackingRows rows;
  rows.stride = static_cast<int>(image.bytesPerLine() / 4);
  rows.pixels = reinterpret_cast<std::uint32_t*>(image.bits()) + static_cast<qsizetype>(at.y()) * rows.stride + at.x();
  rows.place = BackingPlace{image.constBits(), image.bytesPerLine(), image.size(), at, size};
  return rows;
}

// The widget's offset in device pixels, when it is a whole number.
bool deviceOffset(const QWidget& widget, QPoint* at) {
  const qreal ratio = widget.devicePixelRatioF();
  const QPointF p = QPointF(widget.mapTo(widget.window(), QPoint(0, 0))) * ratio;
  if (std::fabs(p.x() - std::round(p.x())) > 1e-6 || std::fabs(p.y() - std::round(p.y())) > 1e-6) return false;
  *at = QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
  return true;
}

// Inside a paint event: the rows to draw on when this paint goes to the
// screen's backing store (not to a grab) and the layout matches; empty
// otherwise. Only what lies inside Qt's clip may be written.
BackingRows paintTargetRows(QWidget& widget) {
  QImage* image = backingImage(widget);
  if (!image || !hasOurLayout(*image)) return {};
  const qreal ratio = widget.devicePixelRatioF();
  if (image->devicePixelRatio() != ratio) return {};
  // Qt points a widget's painter at the backing store only when it paints
  // for the screen (a grab paints into a pixmap), and the painter's device
  // transform says where the widget lies in it.
  QPainter probe(&widget);
  QPaintEngine* engine = probe.paintEngine();
  const bool forScreen = engine && engine->paintDevice() == image;
  // Qt's system clip, in the image's pixels, keeps a paint off the widget's
  // children; drawing straight into the image must keep to it too.
  const QRegion clip = forScreen ? engine->systemClip() : QRegion();
  const QTransform t = probe.deviceTransform();
  probe.end();
  QPoint at;
  if (!forScreen || clip.isEmpty() || t.type() > QTransform::TxScale || t.m11() != ratio ||
      t.m22() != ratio || !deviceOffset(widget, &at) || std::fabs(t.dx() - at.x()) > 1e-6 ||
      std::fabs(t.dy() - at.y()) > 1e-6)
    return {};
  BackingRows rows = rowsAt(*image, at, deviceClientSize(&widget));
  rows.lasting = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  const QRect c = clip.boundingRect().translated(-at);
  rows.clip = rectIntersect(RECT{c.left(), c.top(), c.left() + c.width(), c.top() + c.height()},
                            RECT{0, 0, rows.place.size.width(), rows.place.size.height()});
  rows.oneRect = clip.rectCount() == 1;
  return rows;
}

// Copies the region (logical) of the surface to where Qt presents from.
void presentSurface(WindowWidget& widget, const QRegion& region) {
  WindowRecord* rec = findWindow(widget.handle());
  if (!rec || !rec->surface) return;
  BITMAP size{};
  if (!GetObjectW(rec->surface, sizeof size, &size)) return;
  const RECT all{0, 0, size.bmWidth, size.bmHeight};
  const qreal ratio = widget.devicePixelRatioF();
  long long pixels = 0;
  const BackingRows rows = paintTargetRows(widget);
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
    QPainter painter(&widget);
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
void paintIntoBackingStore(Presenter& presenter, const BackingRows& rows) {
  PaintState& state = presenter.state();
  WindowRecord* rec = findWindow(presenter.widget().handle());
  ensureSurface(*rec);
  const HBITMAP surface = rec->surface;
  if (!surface) return;
  // The rows hold just what the last paint left there when it went to this
  // same place and nothing has drawn on the surface since.
  const bool stale = GdiIsSurfaceStale(surface);
  const bool unchanged = stale && rows.lasting && state.presentedAt == rows.place;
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
  bool alive = true;
  if (!rectIsEmpty(state.invalid)) alive = presenter.dispatchPaint();
  // The window may have gone, or been given a new surface, while it painted.
  GdiBindSurfaceMemory(surface, nullptr, 0);
  rec = alive ? findWindow(presenter.widget().handle()) : nullptr;
  if (!rec || rec->surface != surface) return;
  GdiMarkSurfaceStale(surface);
  state.presentedAt = rows.place;
  if (Diagnostics* d = Diagnostics::active())
    d->framePresented(false, static_cast<long long>(rows.clip.right - rows.clip.left) *
                                 (rows.clip.bottom - rows.clip.top));
}

}  // namespace

void QtBackingStorePath::paintEvent(Presenter& presenter, QPaintEvent& event) {
  PaintState& state = presenter.state();
  WindowWidget& widget = presenter.widget();
  const qreal ratio = widget.devicePixelRatioF();
  const RECT asked = toDeviceRect(event.rect(), ratio);
  state.notePaintAsked(asked);

  // A paint the system asked for draws straight into the backing store when
  // its clip is one rectangle holding all that is to be painted (what is
  // pending may reach past the client area, invalidated at an earlier size)
  // and nothing the surface changed outside it is still to be presented
  // (the own memory catches up from the backing store afterwards).
  const QSize client = deviceClientSize(&widget);
  const RECT pending = rectIntersect(state.invalid, RECT{0, 0, client.width(), client.height()});
  if (!rectIsEmpty(pending)) {
    WindowRecord* rec = findWindow(widget.handle());
    if (const BackingRows rows = paintTargetRows(widget);
        rows && rows.oneRect && rectContains(rows.clip, pending) &&
        !GdiSurfaceChangedOutside(rec->surface, &rows.clip)) {
      paintIntoBackingStore(presenter, rows);
      return;
    }
    if (!presenter.dispatchPaint()) return;
  }
  presentSurface(widget, event.region());

  // What the paint changed beyond the region goes with the next update.
  WindowRecord* rec = findWindow(widget.handle());
  std::vector<RECT> changes;
  if (!rec || !rec->surface || !GdiTakeSurfaceChanges(rec->surface, &changes)) return;
  for (const RECT& r : changes) {
    const QRegion rest = QRegion(toLogicalRect(r, ratio)) - event.region();
    if (rest.isEmpty()) continue;
    state.selfUpdate = rectUnion(state.selfUpdate, toDeviceRect(rest.boundingRect(), ratio));
    widget.update(rest);
  }
}

void QtBackingStorePath::presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool now) {
  PaintState& state = presenter.state();
  WindowWidget& widget = presenter.widget();
  const qreal ratio = widget.devicePixelRatioF();
  QRegion region;
  for (const RECT& r : changes) {
    state.selfUpdate = rectUnion(state.selfUpdate, r);
    region += toLogicalRect(r, ratio);
  }
  if (now)
    widget.repaint(region);
  else
    widget.update(region);
}

void QtBackingStorePath::refresh(Presenter& presenter, HBITMAP surface) {
  WindowWidget& widget = presenter.widget();
  int w = 0, h = 0, stride = 0;
  // Not stale any more: this reaches the own memory without coming back.
  std::uint32_t* own = GdiBitmapPixels(surface, &w, &h, &stride);
  QImage* image = backingImage(widget);
  QPoint at;
  BackingRows rows;
  // The rows as they were drawn: the surface still has the size it had then
  // even when the widget has just been resized.
  if (image && hasOurLayout(*image) && deviceOffset(widget, &at)) rows = rowsAt(*image, at, QSize(w, h));
  if (own && rows && rows.place == presenter.state().presentedAt) {
    // The rows carry opaque alpha, own memory none.
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* from = rows.pixels + static_cast<qsizetype>(y) * rows.stride;
      std::transform(from, from + w, own + static_cast<qsizetype>(y) * stride,
                     [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    }
    return;
  }
  // Qt has since replaced its image or moved the widget in it. What the own
  // memory holds may differ anywhere from what Qt shows: the repaint is one
  // the system asks for, presented whole.
  presenter.repaintAllAsSystem();
}

}  // namespace user
