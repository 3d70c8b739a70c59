#include "MessageBoxLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <array>

namespace user {

namespace {

struct Kind {
  UINT flag;
  const char* themeName;
  QStyle::StandardPixmap standard;
};

constexpr std::array<Kind, 4> kKinds{{
    {MB_ICONERROR, "dialog-error", QStyle::SP_MessageBoxCritical},
    {MB_ICONQUESTION, "dialog-question", QStyle::SP_MessageBoxQuestion},
    {MB_ICONWARNING, "dialog-warning", QStyle::SP_MessageBoxWarning},
    {MB_ICONINFORMATION, "dialog-information", QStyle::SP_MessageBoxInformation},
}};

// Whether the current theme has every picture by name, not from a fallback.
bool themeHasAll() {
  if (QIcon::themeName().isEmpty()) return false;
  for (const Kind& k : kKinds)
    if (!QIcon::hasThemeIcon(QString::fromLatin1(k.themeName))) return false;
  return true;
}

}  // namespace

QPixmap messageBoxIcon(UINT type, const QWidget* box) {
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if ((type & 0xF0) == k.flag) kind = &k;
  if (!kind) return {};
  QStyle* style = box ? box->style() : QApplication::style();
  const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
  const qreal ratio = box ? box->devicePixelRatioF() : qApp->devicePixelRatio();
  const QString name = QString::fromLatin1(kind->themeName);
  if (themeHasAll()) return QIcon::fromTheme(name).pixmap(QSize(side, side), ratio);

  // The picture is drawn while another theme is current, and the desktop's
  // theme comes back at once: icons from a theme resolve lazily, by the
  // theme current when they are drawn.
  const QString desktop = QIcon::themeName();
  const QString fallback = QIcon::fallbackThemeName();
  QPixmap picture;
  for (const char* theme : {"Adwaita", "breeze", "oxygen", "gnome"}) {
    QIcon::setThemeName(QString::fromLatin1(theme));
    QIcon::setFallbackThemeName(QString());
    if (themeHasAll()) {
      picture = QIcon::fromTheme(name).pixmap(QSize(side, side), ratio);
      break;
    }
  }
  QIcon::setThemeName(desktop);
  QIcon::setFallbackThemeName(fallback);
  if (!picture.isNull()) return picture;
  return style->standardIcon(kind->standard, nullptr, box).pixmap(QSize(side, side), ratio);
}

void setMessageBoxText(QMessageBox& box, const QString& text) {
  // Qt wraps a label at spaces only: a run wider than a line would run off
  // the box's edge. A zero-width space between the characters of such a run
  // lets it break anywhere; shorter runs keep to the spaces.
  const int longest = QFontMetrics(box.font()).averageCharWidth() * 40;
  QString laidOut;
  laidOut.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype end = i;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QString run = text.mid(i, end - i);
    if (QFontMetrics(box.font()).horizontalAdvance(run) <= longest) {
      laidOut += run;
    } else {
      QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
      qsizetype from = 0;
      for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
        if (from > 0) laidOut += QChar(0x200B);
        laidOut += run.mid(from, to - from);
        from = to;
      }
    }
    for (; end < text.size() && text[end].isSpace(); ++end) laidOut += text[end];
    i = end;
  }
  // A name is text, even where it looks like markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(laidOut);
}

void setUpMessageBox(QMessageBox& box, UINT type) {
  if (const QPixmap icon = messageBoxIcon(type, &box); !icon.isNull()) box.setIconPixmap(icon);
  switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
  if (type & MB_DEFBUTTON2) {
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.size() >= 2) box.setDefaultButton(qobject_cast<QPushButton*>(buttons[1]));
  }
}

}  // namespace user
