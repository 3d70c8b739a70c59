// Closing the program on SIGTERM, SIGINT, SIGHUP: the way Exit does it, by
// sending WM_CLOSE to the main window, so that documents and settings are
// saved by the ordinary path and the exit status is the loop's (0).
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "AfxApp.h"
#include "DialogHost.h"

namespace afx_detail {

void closeOnQuitSignal(int signal) {
  // A menu or dialog runs a loop of its own inside some handler; the main
  // window may only go once control is back in the main loop, so end those
  // first and try again shortly.
  QWidget* popup = QApplication::activePopupWidget();
  QWidget* modal = QApplication::activeModalWidget();
  if (popup || modal || runningModalDialogs() > 0) {
    if (popup) popup->close();
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else if (modal)
      modal->close();
    QTimer::singleShot(20, [signal] { closeOnQuitSignal(signal); });
    return;
  }
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) {
    PostQuitMessage(0);
    return;
  }
  main->SendMessage(WM_CLOSE);
  // The window may refuse to close; then a later signal asks again.
  if (AfxGetMainWnd()) QvQuitSignalHandled();
}

}  // namespace afx_detail
