/*
 * Wraps a FreeType face at one pixel size with a HarfBuzz font. GDI-style metrics are derived once
 * at construction, and UTF-16 text is shaped into placed glyph masks. `shapeShared` serves runs
 * from a cache keyed by text. On a miss, `shapeUncached` cuts the text wherever the drawing face
 * changes, and `shapeSegment` shapes each piece against the whole text, carrying one pen across
 * pieces. Fallback faces come from a fontconfig-sorted set built lazily on the first miss. They
 * are looked up once per character and kept alive in `fallbacks_` until `dropFallbacks`.
 */
#include "text/Face.h"

#include <algorithm>
#include <cmath>

#include <hb-ft.h>
#include FT_TRUETYPE_TABLES_H

#include "text/FaceRegistry.h"
#include "text/Utf16.h"

namespace gdi::text {
namespace {

// Rounds 26.6 fixed point to the nearest pixel, with halves going up. 96 (1.5 px) gives (96 + 32)
// >> 6 = 2, and -96 gives -64 >> 6 = -1.
int roundPixels(long long value26_6) { return int((value26_6 + 32) >> 6); }

SyntheticStyle styleFor(const FaceLocation& location) {
  SyntheticStyle style;
  style.embolden = location.embolden;
  style.shear = location.hasMatrix;
  if (location.hasMatrix) {
    // Converts to 16.16 fixed point; for example, 0.2 becomes lround(13107.2) = 13107.
    style.matrix.xx = FT_Fixed(std::lround(location.matrix.xx * 65536.0));
    style.matrix.xy = FT_Fixed(std::lround(location.matrix.xy * 65536.0));
    style.matrix.yx = FT_Fixed(std::lround(location.matrix.yx * 65536.0));
    style.matrix.yy = FT_Fixed(std::lround(location.matrix.yy * 65536.0));
  }
  return style;
}

// Marks, joiners and variation selectors stay with the face of the
// character they modify.
bool attachesToPrevious(char32_t cp) {
  // Format characters include the joiners, and variation selectors are marks, so all of them
  // follow their base.
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
      return true;
    default:
      return false;
  }
}


// Text is shaped the same under every locale: HarfBuzz would otherwise take
// the C library's locale as the text's language and, under ko_KR, pick the
// font's Korean forms (a wider space and colon), so that one caption comes
// out in two widths. The font's default forms are what every locale gets.
hb_language_t shapingLanguage() {
  // Built on the first call and reused for every buffer.
  static const hb_language_t language = hb_language_from_string("und", -1);
  return language;
}
}  // namespace

Face::Face(std::shared_ptr<FontLibrary> library, FT_Face face, const FaceLocation& location, int pixelSize)
    : library_(std::move(library)),
      face_(face),
      file_(location.file),
      index_(location.index),
      family_(location.family),
      pixelSize_(pixelSize),
      glyphs_(face, styleFor(location)) {
  // A family from the location wins; the face's own name is used only when that is empty.
  if (family_.empty() && face_->family_name) family_ = face_->family_name;
  // The referenced variant takes its own reference on face_. This lets the destructor release the
  // HarfBuzz font and then drop this object's reference with FT_Done_Face.
  hb_ = hb_ft_font_create_referenced(face_);
  // Unhinted advances: fractional positions, rounded once cumulatively.
  hb_ft_font_set_load_flags(hb_, FT_LOAD_NO_HINTING);
  buffer_ = hb_buffer_create();
  // Must follow the creation of hb_, since the metrics query the advance of 'x' through it.
  computeMetrics(location);
}

Face::~Face() {
  if (fallbackSet_) FcFontSetDestroy(fallbackSet_);
  if (fallbackPattern_) FcPatternDestroy(fallbackPattern_);
  hb_buffer_destroy(buffer_);
  hb_font_destroy(hb_);
  FT_Done_Face(face_);
}

void Face::computeMetrics(const FaceLocation& location) {
  const FT_Size_Metrics& size = face_->size->metrics;
  // Rounds up from 26.6. An ascender of 1000 (15.625 px) gives 1063 >> 6 = 16. The descender is
  // negative, hence the minus sign.
  metrics_.ascent = int((size.ascender + 63) >> 6);
  metrics_.descent = int((-size.descender + 63) >> 6);
  if (metrics_.ascent + metrics_.descent <= 0) {
    // With no usable ascent or descent, the size is split four fifths above the baseline: size 20
    // gives an ascent of 82 / 5 = 16 and a descent of 4.
    metrics_.ascent = (pixelSize_ * 4 + 2) / 5;
    metrics_.descent = pixelSize_ - metrics_.ascent;
  }
  metrics_.height = metrics_.ascent + metrics_.descent;
  metrics_.internalLeading = std::max(0, metrics_.height - int((size.y_ppem)));

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  hb_codepoint_t x = 0;
  // The advance of 'x' is preferred; glyph 0 is the missing glyph, so it counts as absent. The
  // next choice is the OS/2 average width, scaled to this size.
  if (hb_font_get_nominal_glyph(hb_, 'x', &x) && x != 0)
    metrics_.averageCharWidth = roundPixels(hb_font_get_glyph_h_advance(hb_, x));
  else if (os2 && os2->version != 0xFFFF && FT_IS_SCALABLE(face_))
    metrics_.averageCharWidth = roundPixels(FT_MulFix(os2->xAvgCharWidth, size.x_scale));
  // The last resort is half the size, never below 1; pixel size 1 gives max(1, 0) = 1.
  if (metrics_.averageCharWidth <= 0) metrics_.averageCharWidth = std::max(1, pixelSize_ / 2);

  metrics_.maxCharWidth = FT_IS_SCALABLE(face_)
                              ? int((FT_MulFix(face_->max_advance_width, size.x_scale) + 63) >> 6)
                              : int((size.max_advance + 63) >> 6);
  metrics_.maxCharWidth = std::max(metrics_.maxCharWidth, metrics_.averageCharWidth);

  int weight = (face_->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  // The OS/2 weight replaces the style flag only when it lies in 1..1000.
  if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
    weight = os2->usWeightClass;
  // Synthetic emboldening raises the weight to at least FW_BOLD.
  if (location.embolden) weight = std::max(weight, FW_BOLD);
  metrics_.weight = weight;
}

void Face::adoptFallbackPattern(FcPattern* pattern) {
  if (!pattern) return;
  // The first pattern adopted is kept; any later one is destroyed, because ownership was taken.
  if (fallbackPattern_) {
    FcPatternDestroy(pattern);
    return;
  }
  fallbackPattern_ = pattern;
}

bool Face::hasGlyph(char32_t cp) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(hb_, cp, &glyph) && glyph != 0;
}

Face* Face::faceFor(char32_t cp) { return hasGlyph(cp) ? this : fallbackFor(cp); }

Face* Face::pick(char32_t cp, Face* current) {
  if (hasGlyph(cp)) return this;
  // Unlike faceFor, a mark or joiner missing here stays with the previous character's face, if
  // there is one, rather than taking a fallback.
  if (current && attachesToPrevious(cp)) return current;
  return fallbackFor(cp);
}

Face* Face::fallbackFor(char32_t cp) {
  auto found = fallbackByChar_.find(cp);
  if (found != fallbackByChar_.end()) return found->second;

  FcConfig* config = library_->config();
  // Sorted only once. The flag is set first, so a null set is not searched for again. With no
  // config the flag stays clear, and a later miss tries again.
  if (!fallbackSorted_ && config) {
    fallbackSorted_ = true;
    if (!fallbackPattern_) fallbackPattern_ = makeRequestPattern(config, family_, metrics_.weight, false);
    fallbackSet_ = sortFaces(config, fallbackPattern_);
  }
  Face* chosen = this;  // nothing covers it: our own missing glyph
  FaceLocation location;
  // If nothing covers cp, or the covering font is this same file and index, this face's own
  // missing glyph is used.
  if (findCoveringFace(fallbackSet_, cp, &location) &&
      !(location.file == file_ && location.index == index_)) {
    if (std::shared_ptr<Face> face = FaceRegistry::instance().faceAt(location, pixelSize_)) {
      chosen = face.get();
      // fallbackByChar_ holds raw pointers, so this vector keeps each fallback alive, once each.
      if (std::find(fallbacks_.begin(), fallbacks_.end(), face) == fallbacks_.end())
        fallbacks_.push_back(std::move(face));
    }
  }
  // Misses are cached as well, so an uncovered character is searched for only once.
  fallbackByChar_.emplace(cp, chosen);
  return chosen;
}

void Face::dropFallbacks() {
  // Runs are cleared before the fallbacks go, because they point into the fallbacks' glyph caches.
  clearRuns();
  fallbackByChar_.clear();
  fallbacks_.clear();
}

void Face::shapeSegment(Face& font, const char16_t* text, int count, int start, int length,
                        long long* pen, ShapedRun* run) {
  hb_buffer_clear_contents(buffer_);
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  // The start and end flags are set only when the segment reaches the ends of the whole text;
  // otherwise the text around it is context.
  if (start == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (start + length == count) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer_, hb_buffer_flags_t(flags));
  // The whole text is passed as context so joining and marks see their
  // neighbours across face changes.
  hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text), count, unsigned(start), length);
  hb_buffer_set_language(buffer_, shapingLanguage());
  hb_buffer_guess_segment_properties(buffer_);
  // Shaped with the segment's font but in this face's buffer, so the buffer is reused across
  // fallbacks.
  hb_shape(font.hb_, buffer_, nullptr, 0);

  unsigned n = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &n);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
  // The vertical pen restarts for each segment, while the horizontal pen carries across them.
  long long penY = 0;
  for (unsigned i = 0; i < n; ++i) {
    PlacedGlyph placed;
    // Glyph ids belong to the shaping font, so the mask comes from that font's own cache.
    placed.mask = font.glyphs_.get(infos[i].codepoint);
    // Rounding the cumulative pen, not each advance, keeps rounding errors from adding up. y is
    // negated because HarfBuzz measures upward and the device measures downward.
    placed.x = roundPixels(*pen + positions[i].x_offset);
    placed.y = -roundPixels(penY + positions[i].y_offset);
    run->glyphs.push_back(placed);
    *pen += positions[i].x_advance;
    penY += positions[i].y_advance;
  }
}

std::shared_ptr<const ShapedRun> Face::shapeShared(const char16_t* text, int count) {
  // Null text or a count of 0 or less gets one shared empty run.
  static const auto empty = std::make_shared<const ShapedRun>();
  if (!text || count <= 0) return empty;
  const std::u16string_view key(text, std::size_t(count));
  // Compares the caller's view with the stored key without hashing or building a string.
  if (lastRun_ && lastRun_->first == key) return lastRun_->second;
  auto it = runs_.find(key);
  if (it == runs_.end()) {
    auto run = std::make_shared<const ShapedRun>(shapeUncached(text, count));
    // A full cache is emptied whole rather than trimmed: the 257th distinct string clears all 256
    // before it is inserted.
    if (runs_.size() >= kMaxCachedRuns) clearRuns();
    // The key is copied into an owned string only on a miss.
    it = runs_.emplace(std::u16string(key), std::move(run)).first;
  }
  lastRun_ = &*it;
  return it->second;
}

void Face::clearRuns() {
  runs_.clear();
  lastRun_ = nullptr;
}

ShapedRun Face::shapeUncached(const char16_t* text, int count) {
  ShapedRun run;
  run.glyphs.reserve(std::size_t(count));
  long long pen = 0;
  Face* current = nullptr;
  int start = 0;
  for (int i = 0; i < count;) {
    int units = 1;
    const char32_t cp = decodeUtf16(text, count, i, &units);
    Face* face = pick(cp, current);
    if (current && face != current) {
      shapeSegment(*current, text, count, start, i - start, &pen, &run);
      start = i;
    }
    current = face;
    i += units;
  }
  // shapeShared calls this only with count > 0, so the loop has always set current.
  shapeSegment(*current, text, count, start, count - start, &pen, &run);
  // The total advance is rounded once, from the pen after all segments.
  run.advance = roundPixels(pen);
  return run;
}

// Checks coverage by this face alone, with no fallbacks. Empty text counts as covered, and any
// glyph that shapes to 0 means it is not covered.
bool Face::covers(const char16_t* text, int count) {
  if (!text || count <= 0) return true;
  hb_buffer_clear_contents(buffer_);
  hb_buffer_set_flags(buffer_, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text), count, 0, count);
  hb_buffer_set_language(buffer_, shapingLanguage());
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(hb_, buffer_, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &n);
  for (unsigned i = 0; i < n; ++i)
    if (infos[i].codepoint == 0) return false;
  return true;
}

}  // namespace gdi::text
