// Build tool: writes the program's icon at the hicolor theme's sizes as PNG
// files, <out>/hicolor/<n>x<n>/apps/<name>.png. Where the icon group holds an
// image of a size, that image is written (the deepest of that size), so the
// desktop shows exactly what is compiled into the program; a size the group
// lacks is copied from <drawn dir>/<n>.png, drawn for that size from the
// same art (res/art/make_art.py).
//
//   quorvane_export_icons <icon group id> <icon name> <out dir> <drawn dir> <size>...
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "resimages.h"

namespace {

bool writeFromGroup(int group, int size, const QString& file) {
  auto pixels = ResLoadIconImage(nullptr, MAKEINTRESOURCE(group), size, 32);
  if (!pixels || pixels->width != size || pixels->height != size) return false;
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.setPixel(x, y, pixels->At(x, y));
  return image.save(file, "PNG");
}

bool copyDrawn(const QString& drawn, int size, const QString& file) {
  const QImage image(QStringLiteral("%1/%2.png").arg(drawn).arg(size));
  if (image.isNull() || image.width() != size || image.height() != size) return false;
  QFile::remove(file);
  return QFile::copy(QStringLiteral("%1/%2.png").arg(drawn).arg(size), file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s <icon group id> <icon name> <out dir> <drawn dir> <size>...\n", argv[0]);
    return 2;
  }
  const int group = std::atoi(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  const QString out = QString::fromLocal8Bit(argv[3]);
  const QString drawn = QString::fromLocal8Bit(argv[4]);

  auto found = ResFind(nullptr, RT_GROUP_ICON, MAKEINTRESOURCE(group));
  auto entries = found ? ResParseIconGroup(found->bytes) : std::nullopt;
  if (!entries || entries->empty()) {
    std::fprintf(stderr, "%s: icon group %d is missing or damaged\n", argv[0], group);
    return 1;
  }
  std::set<int> inGroup;
  for (const ResIconDirEntry& e : *entries)
    if (e.Width() == e.Height()) inGroup.insert(e.Width());
  for (int i = 5; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
    if (size <= 0 || !QDir().mkpath(dir)) {
      std::fprintf(stderr, "%s: cannot make the folder for size %s\n", argv[0], argv[i]);
      return 1;
    }
    const bool fromGroup = inGroup.count(size) != 0;
    if (fromGroup ? !writeFromGroup(group, size, file) : !copyDrawn(drawn, size, file)) {
      std::fprintf(stderr, "%s: cannot write the %d-pixel icon %s (%s)\n", argv[0], size, file.toLocal8Bit().constData(),
                   fromGroup ? "the group's image does not decode" : "no drawn image of that size");
      return 1;
    }
  }
  return 0;
}
