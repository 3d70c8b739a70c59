// A toolbar button's image on any screen: as large, in device pixels, as
// the screen's ratio makes it, so that it keeps its proportion to the
// button at every scale. At a whole ratio it is its pixels enlarged that
// many times, without smoothing; at a fractional one (1.25, 1.5) it is
// enlarged by the next whole multiple and smoothed down to the size, so
// that every line of the picture keeps one width.
#pragma once

#include <QIconEngine>
#include <QImage>

namespace afx_detail {

// The image's size in device pixels at this ratio.
QSize toolBarImageDeviceSize(const QSize& image, qreal devicePixelRatio);

// The logical icon size for `image`: the image's own size, which the ratio
// turns into device pixels.
QSize toolBarIconSize(const QSize& image, qreal devicePixelRatio);

class ToolBarImageEngine : public QIconEngine {
 public:
  // The image's pixels are taken as opaque, whatever their top byte holds.
  explicit ToolBarImageEngine(const QImage& image);

  // `size` is in device pixels: the icon size times the ratio.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override { return new ToolBarImageEngine(m_image); }
  QString key() const override { return QStringLiteral("QuorvaneToolBarImage"); }

 private:
  QPixmap scaled(const QSize& deviceSize, QIcon::Mode mode) const;

  QImage m_image;
};

}  // namespace afx_detail
