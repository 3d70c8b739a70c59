#include "ToolBarWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "ToolBarDockDrag.h"
#include "ToolBarDragPreview.h"

namespace afx_detail {

namespace {
constexpr int kGripperThickness = 9;
constexpr int kBarMargin = 2;

ToolDock* dockOf(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* dock = dynamic_cast<ToolDock*>(w)) return dock;
  return nullptr;
}

// For assistive technologies the bar is a tool bar, docked or floating,
// whose children are its buttons and separators in their order, then the
// close box while it floats; the widgets that only lay them out do not
// show.
class ToolBarAccessible : public QAccessibleWidget {
 public:
  explicit ToolBarAccessible(ToolDock* dock) : QAccessibleWidget(dock, QAccessible::ToolBar) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return dock()->windowTitle();
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return static_cast<int>(items().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> all = items();
    if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QWidget*> all = items();
    const auto it = std::find(all.begin(), all.end(), child ? child->object() : nullptr);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }

 private:
  ToolDock* dock() const { return static_cast<ToolDock*>(widget()); }
  std::vector<QWidget*> items() const {
    std::vector<QWidget*> out;
    ButtonFlowLayout* flow = dock()->flow();
    for (int i = 0; i < flow->count(); ++i)
      if (QWidget* w = flow->itemAt(i)->widget()) out.push_back(w);
    if (auto* gripper = dynamic_cast<BarGripper*>(dock()->titleBarWidget()))
      for (QToolButton* box : gripper->findChildren<QToolButton*>())
        if (box->isVisibleTo(dock())) out.push_back(box);
    return out;
  }
};

// A button or separator of the bar: its parent is the tool bar.
class BarItemAccessible : public QAccessibleWidget {
 public:
  BarItemAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(dockOf(widget()->parentWidget()));
  }
  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty()) return widget()->toolTip();
    if (t == QAccessible::Help && own.isEmpty()) return widget()->toolTip();
    return own;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* button = qobject_cast<QToolButton*>(widget()); button && button->isCheckable()) {
      s.checkable = true;
      s.checked = button->isChecked();
    }
    return s;
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (qobject_cast<QToolButton*>(widget())) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    auto* button = qobject_cast<QToolButton*>(widget());
    if (button && name == pressAction()) {
      if (button->isEnabled()) button->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// While it lives, the one warning Qt gives when a window that takes no
// keyboard is asked to become active is left out; every other message goes
// where it went before.
class RefusedActivationQuiet {
 public:
  RefusedActivationQuiet() { s_previous = qInstallMessageHandler(&filter); }
  ~RefusedActivationQuiet() { qInstallMessageHandler(s_previous); }
  RefusedActivationQuiet(const RefusedActivationQuiet&) = delete;
  RefusedActivationQuiet& operator=(const RefusedActivationQuiet&) = delete;

 private:
  static void filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("requestActivate() called for")) &&
        text.contains(QLatin1String("Qt::WindowDoesNotAcceptFocus")))
      return;
    if (s_previous)
      s_previous(type, context, text);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
  static inline QtMessageHandler s_previous = nullptr;
};

QAccessibleInterface* barAccessible(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  if (auto* dock = dynamic_cast<ToolDock*>(w)) return new ToolBarAccessible(dock);
  if (!dockOf(w->parentWidget())) return nullptr;
  if (qobject_cast<QToolButton*>(w)) return new BarItemAccessible(w, QAccessible::Button);
  if (dynamic_cast<BarSeparator*>(w)) return new BarItemAccessible(w, QAccessible::Separator);
  return nullptr;
}

}  // namespace

// ---- ButtonFlowLayout -----------------------------------------------------------

ButtonFlowLayout::ButtonFlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
  setSpacing(0);
}

ButtonFlowLayout::~ButtonFlowLayout() {
  for (QLayoutItem* item : m_items) delete item;
}

void ButtonFlowLayout::setMode(FlowMode mode) {
  if (m_mode == mode) return;
  m_mode = mode;
  for (QLayoutItem* item : m_items)
    if (auto* sep = dynamic_cast<BarSeparator*>(item->widget())) sep->setVerticalLine(mode != FlowMode::Column);
  invalidate();
}

void ButtonFlowLayout::addItem(QLayoutItem* item) { m_items.push_back(item); }

QLayoutItem* ButtonFlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ButtonFlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
  m_items.erase(m_items.begin() + index);
  return item;
}

QSize ButtonFlowLayout::sizeHint() const {
  if (m_mode == FlowMode::Wrap && m_dragHint.isValid()) return m_dragHint;
  if (m_mode == FlowMode::Wrap) {
    // A floating bar starts as one row.
    QSize row = arrange(QRect(0, 0, 100000, 100000), false);
    return row;
  }
  return arrange(QRect(0, 0, 100000, 100000), false);
}

QSize ButtonFlowLayout::minimumSize() const {
  if (m_mode != FlowMode::Wrap) return sizeHint();
  if (m_dragHint.isValid()) return m_dragHint;
  // Floating: at least the widest single item.
  const QMargins m = contentsMargins();
  int w = 0;
  int h = 0;
  for (QLayoutItem* item : m_items) {
    w = std::max(w, item->sizeHint().width());
    h = std::max(h, item->sizeHint().height());
  }
  return QSize(w + m.left() + m.right() + leadWidth(), h + m.top() + m.bottom());
}

int ButtonFlowLayout::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 100000), false).height();
}

void ButtonFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  if (m_lead) m_lead->setGeometry(rect.x(), rect.y(), m_leadWidth, rect.height());
  arrange(rect, true);
}

void ButtonFlowLayout::setLead(QWidget* lead, int width) {
  if (m_lead == lead && m_leadWidth == width) return;
  m_lead = lead;
  m_leadWidth = lead ? width : 0;
  invalidate();
}

QSize ButtonFlowLayout::arrange(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  QRect inner = rect.marginsRemoved(m);
  inner.setLeft(inner.left() + leadWidth());
  int x = inner.x();
  int y = inner.y();
  int lineExtent = 0;  // height of the current row, or width of the column
  int right = inner.x();
  int bottom = inner.y();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    QLayoutItem* item = m_items[i];
    QSize s = item->sizeHint();
    const bool separator = dynamic_cast<BarSeparator*>(item->widget()) != nullptr;
    if (m_mode == FlowMode::Column) {
      if (separator) s = QSize(inner.width() > 0 ? std::max(s.width(), 1) : s.width(), s.height());
      if (apply) item->setGeometry(QRect(QPoint(x, y), s));
      y += s.height();
      lineExtent = std::max(lineExtent, s.width());
      right = std::max(right, x + s.width());
      bottom = std::max(bottom, y);
      continue;
    }
    if (m_mode == FlowMode::Wrap && separator) {
      auto* line = static_cast<BarSeparator*>(item->widget());
      s = BarSeparator::sizeFor(true);
      // Where the next button would not fit after it, the separator ends its
      // group's row and runs across the bar between that row and the next,
      // as wrapped bars show a group break; as the last item, or at the
      // start of the bar, it separates nothing.
      const int next = i + 1 < m_items.size() ? m_items[i + 1]->sizeHint().width() : 0;
      if (!next || x == inner.x()) {
        if (apply) item->setGeometry(QRect());
        continue;
      }
      if (x + s.width() + next > inner.right() + 1) {
        const int thickness = BarSeparator::sizeFor(false).height();
        y += lineExtent;
        if (apply) {
          line->setVerticalLine(false);
          item->setGeometry(QRect(inner.x(), y, std::max(0, inner.width()), thickness));
        }
        y += thickness;
        x = inner.x();
        lineExtent = 0;
        bottom = std::max(bottom, y);
        continue;
      }
      if (apply) line->setVerticalLine(true);
    } else if (m_mode == FlowMode::Wrap && x > inner.x() && x + s.width() > inner.right() + 1) {
      // The next row, within a group.
      y += lineExtent;
      x = inner.x();
      lineExtent = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width();
    lineExtent = std::max(lineExtent, s.height());
    right = std::max(right, x);
    bottom = std::max(bottom, y + lineExtent);
  }
  return QSize(right - inner.x() + m.left() + m.right() + leadWidth(), bottom - inner.y() + m.top() + m.bottom());
}

void ButtonFlowLayout::setDragHint(QSize hint) {
  if (m_dragHint == hint) return;
  m_dragHint = hint;
  invalidate();
}

QSize ButtonFlowLayout::lineSize(bool column) const {
  const QMargins m = contentsMargins();
  int along = 0;
  int across = 0;
  for (QLayoutItem* item : m_items) {
    // A separator draws its line across the line of buttons.
    const QSize s = dynamic_cast<BarSeparator*>(item->widget()) ? BarSeparator::sizeFor(!column) : item->sizeHint();
    along += column ? s.height() : s.width();
    across = std::max(across, column ? s.width() : s.height());
  }
  return column ? QSize(across + m.left() + m.right(), along + m.top() + m.bottom())
                : QSize(along + m.left() + m.right(), across + m.top() + m.bottom());
}

// ---- BarSeparator -----------------------------------------------------------------

BarSeparator::BarSeparator(QWidget* parent) : QWidget(parent) {}

void BarSeparator::setVerticalLine(bool vertical) {
  if (m_vertical == vertical) return;
  m_vertical = vertical;
  updateGeometry();
  update();
}

QSize BarSeparator::sizeHint() const { return sizeFor(m_vertical); }

void BarSeparator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOption opt;
  opt.initFrom(this);
  // The style draws a toolbar separator across the bar's orientation.
  if (m_vertical) opt.state |= QStyle::State_Horizontal;
  style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &opt, &p, this);
}

// ---- CaptionCloseBox ---------------------------------------------------------------

// The close box of the floating caption: a cross in the caption's text
// colour on the caption's colour, a shade lighter while the pointer is over
// it and darker while it is pressed, so that the cross always stands out
// (a style's own hover face is light, and the light cross would vanish).
class CaptionCloseBox : public QToolButton {
 public:
  explicit CaptionCloseBox(QWidget* parent) : QToolButton(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor face = palette().color(QPalette::Highlight);
    if (isDown())
      face = face.darker(135);
    else if (underMouse())
      face = face.lighter(125);
    p.fillRect(rect(), face);
    const qreal inset = std::max(3.0, width() / 4.0);
    const QRectF cross = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::HighlightedText), 1.5));
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
  }
  void enterEvent(QEnterEvent* event) override {
    QToolButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QToolButton::leaveEvent(event);
    update();
  }
};

// ---- BarGripper -------------------------------------------------------------------

BarGripper::BarGripper(QDockWidget* dock) : QWidget(dock), m_dock(dock), m_close(new CaptionCloseBox(this)) {
  m_close->setFocusPolicy(Qt::NoFocus);
  m_close->setAccessibleName(QCoreApplication::translate("QDockWidget", "Close"));
  m_close->setToolTip(m_close->accessibleName());
  m_close->hide();
  connect(m_close, &QToolButton::clicked, this, [this] {
    if (auto* tool = dynamic_cast<ToolDock*>(m_dock)) tool->closeFromCaption();
  });
}

void BarGripper::followDock() {
  m_close->setVisible(m_dock->isFloating());
  updateGeometry();
}

void BarGripper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int side = std::max(0, height() - 2);
  m_close->setGeometry(width() - side - 1, 1, side, side);
}

bool BarGripper::vertical() const { return m_dock->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar); }

QSize BarGripper::sizeHint() const {
  if (m_dock->isFloating()) {
    const int h = fontMetrics().height() + 4;
    return QSize(fontMetrics().horizontalAdvance(m_dock->windowTitle()) + 12 + h, h);
  }
  return vertical() ? QSize(kGripperThickness, 10) : QSize(10, kGripperThickness);
}

QSize BarGripper::minimumSizeHint() const {
  // While its bar is dragged the caption asks for no width, so that the
  // room made for the bar along a side is as wide as its column.
  auto* tool = dynamic_cast<ToolDock*>(m_dock);
  if (tool && tool->dragged() && m_dock->isFloating()) return QSize(0, sizeHint().height());
  return sizeHint();
}

void BarGripper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_dock->isFloating()) {
    // A small caption, as floating tool windows have.
    p.fillRect(rect(), palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(rect().adjusted(4, 0, -4 - height(), 0), Qt::AlignVCenter | Qt::AlignLeft, m_dock->windowTitle());
    return;
  }
  QStyleOption opt;
  opt.initFrom(this);
  // The handle's lines run along the bar: across a horizontal bar's gripper.
  if (vertical()) opt.state |= QStyle::State_Horizontal;
  style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
}

// Wayland lets no client place its own windows: a floating bar is moved by
// the compositor, once the pointer has moved far enough with the button down.
bool BarGripper::movedByCompositor() const { return m_dock->isFloating() && windowsMovedByCompositor(); }

bool BarGripper::windowsMovedByCompositor() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void BarGripper::mousePressEvent(QMouseEvent* event) {
  if (movedByCompositor() && event->button() == Qt::LeftButton) {
    m_pressAt = event->position().toPoint();
    event->accept();
    return;
  }
  event->ignore();
}

void BarGripper::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressAt && (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    m_pressAt.reset();
    if (QWindow* w = m_dock->windowHandle(); w && movedByCompositor()) w->startSystemMove();
    event->accept();
    return;
  }
  event->ignore();
}

void BarGripper::mouseReleaseEvent(QMouseEvent* event) {
  m_pressAt.reset();
  event->ignore();
}

void BarGripper::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's own double-click would not reach it here: docks again where it was.
  if (movedByCompositor() && event->button() == Qt::LeftButton) {
    m_pressAt.reset();
    m_dock->setFloating(false);
    event->accept();
    return;
  }
  event->ignore();
}

// ---- ToolDock ---------------------------------------------------------------------

ToolDock::ToolDock(const QString& title, QWidget* parent) : QDockWidget(title, parent) {
  static const bool accessible = (QAccessible::installFactory(&barAccessible), true);
  (void)accessible;
  new DockPreview(this);
  if (auto* frame = qobject_cast<QMainWindow*>(parent)) new DockDropTarget(this, frame);
  setObjectName(QStringLiteral("toolbar"));
  // The floating bar is shown without taking the keyboard from the frame.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setTitleBarWidget(new BarGripper(this));
  m_area = new QWidget(this);
  m_flow = new ButtonFlowLayout(m_area);
  m_dropGrip = new DockDragGrip(this, m_area);
  m_dropGrip->hide();
  setWidget(m_area);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
              QDockWidget::DockWidgetVerticalTitleBar);
  connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) { follow(area); });
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    // A bar dragged out is marked for X11 to leave unmanaged, and the mark
    // is taken off on the release by recreating the window. On Wayland the
    // mark means nothing, and the recreation hands the keyboard to the frame
    // and back, which compositors answer by flagging the frame as wanting
    // attention: the mark is dropped there without telling the window system.
    if (floating && BarGripper::windowsMovedByCompositor() && windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
      overrideWindowFlags(windowFlags() & ~Qt::X11BypassWindowManagerHint);
    follow(Qt::NoDockWidgetArea);
  });
}

void ToolDock::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  if (!isFloating()) return;
  if (!m_dragged && m_floatShaped) m_floatingSize = size();
  // A floating bar is as tall as its rows at the width the user gave it.
  QTimer::singleShot(0, this, [this] {
    if (!isFloating()) return;
    const int rows = m_flow->heightForWidth(m_area->width());
    if (rows != m_area->height()) resize(width(), height() - m_area->height() + rows);
  });
}

void ToolDock::closeEvent(QCloseEvent* event) {
  // Only a floating bar has a window to close (Qt's close of a window the
  // compositor closed is not marked spontaneous).
  if (!isFloating() || !m_onClose) {
    QDockWidget::closeEvent(event);
    return;
  }
  event->ignore();
  m_onClose();
}

void ToolDock::follow(Qt::DockWidgetArea area) {
  if (isFloating()) {
    m_flow->setMode(FlowMode::Wrap);
    setFeatures(features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    m_area->setMinimumSize(0, 0);
    m_area->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Where the compositor moves the floating bar by its title, the frame
    // cannot follow that move: a gripper of its own docks it by drag and
    // drop instead.
    const bool dropGrip = BarGripper::windowsMovedByCompositor();
    m_dropGrip->setVisible(dropGrip);
    m_flow->setLead(dropGrip ? m_dropGrip : nullptr, DockDragGrip::kWidth);
    // Floated other than by a drag (a double-click on its docked gripper,
    // the program), it takes the shape it last had floating. Dragged out of
    // a whole side, it floats as one row of its buttons; a shape the user
    // gave it while floating before is kept.
    const QSize oneRow = m_flow->lineSize(false) + QSize(m_flow->leadWidth(), 0);
    if (!m_dragged && m_floatingSize.isValid())
      resize(m_floatingSize);
    else if (m_area->width() > oneRow.width() || m_area->height() > oneRow.height() * 2)
      resize(size() - m_area->size() + oneRow);
    m_floatShaped = true;
  } else {
    m_floatShaped = false;
    m_dropGrip->hide();
    m_flow->setLead(nullptr, 0);
    if (area == Qt::NoDockWidgetArea) {
      auto* main = qobject_cast<QMainWindow*>(parentWidget());
      area = main ? main->dockWidgetArea(this) : Qt::TopDockWidgetArea;
    }
    const bool column = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    m_flow->setMode(column ? FlowMode::Column : FlowMode::Row);
    if (column)
      setFeatures(features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    else
      setFeatures(features() | QDockWidget::DockWidgetVerticalTitleBar);
    // Docked, the bar is exactly as thick as its buttons.
    const QSize hint = m_flow->sizeHint();
    if (column) {
      m_area->setFixedWidth(hint.width());
      m_area->setMinimumHeight(0);
      m_area->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
      m_area->setFixedHeight(hint.height());
      m_area->setMinimumWidth(0);
      m_area->setMaximumWidth(QWIDGETSIZE_MAX);
    }
  }
  followDrag();
  if (auto* gripper = dynamic_cast<BarGripper*>(titleBarWidget()))
    gripper->followDock();
  else if (QWidget* title = titleBarWidget())
    title->updateGeometry();
  m_flow->invalidate();
}

bool ToolDock::event(QEvent* event) {
  // The dock widget sets its window's flags afresh each time it floats or
  // is let go after a drag: its window never takes the keyboard, whatever
  // the window manager would give it on a show or a click, so that the
  // frame keeps its accelerators and its view the keys.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) keepKeyboardAway();
  // Where the window system gives the floating bar's window the keyboard
  // all the same (a Wayland compositor gives it to every window it maps or
  // that is clicked), the keys typed there are the frame's: they go to the
  // widget that has the frame's focus, its view, and through it to the
  // frame's accelerators.
  if (isWindow() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    if (QWidget* frame = parentWidget()) {
      QWidget* target = frame->focusWidget() ? frame->focusWidget() : frame;
      const std::unique_ptr<QEvent> copy(event->clone());
      QApplication::sendEvent(target, copy.get());
      event->setAccepted(copy->isAccepted());
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    // A drag that leaves the bar floating ends with the dock widget asking
    // for its window's activation, which that window refuses, with a
    // warning for every drag: the warning is not shown.
    const RefusedActivationQuiet quiet;
    return dockEvent(event);
  }
  return dockEvent(event);
}

bool ToolDock::dockEvent(QEvent* event) {
  // The dock widget drags itself on a press on its title; the size it gives
  // the frame's layout meanwhile is set before it acts on the press, and
  // given up before it docks on the release.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QWidget* title = titleBarWidget();
    m_dragged = event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && title &&
                title->geometry().contains(mouse->position().toPoint());
    followDrag();
  }
  return QDockWidget::event(event);
}

void ToolDock::keepKeyboardAway() {
  if (!isWindow()) return;
  const Qt::WindowFlags flags = windowFlags();
  if (!flags.testFlag(Qt::WindowDoesNotAcceptFocus)) overrideWindowFlags(flags | Qt::WindowDoesNotAcceptFocus);
  if (QWindow* w = windowHandle(); w && !w->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
    w->setFlags(w->flags() | Qt::WindowDoesNotAcceptFocus);
}

void ToolDock::followDrag() {
  QSize hint;
  if (m_dragged && isFloating()) {
    // The frame's layout gives a dragged dock widget the room its size hint
    // asks for, with its floating caption on top: as thick as the docked
    // bar is, a row's height along the top or bottom and a column's width
    // along the left or right.
    const QWidget* title = titleBarWidget();
    const int caption = title ? title->sizeHint().height() : 0;
    hint = QSize(dockedSize(true).width(), std::max(0, dockedSize(false).height() - caption));
  }
  m_flow->setDragHint(hint);
  m_area->updateGeometry();
  if (QWidget* title = titleBarWidget()) title->updateGeometry();
}

QSize ToolDock::dockedSize(bool column) const {
  // The gripper stands at the bar's leading end: across a row, above a column.
  const int grip = dynamic_cast<BarGripper*>(titleBarWidget()) ? kGripperThickness : 0;
  const QSize line = m_flow->lineSize(column);
  return column ? line + QSize(0, grip) : line + QSize(grip, 0);
}

}  // namespace afx_detail
