// Docking a floating toolbar by drag and drop, for Wayland. There a client
// never learns where its windows are, and while the compositor moves a
// window it keeps the pointer to itself, so the frame cannot follow a bar
// moved by its title as it does on X11. Instead the floating bar carries a
// gripper at its leading end whose drag is a drag and drop: the drag shows
// the bar's picture under the pointer, and the frame, which the compositor
// tells where the drag is in the frame's own coordinates, outlines the side
// the bar would dock on and docks it there on the drop.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

class QMainWindow;
class QMimeData;
class QRubberBand;

namespace afx_detail {

class ToolDock;

// What a drag of the floating bar carries: the bar, named so that only its
// own frame in its own process takes it.
QMimeData* dockDragData(const ToolDock* dock);
bool isDockDragOf(const QMimeData* data, const ToolDock* dock);
// What follows the pointer during the drag: a bar's outline, clear inside.
QPixmap dragOutline(QSize size, qreal ratio, QColor colour);

// The gripper of a floating bar: starts the drag.
class DockDragGrip : public QWidget {
 public:
  DockDragGrip(ToolDock* dock, QWidget* parent);
  static constexpr int kWidth = 9;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ToolDock* m_dock;
  std::optional<QPoint> m_pressAt;
};

// The frame's side of the drag: the outline while the drag is over a side
// the bar may dock on, the docking on the drop.
class DockDropTarget : public QObject {
 public:
  DockDropTarget(ToolDock* dock, QMainWindow* frame);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // How deep the band along each side is in which a drop docks there: as
  // deep as Qt's layout makes an empty side's drop area.
  static constexpr int kBand = 80;
  // The side a drop at `pos` (frame coordinates) docks the bar on, or none.
  Qt::DockWidgetArea sideAt(QPoint pos) const;
  // Where the bar would lie docked on `side`, in frame coordinates.
  QRect placeOn(Qt::DockWidgetArea side) const;
  const QRubberBand* outline() const { return m_outline; }

 private:
  // The part of the frame between its menu bar and its status bar, where
  // the dock areas and the view lie.
  QRect dockArea() const;
  void showOutline(Qt::DockWidgetArea side);

  ToolDock* m_dock;
  QMainWindow* m_frame;
  QPointer<QRubberBand> m_outline;
};

}  // namespace afx_detail
