/*
 * Sets FreeType faces to pixel sizes and searches for the em size matching a cell height.
 * pixelSizeForCellHeight estimates from design metrics, tries every size within three of the
 * estimate through setPixelSize, measures each with cellHeightAtCurrentSize, and leaves the face
 * at the winner.
 */
#include "text/PixelSize.h"

#include <algorithm>
#include <cstdlib>

namespace gdi::text {

bool setPixelSize(FT_Face face, int pixels) {
  pixels = std::clamp(pixels, 1, kMaxPixelSize);
  if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0;
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  // Picks the strike whose height is nearest; on equal distance the earlier strike is kept.
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    if (std::abs(face->available_sizes[i].height - pixels) <
        std::abs(face->available_sizes[best].height - pixels))
      best = i;
  }
  return FT_Select_Size(face, best) == 0;
}

int cellHeightAtCurrentSize(FT_Face face) {
  const FT_Size_Metrics& metrics = face->size->metrics;
  // Rounds 26.6 values up: an ascender of 900 gives (900 + 63) >> 6 = 15 pixels.
  const long ascent = (metrics.ascender + 63) >> 6;
  const long descent = (-metrics.descender + 63) >> 6;
  return int(ascent + descent);
}

int pixelSizeForCellHeight(FT_Face face, int cell) {
  cell = std::clamp(cell, 1, 2 * kMaxPixelSize);
  // Start from the design line height, then measure a few neighbours: the
  // rounding of ascent and descent makes the relation step-wise.
  int estimate = cell * 4 / 5;
  const long designHeight = long(face->ascender) - face->descender;
  if (FT_IS_SCALABLE(face) && designHeight > 0)
    estimate = int((long(cell) * face->units_per_EM + designHeight / 2) / designHeight);
  estimate = std::clamp(estimate, 1, kMaxPixelSize);

  int bestSize = estimate;
  int bestError = -1;
  bool bestFits = false;
  for (int size = std::max(1, estimate - 3); size <= std::min(kMaxPixelSize, estimate + 3); ++size) {
    if (!setPixelSize(face, size)) continue;
    const int height = cellHeightAtCurrentSize(face);
    const int error = std::abs(height - cell);
    const bool fits = height <= cell;
    if (bestError < 0 || error < bestError || (error == bestError && fits && !bestFits) ||
        (error == bestError && fits == bestFits && fits)) {
      bestSize = size;
      bestError = error;
      bestFits = fits;
    }
  }
  // The loop left the face at the last size tried, so the winner is set again.
  setPixelSize(face, bestSize);
  return bestSize;
}

}  // namespace gdi::text
