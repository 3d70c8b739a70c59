// The real file dialogs: a name longer than its folder allows is explained
// under the name field, not only by a greyed Save button; the list speaks
// Korean under any locale and shows its columns whole at the first size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeView>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "ProcessUntil.h"
#include "afxwin.h"
#include "dialoghooks.h"

namespace {

TEST(SaveDialog, SaysWhyANameIsTooLong) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* what;
    QString name;
    bool explained;
    QString numbers;  // in the explanation
  };
  const Case cases[] = {
      {"short", QStringLiteral("notes.txt"), false, {}},
      {"256 bytes", QString(256, QLatin1Char('n')), true, QStringLiteral("255|256")},
      {"255 bytes", QString(255, QLatin1Char('n')), false, {}},
      // 100 characters, which Qt lets pass, but 300 bytes.
      {"Korean", QString(100, QChar(u'한')), true, QStringLiteral("255|300")},
      {"in a typed folder", folder.path() + QStringLiteral("/") + QString(300, QLatin1Char('x')), true,
       QStringLiteral("255|300")},
  };
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTimer::singleShot(scaledMs(5000), dialog, [dialog] { dialog->reject(); });  // ends a stuck test
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* why = dialog->findChild<QLabel*>(QStringLiteral("nameTooLong"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(why, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      edit->setText(c.name);
      EXPECT_EQ(why->isVisible(), c.explained) << why->text().toStdString();
      if (c.explained) {
        const QStringList numbers = c.numbers.split(QLatin1Char('|'));
        const QString text = why->text();
        EXPECT_TRUE(text.contains(numbers[0]) && text.contains(numbers[1])) << text.toStdString();
      }
    }
    ran = true;
    dialog->reject();
  });
  QvFileDialogRequest request;
  request.save = true;
  request.title = u"다른 이름으로 저장";
  request.filter = u"모든 파일 (*.*)";
  request.directory = folder.path().toStdU16String();
  EXPECT_FALSE(QvGetFileName(request).has_value());
  EXPECT_TRUE(ran);
}

// A folder with a sub-folder and a small text file, in the open dialog as it
// first shows: every size, type and date in Korean (no Latin letters: not
// "Folder", "59 bytes" nor "17 Dec"), whatever the locale, and each column
// as wide as its widest text, all of them inside the list.
TEST(FileDialog, ListsInKoreanWithWholeColumns) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  QFile notes(folder.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write(QByteArray(59, 'x'));
  notes.close();
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTimer::singleShot(10000, dialog, [dialog] { dialog->reject(); });  // ends a stuck test
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* model = list->model();
    // The folder's entries come from a thread of Qt's: wait for both rows
    // with their details.
    const QDeadlineTimer deadline(8000);
    auto filled = [&] {
      const QModelIndex root = list->rootIndex();
      if (model->rowCount(root) != 2) return false;
      for (int row = 0; row < 2; ++row)
        if (model->index(row, 3, root).data().toString().isEmpty()) return false;
      return true;
    };
    while (!filled() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(filled()) << "the folder's entries never came";
    QApplication::processEvents();
    const QModelIndex root = list->rootIndex();
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int row = 0; row < 2; ++row) {
      const QString name = model->index(row, 0, root).data().toString();
      SCOPED_TRACE(name.toStdString());
      for (int column = 1; column <= 3; ++column) {
        const QString text = model->index(row, column, root).data().toString();
        if (column == 1 && name == QStringLiteral("sub")) continue;  // a folder has no size
        EXPECT_FALSE(text.isEmpty()) << "column " << column;
        EXPECT_FALSE(text.contains(latin)) << "column " << column << ": " << text.toStdString();
      }
    }
    QHeaderView* header = list->header();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
      total += header->sectionSize(column);
      if (column > 0) {
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column))
            << "column " << column << " cuts its text";
      }
    }
    EXPECT_LE(total, list->viewport()->width()) << "the columns run past the list";
    ran = true;
    dialog->reject();
  });
  QvFileDialogRequest request;
  request.title = u"열기";
  request.filter = u"모든 파일 (*)";
  request.directory = folder.path().toStdU16String();
  EXPECT_FALSE(QvGetFileName(request).has_value());
  EXPECT_TRUE(ran);
}

// Save As onto a file that exists, through the real dialog and message box:
// the question about replacing it comes while the dialog is still open and
// sits over it; No leaves that same dialog open for another name, which is
// then saved, the other file untouched.
TEST(FileDialog, ReplaceQuestionSitsOverTheOpenSaveDialog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString other = folder.filePath(QStringLiteral("other.txt"));
  const QString fresh = folder.filePath(QStringLiteral("fresh.txt"));
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("other content");
  file.close();
  CWinApp app(u"Quorvane");
  app.m_pDocManager = std::make_unique<CDocManager>();
  CDocument doc;
  doc.SetPathName((folder.path() + QStringLiteral("/untitled")).toStdU16String().c_str(), FALSE);

  QPointer<QFileDialog> first;
  bool asked = false, overTheDialog = false, dialogOpenDuringQuestion = false, sameDialogAfterNo = false;
  // As typing in the name field does (it has the focus then): no file in
  // the list stays selected.
  auto typeAndAccept = [](QFileDialog* dialog, const QString& name) {
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  };
  // Ends a stuck test: whatever is open closes.
  QTimer rescue;
  QObject::connect(&rescue, &QTimer::timeout, [] {
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
  });
  rescue.start(10000);
  QTimer waitForBox;
  QTimer afterNo;
  QPointer<QMessageBox> gone;
  QTimer::singleShot(0, [&] {
    first = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_FALSE(first.isNull());
    // Once the question is up (it runs a loop of its own): where it is,
    // then No.
    QObject::connect(&waitForBox, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      waitForBox.stop();
      asked = true;
      overTheDialog = !first.isNull() && box->parentWidget() == first.data();
      dialogOpenDuringQuestion = !first.isNull() && first->isVisible();
      // After No, once the box is gone: the dialog that is open takes
      // another name.
      gone = box;
      QObject::connect(&afterNo, &QTimer::timeout, [&] {
        if (!gone.isNull()) return;
        afterNo.stop();
        auto* now = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        sameDialogAfterNo = now && now == first.data() && now->isVisible();
        if (now) typeAndAccept(now, fresh);
      });
      afterNo.start(10);
      box->button(QMessageBox::No)->click();
    });
    waitForBox.start(10);
    typeAndAccept(first, other);
  });
  EXPECT_TRUE(doc.DoSave(nullptr));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(overTheDialog) << "the question's parent is not the open save dialog";
  EXPECT_TRUE(dialogOpenDuringQuestion) << "the save dialog closed before the question";
  EXPECT_TRUE(sameDialogAfterNo) << "No did not leave the same dialog open";
  EXPECT_TRUE(QFile::exists(fresh));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("other content"));
  EXPECT_EQ(QString::fromStdU16String(doc.GetPathName().str()), fresh);
}

}  // namespace
