// The chrome's font under any locale (the suite runs under C.UTF-8): the
// family chosen for Korean, the view's default family, which holds both the
// Latin letters and the Hangul of the menus, so that neither comes from a
// fallback font.
#include <QFontInfo>
#include <QRawFont>

#include "../FrameFixture.h"

namespace {

using ChromeFontTest = FrameTest;

TEST_F(ChromeFontTest, LatinAndHangulComeFromTheViewsFamily) {
  ASSERT_TRUE(CreateFrame());
  const QString family = QString::fromStdString(GdiDefaultFamilyName());
  ASSERT_FALSE(family.isEmpty());
  for (QWidget* w : {static_cast<QWidget*>(Host()->menuBar()), static_cast<QWidget*>(Host()->statusBar())}) {
    EXPECT_EQ(QFontInfo(w->font()).family(), family) << w->metaObject()->className();
    const QRawFont raw = QRawFont::fromFont(w->font());
    EXPECT_TRUE(raw.supportsCharacter(QLatin1Char('Q')));
    EXPECT_TRUE(raw.supportsCharacter(QChar(0xD30C)));  // 파, of the File menu
  }
}

}  // namespace
