// File dialogs on Qt's, with a hook that answers in their place.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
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

QvSaveNameCheck& saveNameCheck() {
  static QvSaveNameCheck check;
  return check;
}

// Qt's file dialog that, saving, asks the check before it closes on a file.
class CheckedFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void done(int result) override {
    if (result == Accepted && acceptMode() == AcceptSave && saveNameCheck()) {
      const QStringList files = selectedFiles();
      if (!files.isEmpty() && !saveNameCheck()(files.first().toStdU16String())) return;  // stays open
    }
    QFileDialog::done(result);
  }
};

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

// The file list's sizes and dates in the default locale's formats (Korean):
// Qt's file model writes them in the system locale's, English under C.
class LocalFormats : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    QVariant value = QIdentityProxyModel::data(index, role);
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || value.toString().isEmpty()) return value;
    const QModelIndex source = mapToSource(index);
    if (index.column() == kSizeColumn && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
    if (index.column() == kDateColumn) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    return value;
  }
  static constexpr int kSizeColumn = 1;
  static constexpr int kTypeColumn = 2;
  static constexpr int kDateColumn = 3;
};

// The widest text each column of the file list shows for ordinary files:
// sizes up to four digits in every unit, the type names of folders and of
// common files, a date with two-digit fields in the morning and afternoon.
int columnTextWidth(const QFontMetrics& metrics, int column) {
  QStringList samples;
  const QLocale locale;
  if (column == LocalFormats::kSizeColumn) {
    for (qint64 unit = 1; unit <= (qint64(1) << 40); unit <<= 10) samples << locale.formattedDataSize(unit * 1023 + unit - 1);
  } else if (column == LocalFormats::kTypeColumn) {
    samples << QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
    const QMimeDatabase types;
    for (const char* name : {"text/plain", "application/octet-stream", "image/png", "application/pdf"})
      samples << types.mimeTypeForName(QString::fromLatin1(name)).comment();
  } else if (column == LocalFormats::kDateColumn) {
    samples << locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)
            << locale.toString(QDateTime(QDate(2028, 12, 28), QTime(11, 58, 58)), QLocale::ShortFormat);
  }
  int widest = 0;
  for (const QString& text : samples) widest = std::max(widest, metrics.horizontalAdvance(text));
  return widest;
}

// The file list's columns wide enough for their texts, and the dialog, when
// it first shows, wide enough for the columns: Qt's own first size cuts
// Korean sizes and dates short.
class WholeColumns : public QObject {
 public:
  WholeColumns(QFileDialog& dialog, QTreeView& list) : QObject(&dialog), m_dialog(dialog), m_list(list) {
    QHeaderView* header = list.header();
    const QFontMetrics metrics(list.font());
    // The item's own margins, each side, and the header's sort mark.
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) +
                        metrics.horizontalAdvance(QLatin1Char('0')) * 2;
    for (int column = 1; column < header->count(); ++column)
      header->resizeSection(column, std::max(header->sectionSizeHint(column),
                                             columnTextWidth(metrics, column) + margins));
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_dialog && event->type() == QEvent::Show && !m_shown) {
      m_shown = true;
      QHeaderView* header = m_list.header();
      int wanted = 0;
      for (int column = 0; column < header->count(); ++column) wanted += header->sectionSize(column);
      wanted += m_list.verticalScrollBar()->sizeHint().width();
      const int missing = wanted - m_list.viewport()->width();
      // Never wider than the screen has room for.
      int room = QWIDGETSIZE_MAX;
      if (QScreen* screen = m_dialog.screen()) room = screen->availableGeometry().width();
      if (missing > 0) m_dialog.resize(std::min(m_dialog.width() + missing, std::max(m_dialog.width(), room)), m_dialog.height());
    }
    return false;
  }

 private:
  QFileDialog& m_dialog;
  QTreeView& m_list;
  bool m_shown = false;
};

// Korean formats in the list, and whole columns at the first size.
void showWholeKoreanColumns(QFileDialog& dialog) {
  dialog.setProxyModel(new LocalFormats(&dialog));
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) new WholeColumns(dialog, *list);
}
}  // namespace

QvFileDialogHook QvSetFileDialogHook(QvFileDialogHook hook) {
  QvFileDialogHook previous = std::move(fileDialogHook());
  fileDialogHook() = std::move(hook);
  return previous;
}

QvSaveNameCheck QvSetSaveNameCheck(QvSaveNameCheck check) {
  QvSaveNameCheck previous = std::move(saveNameCheck());
  saveNameCheck() = std::move(check);
  return previous;
}

std::optional<std::u16string> QvGetFileName(const QvFileDialogRequest& request) {
  if (fileDialogHook()) {
    // As the dialog would stay open: in the chosen file's folder, with its
    // name in the name field.
    QvFileDialogRequest asked = request;
    for (;;) {
      std::optional<std::u16string> chosen = fileDialogHook()(asked);
      if (!chosen || !request.save || !saveNameCheck() || saveNameCheck()(*chosen)) return chosen;
      const std::size_t slash = chosen->find_last_of(u'/');
      asked.directory = slash == std::u16string::npos ? asked.directory : chosen->substr(0, std::max<std::size_t>(slash, 1));
      asked.proposedName = slash == std::u16string::npos ? *chosen : chosen->substr(slash + 1);
    }
  }
  if (!QvHostIsInitialized()) return std::nullopt;
  WindowRecord* rec = findWindow(request.owner);
  CheckedFileDialog dialog(rec ? rec->widget.data() : nullptr, toQString(request.title),
                           toQString(request.directory), toQString(request.filter));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt's own dialog, not the desktop's: the desktop's speaks the user's
  // locale, not always Korean, and has no room for the line below the name.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The caller asks before it replaces a file, in the platform's words.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  showWholeKoreanColumns(dialog);
  if (request.save) explainOverlongNames(dialog);
  if (!request.proposedName.empty()) dialog.selectFile(toQString(request.proposedName));
  if (QvExecModal(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdU16String();
}
