#include "StatusPane.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace afx_detail {

StatusPane::StatusPane(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::NoFrame);
  // Room for the box, which is drawn over the label's margin.
  setContentsMargins(1, 1, 1, 1);
  setAlignment(Qt::AlignCenter);
}

int StatusPane::borderPixels(qreal devicePixelRatio) { return std::max(1, qRound(devicePixelRatio)); }

void StatusPane::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  // Device pixels from here on: each side a whole number of them, so that
  // every side rounds to the same width wherever the pane falls.
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  const int w = qFloor(width() * ratio + 1e-6);
  const int h = qFloor(height() * ratio + 1e-6);
  const int b = borderPixels(ratio);
  if (w < 2 * b || h < 2 * b) return;
  // The colour of the sunken panel lines of the style's own frames.
  const QColor line = palette().color(QPalette::Window).darker(140).lighter(108);
  painter.fillRect(QRect(0, 0, w, b), line);
  painter.fillRect(QRect(0, h - b, w, b), line);
  painter.fillRect(QRect(0, b, b, h - 2 * b), line);
  painter.fillRect(QRect(w - b, b, b, h - 2 * b), line);
}

}  // namespace afx_detail
