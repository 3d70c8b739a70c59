// The picture beside a message box's text: the desktop theme's when it has
// all four, else one installed theme's for all four; the desktop's theme
// stays the program's theme either way. The buttons carry no pictures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>

#include "MessageBoxLook.h"

namespace {

const UINT kTypes[] = {MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION};
const char* const kNames[] = {"dialog-error", "dialog-question", "dialog-warning", "dialog-information"};

// What theme `theme` draws for `name`, at the box's icon size.
QImage drawnBy(const QString& theme, const char* name, const QWidget& box) {
  const QString before = QIcon::themeName();
  QIcon::setThemeName(theme);
  const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  const QImage image = QIcon::fromTheme(QString::fromLatin1(name)).pixmap(QSize(side, side)).toImage();
  QIcon::setThemeName(before);
  return image;
}

class MessageBoxLookTest : public testing::Test {
 protected:
  void SetUp() override {
    // Qt's offscreen platform knows no icon folders; a desktop's looks in
    // the XDG data folders.
    m_paths = QIcon::themeSearchPaths();
    if (!m_paths.contains(QStringLiteral("/usr/share/icons")))
      QIcon::setThemeSearchPaths(m_paths + QStringList{QStringLiteral("/usr/share/icons")});
    m_theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    for (const char* name : kNames)
      if (!QIcon::hasThemeIcon(QString::fromLatin1(name))) m_skip = true;
    QIcon::setThemeName(m_theme);
  }
  void TearDown() override {
    QIcon::setThemeName(m_theme);
    QIcon::setThemeSearchPaths(m_paths);
  }
  QStringList m_paths;
  QString m_theme;
  bool m_skip = false;
  QMessageBox m_box;
};

TEST_F(MessageBoxLookTest, TheDesktopsThemeWhenItHasAllFourElseOneThemeForAll) {
  if (m_skip) GTEST_SKIP() << "the Adwaita icon theme is not installed (adwaita-icon-theme)";
  // The style's own pictures, as drawn where no theme has any.
  const QStyle::StandardPixmap standard[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
                                             QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation};
  QImage builtIn[4];
  QIcon::setThemeName(QStringLiteral("no-such-theme"));
  const int side = m_box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &m_box);
  for (int i = 0; i < 4; ++i) builtIn[i] = m_box.style()->standardIcon(standard[i]).pixmap(QSize(side, side)).toImage();
  // "hicolor" has none of them; a made-up theme name has nothing at all.
  for (const char* desktop : {"Adwaita", "hicolor", "no-such-theme"}) {
    SCOPED_TRACE(desktop);
    QIcon::setThemeName(QString::fromLatin1(desktop));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(kNames[i]);
      const QImage shown = user::messageBoxIcon(kTypes[i], &m_box).toImage();
      ASSERT_FALSE(shown.isNull());
      EXPECT_EQ(shown, drawnBy(QStringLiteral("Adwaita"), kNames[i], m_box));
      EXPECT_NE(shown, builtIn[i]) << "not the style's own picture";
      EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(desktop)) << "the desktop's theme is left as it was";
    }
  }
  EXPECT_TRUE(user::messageBoxIcon(MB_OK, &m_box).isNull());
}

// A style that asks for pictures on dialog buttons, as some desktops' do.
class ButtonPictures : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

TEST_F(MessageBoxLookTest, TheBoxHasTheButtonsAskedForWithTextsAlone) {
  ButtonPictures style;
  const struct {
    UINT type;
    int buttons;
  } cases[] = {{MB_OK, 1}, {MB_OKCANCEL, 2}, {MB_YESNO | MB_ICONWARNING, 2}, {MB_YESNOCANCEL | MB_ICONQUESTION, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    QMessageBox box;
    box.findChild<QDialogButtonBox*>()->setStyle(&style);
    user::setUpMessageBox(box, c.type);
    ASSERT_EQ(box.buttons().size(), c.buttons);
    for (QAbstractButton* b : box.buttons()) {
      EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString();
      EXPECT_FALSE(b->text().isEmpty());
    }
    EXPECT_EQ(box.iconPixmap().toImage(), user::messageBoxIcon(c.type, &box).toImage());
  }
}

}  // namespace

namespace {

// The box's text as laid out: every line of it inside the label, and the
// label inside the box and the screen, however long a name in it runs.
TEST(MessageBoxText, ALongNameWrapsInsideTheBox) {
  const QString name = QStringLiteral("/home/user/") + QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
  const QString hangulName = QStringLiteral("/srv/") + QString(85, QChar(0xD55C));
  const struct {
    QString text;
    bool longRun;  // holds a run too wide for one line
  } cases[] = {
      {name + QStringLiteral(" 파일을 읽거나 쓰는 중에 장치 오류가 생겼습니다."), true},
      {hangulName + QStringLiteral(" 파일이 이미 있습니다.\n기존 파일을 바꾸시겠습니까?"), true},
      {QStringLiteral("디스크 공간이 모자라 ") + QString(300, QLatin1Char('x')) + QStringLiteral(" 파일을 저장할 수 없습니다."),
       true},
      // Short words stay whole; a name that looks like markup shows as it is.
      {QStringLiteral("/srv/<b>bold</b>&amp; 파일이 없습니다."), false},
  };
  for (const auto& [text, longRun] : cases) {
    SCOPED_TRACE(text.left(40).toStdString());
    QMessageBox box;
    user::setUpMessageBox(box, MB_YESNO | MB_ICONWARNING);
    user::setMessageBoxText(box, text);
    box.show();
    QApplication::processEvents();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.width(), screen.width());
    EXPECT_TRUE(box.rect().contains(label->geometry())) << label->geometry().width() << " in " << box.width();
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setDocumentMargin(0);
    doc.setPlainText(label->text());
    doc.setTextWidth(label->contentsRect().width());
    EXPECT_LE(doc.idealWidth(), label->contentsRect().width() + 1);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Every character of the text is still there, in order.
    QString shown = label->text();
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, text);
    if (!longRun) {
      EXPECT_EQ(label->text(), text) << "short words are not broken";
    }
  }
}

}  // namespace
