// Build tool: writes the images of the program's icon group as PNG files in
// the hicolor theme's layout, <out>/hicolor/<n>x<n>/apps/<name>.png, one per
// size the group holds, taking the deepest image of each size. The icons
// installed for the desktop are thus the ones compiled into the program.
//
//   quorvane_export_icons <icon group id> <icon name> <out dir>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "resimages.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <icon group id> <icon name> <out dir>\n", argv[0]);
    return 2;
  }
  const int group = std::atoi(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  const QString out = QString::fromLocal8Bit(argv[3]);

  auto found = ResFind(nullptr, RT_GROUP_ICON, MAKEINTRESOURCE(group));
  auto entries = found ? ResParseIconGroup(found->bytes) : std::nullopt;
  if (!entries || entries->empty()) {
    std::fprintf(stderr, "%s: icon group %d is missing or damaged\n", argv[0], group);
    return 1;
  }
  std::set<int> sizes;
  for (const ResIconDirEntry& e : *entries)
    if (e.Width() == e.Height()) sizes.insert(e.Width());
  for (int size : sizes) {
    auto pixels = ResLoadIconImage(nullptr, MAKEINTRESOURCE(group), size, 32);
    if (!pixels || pixels->width != size || pixels->height != size) {
      std::fprintf(stderr, "%s: the %d-pixel image of group %d does not decode\n", argv[0], size, group);
      return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) image.setPixel(x, y, pixels->At(x, y));
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
    if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
