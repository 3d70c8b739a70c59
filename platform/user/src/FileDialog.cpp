// File dialogs on Qt's, with a hook that answers in their place.
#include <QFileDialog>

#include "WindowRecord.h"
#include "WindowWidget.h"
#include "dialoghooks.h"
#include "hostwidget.h"

using namespace user;

namespace {
QvFileDialogHook& fileDialogHook() {
  static QvFileDialogHook hook;
  return hook;
}

QString toQString(const std::u16string& s) { return QString::fromUtf16(s.c_str(), static_cast<qsizetype>(s.size())); }
}  // namespace

QvFileDialogHook QvSetFileDialogHook(QvFileDialogHook hook) {
  QvFileDialogHook previous = std::move(fileDialogHook());
  fileDialogHook() = std::move(hook);
  return previous;
}

std::optional<std::u16string> QvGetFileName(const QvFileDialogRequest& request) {
  if (fileDialogHook()) return fileDialogHook()(request);
  if (!QvHostIsInitialized()) return std::nullopt;
  WindowRecord* rec = findWindow(request.owner);
  QFileDialog dialog(rec ? rec->widget.data() : nullptr, toQString(request.title), toQString(request.directory),
                     toQString(request.filter));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The caller asks before it replaces a file, in the platform's words.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.proposedName.empty()) dialog.selectFile(toQString(request.proposedName));
  if (QvExecModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdU16String();
}
