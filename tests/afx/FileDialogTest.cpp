// The real save dialog: a name longer than its folder allows is explained
// under the name field, not only by a greyed Save button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "ProcessUntil.h"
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

}  // namespace
