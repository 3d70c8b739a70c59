// Setting a FreeType face to a pixel size, and finding the em size whose
// rounded ascent + descent gives a requested cell height.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gdi::text {

constexpr int kMaxPixelSize = 1024;

// Scalable faces are scaled; bitmap-only faces select their nearest strike.
bool setPixelSize(FT_Face face, int pixels);

// ceil(ascender) + ceil(-descender) in whole pixels at the current size.
int cellHeightAtCurrentSize(FT_Face face);

// The em size whose cell height is closest to cell (ties: the larger em
// whose cell does not exceed the request). Leaves the face at that size.
int pixelSizeForCellHeight(FT_Face face, int cell);

}  // namespace gdi::text
