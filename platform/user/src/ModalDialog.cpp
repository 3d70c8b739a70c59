// Running a modal dialog, and the focus after it.
#include <QApplication>
#include <QDialog>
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
  back->window()->activateWindow();
  if (before && before->isEnabled()) before->setFocus(Qt::ActiveWindowFocusReason);
  return result;
}
