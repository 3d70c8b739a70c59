// A toolbar button's image on any screen: drawn at a whole multiple of its
// pixels with nearest-neighbour scaling, so it never blurs. The multiple is
// the device pixel ratio rounded (1 at 1.25, 2 at 1.5 and 2, 3 at 3).
#pragma once

#include <QIconEngine>
#include <QImage>

namespace afx_detail {

int wholeImageFactor(qreal devicePixelRatio);

// The logical icon size that shows `image` at its whole multiple at this
// ratio: Qt then hands the pixmap over without scaling it again.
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
  QPixmap scaled(int factor, QIcon::Mode mode) const;

  QImage m_image;
};

}  // namespace afx_detail
