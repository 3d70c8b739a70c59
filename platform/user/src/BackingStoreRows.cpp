#include "BackingStoreRows.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include "WindowWidget.h"
#include <algorithm>
#include <cmath>

namespace user {

namespace {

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

}  // namespace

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

void refreshSurface(HBITMAP surface, void* window) {
  WindowRecord* rec = findWindow(static_cast<HWND>(window));
  if (!rec || rec->surface != surface || !rec->widget) return;
  int w = 0, h = 0, stride = 0;
  // Not stale any more: this reaches the own memory without coming back.
  std::uint32_t* own = GdiBitmapPixels(surface, &w, &h, &stride);
  QImage* image = backingImage(*rec->widget);
  QPoint at;
  BackingRows rows;
  // The rows as they were drawn: the surface still has the size it had then
  // even when the widget has just been resized.
  if (image && hasOurLayout(*image) && deviceOffset(*rec->widget, &at))
    rows = rowsAt(*image, at, QSize(w, h));
  if (own && rows && rows.place == rec->presentedAt) {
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
  rec->presentedAt = BackingPlace{};
  const QSize size = deviceClientSize(rec->widget);
  rec->invalid = rectUnion(rec->invalid, RECT{0, 0, size.width(), size.height()});
  rec->erasePending = true;
  rec->widget->update();
}

}  // namespace user
