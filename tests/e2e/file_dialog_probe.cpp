// Starts the windowing host as the program does, opens the real file dialog
// and closes it again once its name field has been painted. Exit 0 when the
// dialog came up, painted and went; a crash inside Qt shows as the signal's
// status. It gives up after 15 s times QUORVANE_TEST_TIME_SCALE.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dialoghooks.h"
#include "winuser.h"

namespace {

// Notes a paint of a text field inside the modal dialog.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* edit = qobject_cast<QLineEdit*>(watched))
        if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isAncestorOf(edit)) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

int giveUpMs() {
  const char* value = std::getenv("QUORVANE_TEST_TIME_SCALE");
  char* end = nullptr;
  const double scale = value && *value ? std::strtod(value, &end) : 1.0;
  return static_cast<int>(15000 * (end && *end == '\0' && std::isfinite(scale) && scale > 0 ? scale : 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (!QvInitializeHost(argc, argv)) return 1;
  PaintWatch watch;
  qApp->installEventFilter(&watch);
  bool shown = false;
  QElapsedTimer clock;
  clock.start();
  const int limit = giveUpMs();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog && watch.painted)
      shown = true;
    else if (!dialog || clock.elapsed() < limit)
      return;
    poll.stop();
    if (dialog) dialog->close();
  });
  poll.start(20);
  QvFileDialogRequest request;
  request.title = u"열기";
  request.filter = u"모든 파일 (*.*)";
  QvGetFileName(request);
  qApp->removeEventFilter(&watch);
  QvShutdownHost();
  if (!shown)
    std::fprintf(stderr, "file_dialog_probe: gave up after %d ms waiting for the dialog's name field to paint\n",
                 limit);
  return shown ? 0 : 1;
}
