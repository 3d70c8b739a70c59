/*
 * Renders glyphs of one FreeType face into 8-bit coverage masks on demand and keeps them in
 * masks_. get returns the cached mask or inserts an empty one and fills it through render, which
 * loads the glyph with light hinting, applies synthetic bold and shear to outlines, rasterises,
 * and converts the bitmap's pixel mode to 0..255 coverage. A glyph that fails to load or render
 * stays cached as an empty mask, so it is not tried again.
 */
#include "text/GlyphCache.h"

#include <cstdlib>

#include FT_OUTLINE_H

namespace gdi::text {

const GlyphMask* GlyphCache::get(std::uint32_t glyph) {
  auto found = masks_.find(glyph);
  if (found != masks_.end()) return &found->second;
  // The mask is inserted before rendering, so a render that returns early still leaves a zero-size
  // mask in place.
  GlyphMask& mask = masks_[glyph];
  render(glyph, &mask);
  return &mask;
}

void GlyphCache::render(std::uint32_t glyph, GlyphMask* mask) {
  // Light hinting snaps stems vertically only: crisp small UI text without
  // disturbing the horizontal layout HarfBuzz computed unhinted.
  FT_Int32 flags = FT_LOAD_TARGET_LIGHT;
  if (FT_IS_SCALABLE(face_)) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face_, glyph, flags) != 0) return;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (style_.embolden) {
      // The em size in 26.6 pixels divided by 24: at a 24-pixel em that is 1536 / 24 = 64, one
      // pixel of emboldening.
      const FT_Pos strength = FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
      FT_Outline_Embolden(&slot->outline, strength);
    }
    // The shear is applied after emboldening, to the already thickened outline.
    if (style_.shear) FT_Outline_Transform(&slot->outline, &style_.matrix);
  }
  // Bitmap slots, from bitmap-only faces, already hold pixels; every other format is rasterised
  // here.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;

  const FT_Bitmap& bitmap = slot->bitmap;
  mask->left = slot->bitmap_left;
  mask->top = slot->bitmap_top;
  mask->width = int(bitmap.width);
  mask->height = int(bitmap.rows);
  mask->coverage.assign(std::size_t(mask->width) * mask->height, 0);
  // Glyphs with no ink, such as a space, can have no buffer; they become an empty mask.
  if (!bitmap.buffer) {
    mask->width = mask->height = 0;
    mask->coverage.clear();
    return;
  }
  for (int y = 0; y < mask->height; ++y) {
    // A negative pitch means the rows are stored bottom-up.
    const std::ptrdiff_t stride = std::abs(bitmap.pitch);
    const unsigned char* row =
        bitmap.buffer + stride * (bitmap.pitch >= 0 ? y : mask->height - 1 - y);
    std::uint8_t* out = mask->coverage.data() + std::size_t(y) * mask->width;
    for (int x = 0; x < mask->width; ++x) {
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
          // Levels are stretched to 0..255: with 16 grays, level 15 becomes 255.
          out[x] = bitmap.num_grays == 256 || bitmap.num_grays < 2
                       ? row[x]
                       : std::uint8_t(row[x] * 255 / (bitmap.num_grays - 1));
          break;
        case FT_PIXEL_MODE_MONO:
          // One bit per pixel, most significant bit first: pixel 9 is bit 0x40 of byte 1.
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_BGRA:
          // Colour glyphs contribute their alpha byte only.
          out[x] = row[x * 4 + 3];
          break;
        default:
          out[x] = 0;
          break;
      }
    }
  }
}

}  // namespace gdi::text
