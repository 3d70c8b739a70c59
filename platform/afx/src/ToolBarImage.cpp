#include "ToolBarImage.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>
#include <algorithm>

namespace afx_detail {

int wholeImageFactor(qreal devicePixelRatio) { return std::max(1, qRound(devicePixelRatio)); }

QSize toolBarIconSize(const QSize& image, qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const int factor = wholeImageFactor(ratio);
  return QSize(qCeil(image.width() * factor / ratio - 1e-9), qCeil(image.height() * factor / ratio - 1e-9));
}

ToolBarImageEngine::ToolBarImageEngine(const QImage& image) : m_image(image.convertToFormat(QImage::Format_RGB32)) {
  // Format_RGB32 promises 0xFF in the top byte, and Qt copies it through.
  for (int y = 0; y < m_image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    for (int x = 0; x < m_image.width(); ++x) row[x] |= 0xFF000000u;
  }
}

QPixmap ToolBarImageEngine::scaled(int factor, QIcon::Mode mode) const {
  QPixmap pixmap = QPixmap::fromImage(
      m_image.scaled(m_image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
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
  return scaled(factor, mode);
}

QPixmap ToolBarImageEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
  (void)size;
  QPixmap pixmap = scaled(wholeImageFactor(scale), mode);
  pixmap.setDevicePixelRatio(scale > 0 ? scale : 1.0);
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
