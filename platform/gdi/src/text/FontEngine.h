// Glyphs for the drawing services: fonts found through fontconfig,
// rasterised with FreeType, shaped with HarfBuzz, cached per face and size.
// Knows nothing of contexts or surfaces; text output composes its results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wingdi.h"

namespace gdi::text {

// An 8-bit coverage mask of one glyph, placed relative to the pen position on
// the baseline: the mask's top-left pixel is at (pen.x + left, baseline - top).
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, row-major, 0..255
};

// One shaped glyph: its mask and its pen offset from the run's origin, in
// whole pixels (HarfBuzz's 26.6 positions rounded once, cumulatively).
struct PlacedGlyph {
  const GlyphMask* mask = nullptr;  // owned by the face's cache; never null
  int x = 0;                        // pen x relative to the run's start
  int y = 0;                        // pen y offset (positive: down)
};

struct ShapedRun {
  std::vector<PlacedGlyph> glyphs;
  int advance = 0;  // total advance width in pixels
};

struct FaceMetrics {
  int ascent = 0;   // pixels above the baseline
  int descent = 0;  // pixels below the baseline
  int height = 0;   // ascent + descent
  int internalLeading = 0;
  int averageCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
};

// A face at one pixel size. Thread-compatible, like the rest of the drawing
// services: used from the user-interface thread only.
class SizedFace {
 public:
  virtual ~SizedFace() = default;
  virtual const FaceMetrics& metrics() const = 0;
  // Shapes UTF-16 text. Characters the face lacks come from a fallback face
  // found through fontconfig, so the result never holds missing-glyph boxes
  // while any installed font covers the character. The run may be shared
  // with the face's cache of runs: shaping the same text again hands out the
  // same run without copying it. Never null.
  virtual std::shared_ptr<const ShapedRun> shapeShared(const char16_t* text, int count) = 0;
  // The same, as a copy of its own.
  ShapedRun shape(const char16_t* text, int count) { return *shapeShared(text, count); }
  // The family name fontconfig resolved, for tests and diagnostics.
  virtual std::string familyName() const = 0;
  // True when every character of text maps to a real glyph (not glyph 0).
  virtual bool covers(const char16_t* text, int count) = 0;
};

// Resolves a logical font to a sized face; faces are cached and shared.
// An empty face name means the platform's default: a sans-serif face with
// Hangul coverage (Noto Sans CJK KR when installed). lfHeight < 0 asks for
// that character height in pixels, > 0 for that cell height (ascent +
// descent), 0 for the default size.
std::shared_ptr<SizedFace> resolveFace(const LOGFONTW& font);

// The logical font of the stock SYSTEM_FONT / DEFAULT_GUI_FONT objects on a
// display of `dpi` pixels per inch: their heights grow with it.
LOGFONTW defaultSystemFont(int dpi = 96);
LOGFONTW defaultGuiFont(int dpi = 96);

}  // namespace gdi::text
