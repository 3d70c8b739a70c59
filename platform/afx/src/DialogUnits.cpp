/*
 * Turns a dialog template's font and its dialog-unit geometry into pixels. dialogFont picks the
 * QFont, dialogBaseUnits measures that font, and dialogUnitsToPixels scales each template
 * rectangle by those measured units. The units must be taken from the same font the controls are
 * given.
 */
#include "DialogUnits.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetrics>

namespace afx_detail {

namespace {

constexpr WORD kDsFixedSys = 0x0008;

int mulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  // Rounds a*b/c to nearest, halves away from zero: 10*7/4 = 17.5 gives 18, and -10*7/4 gives -18.
  // The 64-bit product cannot overflow for int inputs.
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

}  // namespace

QFont dialogFont(const ResDialog& dialog) {
  const QString face = QString::fromUtf16(dialog.typeface.data(), static_cast<qsizetype>(dialog.typeface.size()));
  const bool shellFace = face.compare(QStringLiteral("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
                         face.compare(QStringLiteral("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0;
  // The application's font is the system's, in the family the host chose.
  QFont font = QGuiApplication::font();
  if (!dialog.hasFont) return font;
  // The template's face is used only when it is not a shell face, DS_FIXEDSYS is not set and the
  // face is not empty.
  if (!shellFace && !(dialog.style & kDsFixedSys) && !face.isEmpty()) font.setFamily(face);
  if (dialog.pointSize > 0) font.setPointSize(dialog.pointSize);
  if (dialog.weight >= 600) font.setBold(true);
  font.setItalic(dialog.italic != 0);
  return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52-letter width divided by 26 is twice the average, then halved with rounding: 364 pixels
  // give 14, then (14+1)/2 = 7.
  return DialogBaseUnits{(letters / 26 + 1) / 2, fm.height()};
}

QRect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(mulDiv(x, units.cx, 4), mulDiv(y, units.cy, 8), mulDiv(cx, units.cx, 4), mulDiv(cy, units.cy, 8));
}

}  // namespace afx_detail
