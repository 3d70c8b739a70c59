// The icon the desktop shows, as the build exports it for the hicolor
// theme: at the sizes icon group 128 holds, the group's own image pixel for
// pixel; at the others the picture drawn for that size from the same art;
// and an SVG of the same picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <set>
#include <string>

#include "resimages.h"

namespace {

const char* const kIconName = "quorvane.appid.noversion";

QImage exported(int size) {
  return QImage(QStringLiteral(QV_DESKTOP_ICON_DIR "/hicolor/%1x%1/apps/%2.png").arg(size).arg(kIconName))
      .convertToFormat(QImage::Format_ARGB32);
}

std::set<int> groupSizes() {
  std::set<int> sizes;
  auto found = ResFind(nullptr, RT_GROUP_ICON, MAKEINTRESOURCE(128));
  if (auto entries = found ? ResParseIconGroup(found->bytes) : std::nullopt)
    for (const ResIconDirEntry& e : *entries) sizes.insert(e.Width());
  return sizes;
}

QImage groupImage(int size) {
  auto pixels = ResLoadIconImage(nullptr, MAKEINTRESOURCE(128), size, 32);
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.setPixel(x, y, pixels->At(x, y));
  return image;
}

int differingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

}  // namespace

TEST(DesktopIcons, EachSizeIsTheGroupsImageOrTheOneDrawnForIt) {
  const std::set<int> inGroup = groupSizes();
  ASSERT_EQ(inGroup, (std::set<int>{16, 24, 32, 48, 256}));
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage icon = exported(size);
    ASSERT_EQ(icon.width(), size) << "no " << size << "-pixel icon in " QV_DESKTOP_ICON_DIR;
    ASSERT_EQ(icon.height(), size);
    const QImage want = inGroup.count(size)
                            ? groupImage(size)
                            : QImage(QStringLiteral(QV_DRAWN_ICON_DIR "/%1.png").arg(size))
                                  .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(want.width(), size);
    EXPECT_EQ(differingPixels(icon, want), 0) << size << " pixels";
  }
}

// The SVG, rendered at 256 pixels, is the group's 256-pixel picture up to
// the smoothing of its edges.
TEST(DesktopIcons, ScalableIconIsTheSamePicture) {
  if (std::system("command -v rsvg-convert >/dev/null") != 0)
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin): the SVG cannot be rendered";
  const std::string png = testing::TempDir() + "scalable-256.png";
  const std::string command =
      "rsvg-convert -w 256 -h 256 -o '" + png + "' '" QV_DRAWN_ICON_DIR "/scalable.svg'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const QImage svg = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage group = groupImage(256).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(svg.size(), group.size());
  double difference = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const QRgb a = svg.pixel(x, y), b = group.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
                    std::abs(qAlpha(a) - qAlpha(b));
    }
  // Measured: 0.2 %; the picture mirrored differs by 18 %.
  EXPECT_LT(difference / (256.0 * 256 * 4 * 255), 0.02);
}
