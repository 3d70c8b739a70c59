// Whether the fonts Qt and our rasterizer find through fontconfig include
// one with Hangul, and the start-up note when they do not.
#pragma once

namespace user {

bool hangulFontInstalled();
// Every text of the program is Korean: without a font that has Hangul the
// menus, dialogs and the drawing's caption show boxes. Says once on stderr
// why, and what to install.
void reportMissingHangulFont();

}  // namespace user
