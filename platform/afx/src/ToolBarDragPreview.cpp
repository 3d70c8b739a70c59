#include "ToolBarDragPreview.h"

#include <QChildEvent>
#include <QEvent>
#include <QRubberBand>
#include <algorithm>

#include "ToolBarWidgets.h"

namespace afx_detail {

DockPreview::DockPreview(ToolDock* dock) : QObject(dock), m_dock(dock) {
  // The main window's layout shows the place a dragged dock widget would
  // take with a rubber band of its own, made when first needed.
  QWidget* frame = dock->parentWidget();
  if (!frame) return;
  frame->installEventFilter(this);
  for (QObject* child : frame->children()) watch(child);
}

void DockPreview::watch(QObject* child) {
  auto* band = qobject_cast<QRubberBand*>(child);
  if (!band || band == m_outline || band->parent() != m_dock->parentWidget()) return;
  m_outline = band;
  band->installEventFilter(this);
}

bool DockPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_dock->parentWidget()) {
    if (event->type() == QEvent::ChildPolished) watch(static_cast<QChildEvent*>(event)->child());
    return false;
  }
  if (watched == m_outline && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Show))
    reshape();
  return false;
}

void DockPreview::reshape() {
  QRubberBand* band = m_outline;
  // Only the bar being dragged (it floats and has the mouse), and only the
  // place the layout gave the outline, not the shape set here.
  if (!band || !m_dock->isFloating() || QWidget::mouseGrabber() != m_dock) return;
  const QRect gap = band->geometry();
  if (gap == m_shown || gap.isEmpty()) return;
  const QWidget* frame = m_dock->parentWidget();
  // The gap along the top or bottom spans the frame's width; one on the
  // left or right lies between them.
  const bool row = gap.left() <= 0 && gap.right() >= frame->width() - 1;
  QSize docked = m_dock->dockedSize(!row);
  // No longer than the side.
  if (row)
    docked.setWidth(std::min(docked.width(), gap.width()));
  else
    docked.setHeight(std::min(docked.height(), gap.height()));
  QRect shape(gap.topLeft(), docked);
  // Against the frame's edge, where the docked bar will lie.
  if (row && gap.center().y() > frame->height() / 2) shape.moveBottom(gap.bottom());
  if (!row && gap.center().x() > frame->width() / 2) shape.moveRight(gap.right());
  m_shown = shape;
  band->setGeometry(shape);
}

}  // namespace afx_detail
