// While a toolbar is dragged over a side of its frame, the outline that the
// frame's layout shows where it would dock takes the bar's docked shape: a
// row as long as its buttons along the top or bottom, a column along the
// left or right, instead of the whole side.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QRubberBand;

namespace afx_detail {

class ToolDock;

class DockPreview : public QObject {
 public:
  explicit DockPreview(ToolDock* dock);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject* child);
  void reshape();

  ToolDock* m_dock;
  QPointer<QRubberBand> m_outline;
  QRect m_shown;  // the outline as last reshaped
};

}  // namespace afx_detail
