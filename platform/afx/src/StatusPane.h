// A status-bar indicator pane: its text in a box whose four sides are
// whole device pixels at every scale. A style's frame drawn in logical
// pixels loses a side, or comes out one pixel thicker on some, where the
// ratio is fractional (1.25, 1.5).
#pragma once

#include <QLabel>

namespace afx_detail {

class StatusPane : public QLabel {
 public:
  explicit StatusPane(QWidget* parent);

  // The box's line width in device pixels: the ratio rounded, at least 1.
  static int borderPixels(qreal devicePixelRatio);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace afx_detail
