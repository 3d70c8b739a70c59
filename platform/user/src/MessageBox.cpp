// Message boxes on Qt's, with Korean button texts from Qt's translations.
#include <QApplication>
#include <QMessageBox>

#include "MessageBoxLook.h"
#include "WindowRecord.h"
#include "WindowWidget.h"
#include "dialoghooks.h"
#include "hostwidget.h"
#include "resimages.h"
#include "resources.h"

using namespace user;

namespace {
QvMessageBoxHook& messageBoxHook() {
  static QvMessageBoxHook hook;
  return hook;
}

// The program's icon: the first icon group of its resources, every image.
QIcon programIcon() {
  QIcon icon;
  HMODULE program = ResProgramModule();
  if (!program) return icon;
  for (const ResEntryInfo& entry : ResEnumerate(program)) {
    if (entry.typeId != 14 || !entry.typeName.empty()) continue;  // RT_GROUP_ICON
    const LPCWSTR name = entry.nameText.empty() ? MAKEINTRESOURCEW(entry.nameId) : entry.nameText.c_str();
    if (auto images = ResLoadIconGroupImages(nullptr, name)) {
      for (const ResPixels& image : *images) {
        const QImage q(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                       image.width * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(q.copy()));
      }
    }
    break;
  }
  return icon;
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
  // A question asked while a dialog of the owner's is open (the save
  // dialog, before it closes on a file) sits over that dialog.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && (!parent || parent->window()->isAncestorOf(modal)))
    parent = modal;
  // Without a window of the program's yet (at start-up), the box still
  // carries the program's icon.
  if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(programIcon());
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
