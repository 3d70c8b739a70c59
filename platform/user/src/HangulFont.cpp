/*
 * Asks Qt's font database whether any family supports the Korean writing system; when none does,
 * prints a stderr note naming packages to install.
 */
#include "HangulFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

namespace user {

bool hangulFontInstalled() { return !QFontDatabase::families(QFontDatabase::Korean).isEmpty(); }

void reportMissingHangulFont() {
  if (hangulFontInstalled()) return;
  std::fprintf(stderr,
               "quorvane: no font with Hangul found, Korean text shows as boxes; "
               "install the Debian package fonts-noto-cjk (or fonts-nanum)\n");
}

}  // namespace user
