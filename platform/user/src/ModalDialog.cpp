// Running a modal dialog, and the focus after it.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>

#include "hostwidget.h"

int QvExecModal(QDialog& dialog) {
  QPointer<QWidget> before = QApplication::focusWidget();
  if (before && before->window() == QApplication::activePopupWidget()) before = nullptr;
  QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const int result = dialog.exec();
  // The dialog may be gone now, and the window under it too.
  QWidget* back = before ? before.data() : owner.data();
  if (!back || !back->isVisible()) return result;
  // A Wayland compositor gives the keyboard back to the window under a
  // closed dialog itself, and takes a program's own request to activate a
  // window as that window wanting attention (sway marks it urgent): there
  // the focus widget is only set, and takes the keys once the window has
  // them again.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) back->window()->activateWindow();
  if (before && before->isEnabled()) before->setFocus(Qt::ActiveWindowFocusReason);
  return result;
}
