// File dialogs on Qt's, with a hook that answers in their place.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <unistd.h>

#include "WindowRecord.h"
#include "WindowWidget.h"
#include "dialoghooks.h"
#include "platformstrings.h"
#include "resources.h"
#include "hostwidget.h"

using namespace user;

namespace {
QvFileDialogHook& fileDialogHook() {
  static QvFileDialogHook hook;
  return hook;
}

QString toQString(const std::u16string& s) { return QString::fromUtf16(s.c_str(), static_cast<qsizetype>(s.size())); }

// Qt's save dialog greys its Save button, saying nothing, when the name is
// longer than the folder allows. A line under the name field gives the
// reason while that lasts (and for a name within Qt's count of characters
// whose bytes are still too many, as Korean names can be).
void explainOverlongNames(QFileDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  const std::optional<std::u16string> format = ResLoadString(nullptr, QV_IDS_NAME_TOO_LONG);
  if (!edit || !grid || !format) return;
  auto* why = new QLabel(&dialog);
  why->setObjectName(QStringLiteral("nameTooLong"));
  why->setWordWrap(true);
  why->hide();
  const int row = grid->rowCount();
  grid->addWidget(why, row, 0, 1, grid->columnCount());
  const QString text = toQString(*format);
  auto check = [&dialog, edit, why, text] {
    const QString typed = edit->text();
    const QString name = typed.section(QLatin1Char('/'), -1);
    QString folder = typed.contains(QLatin1Char('/')) ? typed.section(QLatin1Char('/'), 0, -2) : QString();
    if (!QDir::isAbsolutePath(folder)) folder = dialog.directory().absoluteFilePath(folder);
    long most = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (most <= 0) most = 255;
    const qsizetype bytes = QFile::encodeName(name).size();
    why->setText(text.arg(most).arg(bytes));
    why->setVisible(bytes > most);
  };
  QObject::connect(edit, &QLineEdit::textChanged, why, check);
  QObject::connect(&dialog, &QFileDialog::directoryEntered, why, check);
}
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
  if (request.save) explainOverlongNames(dialog);
  if (!request.proposedName.empty()) dialog.selectFile(toQString(request.proposedName));
  if (QvExecModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdU16String();
}
