// Main windows around top-level windows, outer widgets for control bars, and
// the first size of a frame.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <algorithm>

#include "WindowRecord.h"
#include "WindowWidget.h"
#include "qvwidgets.h"

namespace user {

namespace {

// The main window of a frame: the desktop's close request becomes WM_CLOSE,
// whose default processing destroys the window (or not, as the frame says).
class FrameHost : public QMainWindow {
 public:
  explicit FrameHost(HWND wnd) : m_handle(wnd) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_CLOSE, 0, 0);
  }

  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    if (m_checkedFit) return;
    m_checkedFit = true;
    // The window manager's decorations are known only once the window is
    // shown: keep the whole frame inside the screen's available area, then
    // and whenever the window moves to another screen (whose scale and size
    // may differ).
    QTimer::singleShot(0, this, [this] { keepInsideScreen(); });
    if (QWindow* window = windowHandle())
      connect(window, &QWindow::screenChanged, this,
              [this] { QTimer::singleShot(0, this, [this] { keepInsideScreen(); }); });
  }

 private:
  void keepInsideScreen() {
    QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen()) return;
    const QRect avail = s->availableGeometry();
    const QRect outerRect = frameGeometry();
    const int w = width() - std::max(0, outerRect.width() - avail.width());
    const int h = height() - std::max(0, outerRect.height() - avail.height());
    if (w != width() || h != height()) resize(std::max(1, w), std::max(1, h));
  }

  HWND m_handle;
  bool m_checkedFit = false;
};

}  // namespace

QWidget* outerWidget(const WindowRecord& record) {
  if (record.outer) return record.outer.data();
  return record.widget.data();
}

}  // namespace user

using namespace user;

QWidget* QvClientWidget(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec ? rec->widget.data() : nullptr;
}

QMainWindow* QvFrameHost(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || rec->parent || !rec->widget) return nullptr;
  if (auto* host = qobject_cast<QMainWindow*>(rec->outer.data())) return host;
  auto* host = new FrameHost(wnd);
  // The bars' minimum sizes do not bound the window: on a screen smaller
  // than they are it still fits the screen and clips them.
  host->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  const QRect geometry = rec->widget->geometry();
  host->setWindowTitle(rec->widget->windowTitle());
  const bool placed = rec->widget->testAttribute(Qt::WA_Moved);
  host->setCentralWidget(rec->widget);
  // A window the window manager is to place keeps Qt from asking for a
  // position.
  if (placed)
    host->setGeometry(geometry);
  else
    host->resize(geometry.size());
  rec->outer = host;
  return host;
}

void QvSetOuterWidget(HWND wnd, QWidget* outer) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return;
  rec->outer = outer;
  if (rec->widget) {
    // The bar's own client never shows: it stays hidden and small.
    rec->widget->hide();
    rec->widget->resize(1, 1);
    ensureSurface(*rec);
  }
}

void QvFitFrameToClient(HWND wnd, int clientWidth, int clientHeight) {
  WindowRecord* rec = findWindow(wnd);
  auto* host = rec ? qobject_cast<QMainWindow*>(rec->outer.data()) : nullptr;
  if (!host || !rec->widget) return;
  QWidget* client = rec->widget;
  QSize limit(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (QScreen* s = host->screen() ? host->screen() : QGuiApplication::primaryScreen())
    limit = s->availableGeometry().size();
  // Qt sizes widgets in logical pixels: enough of them to cover the device
  // pixels asked for.
  const qreal ratio = client->devicePixelRatioF() > 0 ? client->devicePixelRatioF() : 1.0;
  const QSize logicalClient(qCeil(std::max(0, clientWidth) / ratio), qCeil(std::max(0, clientHeight) / ratio));
  // Lay the bars out at the current size, measure what they take around the
  // central widget, and grow by what the client lacks; twice, since a menu
  // bar may wrap at another width.
  for (int pass = 0; pass < 2; ++pass) {
    host->layout()->activate();
    const QSize around = host->size() - client->size();
    const QSize wanted = (logicalClient + around).boundedTo(limit);
    if (wanted == host->size()) break;
    host->resize(wanted);
  }
}
