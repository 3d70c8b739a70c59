// The Qt side of a toolbar: a dock widget with a gripper at its leading end
// and buttons that lay themselves out in a row, a column or, while the bar
// floats, in as many rows as its width needs.
#pragma once

#include <QDockWidget>
#include <QLayout>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QToolButton;

namespace afx_detail {

enum class FlowMode { Row, Column, Wrap };

class ButtonFlowLayout : public QLayout {
 public:
  explicit ButtonFlowLayout(QWidget* parent);
  ~ButtonFlowLayout() override;

  void setMode(FlowMode mode);
  FlowMode mode() const { return m_mode; }

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(m_items.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return m_mode == FlowMode::Wrap && !m_dragHint.isValid(); }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  // The size of the buttons laid out in one row or one column.
  QSize lineSize(bool column) const;
  // While the floating bar is dragged: the size it reports to the frame's
  // layout, which makes room for it by that size on any side.
  void setDragHint(QSize hint);
  // A widget that takes `width` pixels at the leading end of the floating
  // bar's rows, beside all of them (none with null).
  void setLead(QWidget* lead, int width);
  int leadWidth() const { return m_lead ? m_leadWidth : 0; }

 private:
  // Places the items inside `rect` (or only measures, with apply false) and
  // returns the size they take.
  QSize arrange(const QRect& rect, bool apply) const;

  std::vector<QLayoutItem*> m_items;
  FlowMode m_mode = FlowMode::Row;
  QSize m_dragHint;
  QWidget* m_lead = nullptr;
  int m_leadWidth = 0;
};

// A separator that draws itself across the flow: a vertical line in a row,
// a horizontal one in a column or between wrapped rows' buttons.
class BarSeparator : public QWidget {
 public:
  explicit BarSeparator(QWidget* parent);
  void setVerticalLine(bool vertical);
  QSize sizeHint() const override;
  static QSize sizeFor(bool verticalLine) { return verticalLine ? QSize(8, 22) : QSize(23, 8); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_vertical = true;
};

// The dock widget's title bar: a gripper while docked, the bar's name while
// it floats. It leaves the mouse to the dock widget, which drags, floats and
// docks again on a double-click.
class BarGripper : public QWidget {
 public:
  explicit BarGripper(QDockWidget* dock);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Shows the close box while the bar floats, and only then.
  void followDock();
  // Floating windows are moved by the compositor, not placed by Qt (Wayland).
  static bool windowsMovedByCompositor();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool vertical() const;
  // A floating bar moved by the compositor (Wayland) rather than by Qt.
  bool movedByCompositor() const;
  QDockWidget* m_dock;
  QToolButton* m_close;
  // Where the button went down on such a bar, until it moves far enough to
  // be a drag (a second click is a double-click instead).
  std::optional<QPoint> m_pressAt;
};

// The dock widget of a toolbar: keeps its gripper, its buttons' flow and
// its size constraints in step with where it is docked.
class ToolDock : public QDockWidget {
 public:
  ToolDock(const QString& title, QWidget* parent);
  // Its size docked along a side: in a column on the left or right.
  QSize dockedSize(bool column) const;
  // Dragged with the mouse, from the press to the release.
  bool dragged() const { return m_dragged; }

  QWidget* buttonArea() const { return m_area; }
  ButtonFlowLayout* flow() const { return m_flow; }
  // Called whenever it docks somewhere else or floats.
  void follow(Qt::DockWidgetArea area);
  // What the close box of the floating bar's caption does, and what closing
  // its floating window by the window system does instead of closing it.
  void setCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
  void closeFromCaption() {
    if (m_onClose) m_onClose();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool event(QEvent* event) override;
  void followDrag();
  void keepKeyboardAway();
  bool dockEvent(QEvent* event);
  QWidget* m_area;
  ButtonFlowLayout* m_flow;
  // The gripper that docks a floating bar by drag and drop, where the
  // compositor moves it (see ToolBarDockDrag.h).
  QWidget* m_dropGrip;
  bool m_dragged = false;
  // Its size when it last floated, once it has floated; sizes count from
  // the shape it takes on floating.
  QSize m_floatingSize;
  bool m_floatShaped = false;
  std::function<void()> m_onClose;
};

}  // namespace afx_detail
