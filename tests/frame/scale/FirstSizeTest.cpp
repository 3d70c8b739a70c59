// The main frame's first size on a screen that Qt scales, by its resolution
// or by QT_SCALE_FACTOR, each set by the test's environment: the view's
// client area holds the whole scene in device pixels where the screen has
// room for it, the frame never leaves the screen's available area, and the
// default font of a drawing context follows the display's resolution while
// the scene's geometry does not.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <cstdlib>
#include <set>

#include "../FrameFixture.h"
#include "DialogHost.h"
#include "ProcessUntil.h"

namespace {

// The scene reaches x = 1202 and y = 552 in device pixels.
constexpr int kSceneRight = 1203;
constexpr int kSceneBottom = 553;

double expectedRatio() {
  const char* ratio = std::getenv("QV_EXPECT_RATIO");
  return ratio ? std::atof(ratio) : 0.0;
}

bool sceneFits() { return std::getenv("QV_SCENE_FITS") != nullptr; }

using FirstSizeTest = FrameTest;

TEST_F(FirstSizeTest, ViewHoldsTheSceneInDevicePixelsInsideTheAvailableArea) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->ShowWindow(SW_SHOW);
  Settle();
  const qreal ratio = Host()->devicePixelRatioF();
  if (expectedRatio() > 0) EXPECT_DOUBLE_EQ(ratio, expectedRatio());
  // Placed by the window manager: Qt gives no position hint for it.
  EXPECT_FALSE(Host()->testAttribute(Qt::WA_Moved));
  const QRect avail = Host()->screen()->availableGeometry();
  EXPECT_LE(Host()->frameGeometry().width(), avail.width());
  EXPECT_LE(Host()->frameGeometry().height(), avail.height());

  CRect client;
  m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)->GetClientRect(client);
  EXPECT_EQ(client.Width(), qCeil(ViewWidget()->width() * ratio));
  if (sceneFits()) {
    // The scene with a small margin, not the scene's size in logical pixels.
    EXPECT_GE(client.Width(), kSceneRight) << "ratio " << ratio;
    EXPECT_GE(client.Height(), kSceneBottom) << "ratio " << ratio;
    EXPECT_LT(client.Width(), kSceneRight + 64) << "ratio " << ratio;
    EXPECT_LT(client.Height(), kSceneBottom + 64) << "ratio " << ratio;
  } else {
    EXPECT_TRUE(client.Width() >= kSceneRight || Host()->frameGeometry().width() == avail.width());
    EXPECT_TRUE(client.Height() >= kSceneBottom || Host()->frameGeometry().height() == avail.height());
  }
}

TEST_F(FirstSizeTest, DefaultFontFollowsTheDisplayResolution) {
  ASSERT_TRUE(CreateFrame());
  // One resolution for the process: the primary screen's.
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const int dpi = std::clamp(qRound(96 * ratio), 96, 480);
  CWnd* view = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
  CClientDC dc(view);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), dpi);
  // The stock system font a new context starts with: 16 pixels at 96.
  TEXTMETRICW metrics{};
  ASSERT_TRUE(dc.GetTextMetrics(&metrics));
  const int expected = (16 * dpi + 48) / 96;
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, expected) << "ratio " << ratio;
}

// Moved to a second screen of another scale and size (where the screen
// file has one), the frame stays usable: inside that screen's available
// area, its view's surface in the new device pixels, painting.
TEST_F(FirstSizeTest, MovingToAScreenOfAnotherScaleKeepsTheWindowInsideIt) {
  if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "one screen";
  ASSERT_TRUE(CreateFrame());
  m_pFrame->ShowWindow(SW_SHOW);
  Settle();
  QScreen* other = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s != Host()->screen()) other = s;
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other->devicePixelRatio(), Host()->devicePixelRatioF());
  Host()->windowHandle()->setScreen(other);
  Host()->move(other->availableGeometry().topLeft());
  Settle();
  Settle();
  EXPECT_EQ(Host()->screen(), other);
  EXPECT_DOUBLE_EQ(Host()->devicePixelRatioF(), other->devicePixelRatio());
  const QRect avail = other->availableGeometry();
  EXPECT_LE(Host()->frameGeometry().width(), avail.width());
  EXPECT_LE(Host()->frameGeometry().height(), avail.height());
  CRect client;
  CWnd* view = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
  view->GetClientRect(client);
  EXPECT_EQ(client.Width(), qCeil(ViewWidget()->width() * other->devicePixelRatio()));
  view->Invalidate(FALSE);
  view->UpdateWindow();
  const QImage shown = ViewWidget()->grab().toImage();
  EXPECT_EQ(shown.width(), client.Width());
}

// The About box's picture: the system icon size (32 at a ratio of 1) in
// device pixels, from the image of icon group 128 that best fits it, at the
// screen's ratio; never a smaller image enlarged or left small.
TEST_F(FirstSizeTest, AboutPictureIsTheBestFittingIconImage) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->ShowWindow(SW_SHOW);
  Settle();
  CDialog dlg(100, m_pFrame);
  QTimer::singleShot(0, [&] {
    afx_detail::DialogHost* host = dlg.GetHostDialog();
    ASSERT_NE(host, nullptr);
    QTimer::singleShot(scaledMs(3000), host, [host] { host->done(IDCANCEL); });
    const qreal ratio = host->devicePixelRatioF();
    QLabel* picture = nullptr;
    for (QLabel* label : host->findChildren<QLabel*>())
      if (!label->pixmap().isNull()) picture = label;
    ASSERT_NE(picture, nullptr);
    const QPixmap pixmap = picture->pixmap();
    const int wanted = qRound(std::min({picture->width(), picture->height(), 32}) * ratio);
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
    EXPECT_EQ(pixmap.width(), wanted) << "ratio " << ratio;
    // Drawn from an image at least that large: its colours are not the
    // blocks of an enlarged one (a 2x2 block of one colour everywhere).
    const QImage image = pixmap.toImage();
    bool detail = false;
    for (int y = 0; y + 1 < image.height() && !detail; y += 2)
      for (int x = 0; x + 1 < image.width() && !detail; x += 2)
        detail = image.pixel(x, y) != image.pixel(x + 1, y) || image.pixel(x, y) != image.pixel(x, y + 1);
    EXPECT_TRUE(detail);
    host->done(IDOK);
  });
  dlg.DoModal();
}

// The buttons' images on the screen keep the proportion they have to their
// buttons at a ratio of 1 (16x15 in 23x22): each picture's extent in the
// button is its extent in the cell times the ratio, within a pixel of
// smoothing each way. At a whole ratio the image is exactly its cell
// enlarged that many times, pixel for pixel, with no colour that is not the
// cell's or the button's.
TEST_F(FirstSizeTest, ToolBarImagesKeepTheirProportionToTheButtons) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->ShowWindow(SW_SHOW);
  Settle();
  for (UINT id : {UINT(ID_FILE_NEW), UINT(ID_FILE_SAVE), UINT(ID_APP_ABOUT)}) {
    SCOPED_TRACE(id);
    QToolButton* button = Button(id);
    ASSERT_NE(button, nullptr);
    const qreal ratio = button->devicePixelRatioF();
    if (ratio < 1) GTEST_SKIP() << "below a ratio of 1 the image has to shrink";
    // The image leaves the button face clear: its opaque pixels are the
    // picture, and the clear ones show whatever the button is drawn on.
    const QImage cell = button->icon().pixmap(QSize(16, 15), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(cell.size(), QSize(16, 15));
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.width(), qRound(23 * ratio));
    auto opaque = [&](int x, int y) { return qAlpha(cell.pixel(x, y)) == 255; };
    QRect picture;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x)
        if (opaque(x, y)) picture |= QRect(x, y, 1, 1);
    const QRgb face = shown.pixel(1, shown.height() / 2);
    QRect drawn;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 2; x < shown.width() - 2; ++x)
        if (shown.pixel(x, y) != face) drawn |= QRect(x, y, 1, 1);
    EXPECT_NEAR(drawn.width(), picture.width() * ratio, 2.0) << "ratio " << ratio;
    EXPECT_NEAR(drawn.height(), picture.height() * ratio, 2.0) << "ratio " << ratio;

    const int factor = qRound(ratio);
    if (qAbs(ratio - factor) > 1e-9) continue;
    std::set<QRgb> allowed;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x)
        if (opaque(x, y)) allowed.insert(cell.pixel(x, y));
    for (int x = 0; x < shown.width(); ++x) allowed.insert(shown.pixel(x, 0));
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        ASSERT_TRUE(allowed.count(shown.pixel(x, y))) << "blended colour at " << x << "," << y << " ratio " << ratio;
    // Somewhere in the button every opaque pixel of the cell stands as a
    // factor-by-factor block of its own colour.
    auto cellAt = [&](int ox, int oy) {
      for (int y = 0; y < cell.height() * factor; ++y)
        for (int x = 0; x < cell.width() * factor; ++x)
          if (opaque(x / factor, y / factor) && shown.pixel(ox + x, oy + y) != cell.pixel(x / factor, y / factor))
            return false;
      return true;
    };
    bool found = false;
    for (int oy = 0; !found && oy + cell.height() * factor <= shown.height(); ++oy)
      for (int ox = 0; !found && ox + cell.width() * factor <= shown.width(); ++ox) found = cellAt(ox, oy);
    EXPECT_TRUE(found) << "the cell at " << factor << "x is not in the button, ratio " << ratio;
  }
}

}  // namespace
