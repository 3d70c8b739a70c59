// Message boxes on Qt's, with Korean button texts from Qt's translations.
#include <QMessageBox>

#include "MessageBoxLook.h"
#include "WindowRecord.h"
#include "WindowWidget.h"
#include "dialoghooks.h"
#include "hostwidget.h"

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
  setMessageBoxText(box, QString::fromUtf16(t.c_str(), static_cast<qsizetype>(t.size())));
  box.setWindowTitle(QString::fromUtf16(c.c_str(), static_cast<qsizetype>(c.size())));
  setUpMessageBox(box, type);
  switch (QvExecModal(box)) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
  }
}
