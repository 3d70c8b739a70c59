/*
 * Lets a floating toolbar dock be dragged by its grip and dropped onto a side of the main window.
 * DockDragGrip starts a QDrag once a left-button press has moved the start distance. The drag
 * carries mime data naming the dock and shows an outline of it. DockDropTarget filters the frame's
 * drag events. It takes only drags that name its own dock while that dock floats, and shows a
 * rubber band where the dock would go. On a drop onto a side it unfloats the dock and adds it to
 * the frame there.
 */
#include "ToolBarDockDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRubberBand>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <unistd.h>

#include "ToolBarWidgets.h"

namespace afx_detail {

namespace {

const QString kDockDragType = QStringLiteral("application/x-quorvane-toolbar");

// The process id, a colon and the dock's address in hex, so a drag coming from another running
// copy of the program, whose dock may sit at the same address, does not match.
QByteArray dragName(const ToolDock* dock) {
  return QByteArray::number(static_cast<qint64>(getpid())) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(dock), 16);
}

}  // namespace

QPixmap dragOutline(QSize size, qreal ratio, QColor colour) {
  // Sized in device pixels with the ratio set, so it shows at the logical size; the 2-pixel pen on
  // a rectangle inset by 1 keeps each line wholly inside the pixmap.
  QPixmap outline(size * ratio);
  outline.setDevicePixelRatio(ratio);
  outline.fill(Qt::transparent);
  QPainter p(&outline);
  p.setPen(QPen(colour, 2));
  p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
  return outline;
}

QMimeData* dockDragData(const ToolDock* dock) {
  // Returned unowned; QDrag::setMimeData takes ownership.
  auto* data = new QMimeData;
  data->setData(kDockDragType, dragName(dock));
  return data;
}

bool isDockDragOf(const QMimeData* data, const ToolDock* dock) {
  // Null data, another format or another dock's name gives false.
  return data && data->hasFormat(kDockDragType) && data->data(kDockDragType) == dragName(dock);
}

// ---- DockDragGrip -------------------------------------------------------------------

DockDragGrip::DockDragGrip(ToolDock* dock, QWidget* parent) : QWidget(parent), m_dock(dock) {
  setCursor(Qt::SizeAllCursor);
}

void DockDragGrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOption opt;
  opt.initFrom(this);
  // The handle of a bar that runs across: its lines stand upright.
  opt.state |= QStyle::State_Horizontal;
  style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
}

void DockDragGrip::mousePressEvent(QMouseEvent* event) {
  // Only a left press is recorded; other buttons are ignored and go on to the parent.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_pressAt = event->position().toPoint();
  event->accept();
}

void DockDragGrip::mouseMoveEvent(QMouseEvent* event) {
  // No drag without a recorded press, or before the pointer has moved
  // QApplication::startDragDistance from it.
  if (!m_pressAt ||
      (event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
    event->ignore();
    return;
  }
  const QPoint pressAt = *m_pressAt;
  // Cleared before exec, which blocks until the drop, so one press starts at most one drag.
  m_pressAt.reset();
  event->accept();
  // An outline of the bar follows the pointer, held where it was pressed;
  // the bar itself stays where it floats until the drop docks it, so the
  // drag shows no second copy of it.
  auto* drag = new QDrag(this);
  drag->setMimeData(dockDragData(m_dock));
  drag->setPixmap(dragOutline(m_dock->size(), devicePixelRatioF(), palette().color(QPalette::WindowText)));
  // The press point in dock coordinates, so the outline stays under the pointer at the place where
  // the grip was taken.
  drag->setHotSpot(mapTo(m_dock, pressAt));
  drag->exec(Qt::MoveAction);
}

void DockDragGrip::mouseReleaseEvent(QMouseEvent* event) {
  // Clearing here keeps a later move with no press from starting a drag.
  m_pressAt.reset();
  event->ignore();
}

// ---- DockDropTarget -----------------------------------------------------------------

DockDropTarget::DockDropTarget(ToolDock* dock, QMainWindow* frame) : QObject(dock), m_dock(dock), m_frame(frame) {
  // Drops reach the frame wherever its children take none themselves.
  frame->setAcceptDrops(true);
  // The target is parented to the dock, so it is destroyed along with the dock.
  frame->installEventFilter(this);
}

// The frame's rectangle less a visible menu widget above and a visible status bar that is a direct
// child below: with the menu ending at y 20 and the status bar starting at 580, it spans 21 to
// 579.
QRect DockDropTarget::dockArea() const {
  QRect area = m_frame->rect();
  if (const QWidget* menu = m_frame->menuWidget(); menu && menu->isVisible())
    area.setTop(std::max(area.top(), menu->geometry().bottom() + 1));
  if (const QStatusBar* status = m_frame->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
      status && status->isVisible())
    area.setBottom(std::min(area.bottom(), status->geometry().top() - 1));
  return area;
}

Qt::DockWidgetArea DockDropTarget::sideAt(QPoint pos) const {
  const QRect area = dockArea();
  if (!area.contains(pos)) return Qt::NoDockWidgetArea;
  // A band along each side, the left and right ones first as in Qt's
  // layout, and only sides the bar may dock on.
  const struct {
    Qt::DockWidgetArea side;
    bool inBand;
  } bands[] = {
      {Qt::LeftDockWidgetArea, pos.x() < area.left() + kBand},
      {Qt::RightDockWidgetArea, pos.x() > area.right() - kBand},
      {Qt::TopDockWidgetArea, pos.y() < area.top() + kBand},
      {Qt::BottomDockWidgetArea, pos.y() > area.bottom() - kBand},
  };
  // Bands are tested in array order, so a corner lying in both the left and the top band goes to
  // the left.
  for (const auto& band : bands)
    if (band.inBand && m_dock->isAreaAllowed(band.side)) return band.side;
  return Qt::NoDockWidgetArea;
}

QRect DockDropTarget::placeOn(Qt::DockWidgetArea side) const {
  const QRect area = dockArea();
  const bool column = side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea;
  QSize docked = m_dock->dockedSize(column);
  // No longer than the side.
  if (column)
    docked.setHeight(std::min(docked.height(), area.height()));
  else
    docked.setWidth(std::min(docked.width(), area.width()));
  // Sits at the area's top-left, then moves to the bottom or right edge for those sides.
  QRect place(area.topLeft(), docked);
  if (side == Qt::BottomDockWidgetArea) place.moveBottom(area.bottom());
  if (side == Qt::RightDockWidgetArea) place.moveRight(area.right());
  return place;
}

void DockDropTarget::showOutline(Qt::DockWidgetArea side) {
  if (side == Qt::NoDockWidgetArea) {
    if (m_outline) m_outline->hide();
    return;
  }
  // Made once, as a child of the frame; raised so it draws over the docks.
  if (!m_outline) m_outline = new QRubberBand(QRubberBand::Rectangle, m_frame);
  m_outline->setGeometry(placeOn(side));
  m_outline->raise();
  m_outline->show();
}

bool DockDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_frame) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!m_dock->isFloating() || !isDockDragOf(drag->mimeData(), m_dock)) return false;
      const Qt::DockWidgetArea side = sideAt(drag->position().toPoint());
      showOutline(side);
      // The drag goes on over the rest of the frame, where a drop is refused.
      if (event->type() == QEvent::DragEnter || side != Qt::NoDockWidgetArea) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      // True keeps this dock's drag events from the frame's own handling.
      return true;
    }
    case QEvent::DragLeave:
      showOutline(Qt::NoDockWidgetArea);
      // False, so the frame still receives the leave.
      return false;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!isDockDragOf(drop->mimeData(), m_dock)) return false;
      showOutline(Qt::NoDockWidgetArea);
      const Qt::DockWidgetArea side = sideAt(drop->position().toPoint());
      // Refused outside every band, or when the dock has been docked since the drag began.
      if (side == Qt::NoDockWidgetArea || !m_dock->isFloating()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::MoveAction);
      drop->accept();
      m_dock->setFloating(false);
      m_frame->addDockWidget(side, m_dock);
      m_dock->follow(side);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace afx_detail
