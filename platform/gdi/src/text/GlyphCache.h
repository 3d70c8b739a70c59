// Rendered coverage masks of one sized FreeType face, by glyph id. Masks are
// rendered on first use and kept for the face's lifetime, so their addresses
// stay valid for PlacedGlyph::mask.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "text/FontEngine.h"

namespace gdi::text {

struct SyntheticStyle {
  bool embolden = false;
  bool shear = false;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};

class GlyphCache {
 public:
  GlyphCache(FT_Face face, SyntheticStyle style) : face_(face), style_(style) {}
  const GlyphMask* get(std::uint32_t glyph);
  std::size_t size() const { return masks_.size(); }

 private:
  void render(std::uint32_t glyph, GlyphMask* mask);

  FT_Face face_;
  SyntheticStyle style_;
  std::unordered_map<std::uint32_t, GlyphMask> masks_;  // node-based: stable addresses
};

}  // namespace gdi::text
