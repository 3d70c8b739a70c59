// Message boxes on Qt's, with Korean button texts from Qt's translations.
#include <QMessageBox>
#include <QPushButton>

#include "WindowRecord.h"
#include "WindowWidget.h"
#include "dialoghooks.h"

using namespace user;

namespace {
QvMessageBoxHook& messageBoxHook() {
  static QvMessageBoxHook hook;
  return hook;
}
}  // namespace

QvMessageBoxHook QvSetMessageBoxHook(QvMessageBoxHook hook) {
  QvMessageBoxHook previous = std::move(messageBoxHook());
  messageBoxHook() = std::move(hook);
  return previous;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::u16string t = toU16(text);
  const std::u16string c = toU16(caption);
  if (messageBoxHook()) return messageBoxHook()({owner, t, c, type});
  if (!QvHostIsInitialized()) return 0;
  WindowRecord* rec = findWindow(owner);
  QWidget* parent = rec ? rec->widget.data() : nullptr;
  QMessageBox box(parent);
  box.setText(QString::fromUtf16(t.c_str(), static_cast<qsizetype>(t.size())));
  box.setWindowTitle(QString::fromUtf16(c.c_str(), static_cast<qsizetype>(c.size())));
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  if (type & MB_DEFBUTTON2) {
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.size() >= 2) box.setDefaultButton(qobject_cast<QPushButton*>(buttons[1]));
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
  }
}
