// Starts the windowing host as the program does, opens the real file dialog
// and closes it again after a moment. Exit 0 when the dialog came up and
// went; a crash inside Qt shows as the signal's status.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "dialoghooks.h"
#include "winuser.h"

int main(int argc, char** argv) {
  if (!QvInitializeHost(argc, argv)) return 1;
  bool shown = false;
  QTimer::singleShot(1500, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      shown = true;
      dialog->close();
    }
  });
  QvFileDialogRequest request;
  request.title = u"열기";
  request.filter = u"모든 파일 (*.*)";
  QvGetFileName(request);
  QvShutdownHost();
  if (!shown) std::fprintf(stderr, "file_dialog_probe: the dialog did not come up\n");
  return shown ? 0 : 1;
}
