#include "ToolBarImage.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>
#include <algorithm>

namespace afx_detail {

QSize toolBarImageDeviceSize(const QSize& image, qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  return QSize(std::max(1, qRound(image.width() * ratio)), std::max(1, qRound(image.height() * ratio)));
}

QSize toolBarIconSize(const QSize& image, qreal devicePixelRatio) {
  (void)devicePixelRatio;
  return image;
}

// Qt's conversion from Format_RGB32 sets the top byte to 0xFF, so pixels of
// ours that leave it 0 come out opaque; an image with alpha of its own (the
// button face left clear) keeps it.
ToolBarImageEngine::ToolBarImageEngine(const QImage& image) : m_image(image.convertToFormat(QImage::Format_ARGB32)) {}

QPixmap ToolBarImageEngine::scaled(const QSize& deviceSize, QIcon::Mode mode) const {
  // The whole multiple that reaches the size; when it overshoots, a smooth
  // step down to the size, on premultiplied pixels so that the clear face
  // does not darken the picture's edges.
  const int factor = std::max({1, (deviceSize.width() + m_image.width() - 1) / m_image.width(),
                               (deviceSize.height() + m_image.height() - 1) / m_image.height()});
  QImage image = m_image.scaled(m_image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (image.size() != deviceSize)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPixmap pixmap = QPixmap::fromImage(image);
  if (mode == QIcon::Normal || mode == QIcon::Active) return pixmap;
  QStyleOption option;
  option.palette = QApplication::palette();
  return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
}

QPixmap ToolBarImageEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
  // The largest whole multiple that fits the device pixels asked for.
  int factor = 1;
  while (m_image.width() * (factor + 1) <= size.width() + 1 && m_image.height() * (factor + 1) <= size.height() + 1)
    ++factor;
  return scaled(m_image.size() * factor, mode);
}

QPixmap ToolBarImageEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
  (void)size;
  const qreal ratio = scale > 0 ? scale : 1.0;
  QPixmap pixmap = scaled(toolBarImageDeviceSize(m_image.size(), ratio), mode);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

void ToolBarImageEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QPixmap pixmap = scaledPixmap(rect.size(), mode, state, ratio);
  const QSizeF shown = QSizeF(pixmap.size()) / ratio;
  painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2),
                      pixmap);
}

QSize ToolBarImageEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return size; }

}  // namespace afx_detail
