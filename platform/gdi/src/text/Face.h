// A FreeType face at one pixel size with its HarfBuzz font and glyph masks.
// Characters it lacks are shaped with fallback faces that fontconfig ranks
// for the same request, looked up once per character.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include "text/FontEngine.h"
#include "text/FontLibrary.h"
#include "text/FontMatch.h"
#include "text/GlyphCache.h"

namespace gdi::text {

class Face final : public SizedFace {
 public:
  // Takes ownership of face, already set to pixelSize.
  Face(std::shared_ptr<FontLibrary> library, FT_Face face, const FaceLocation& location, int pixelSize);
  ~Face() override;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  const FaceMetrics& metrics() const override { return metrics_; }
  std::shared_ptr<const ShapedRun> shapeShared(const char16_t* text, int count) override;
  std::string familyName() const override { return family_; }
  bool covers(const char16_t* text, int count) override;

  // The request whose ranked fonts supply fallbacks; kept only if none is
  // set yet. Takes ownership.
  void adoptFallbackPattern(FcPattern* pattern);
  // The face that draws cp: this one, or a fallback that has it.
  Face* faceFor(char32_t cp);
  // Breaks references between faces (fallbacks may refer back) at exit.
  void dropFallbacks();

  bool hasGlyph(char32_t cp) const;
  int pixelSize() const { return pixelSize_; }
  std::size_t cachedMasks() const { return glyphs_.size(); }
  std::size_t cachedRuns() const { return runs_.size(); }

 private:
  ShapedRun shapeUncached(const char16_t* text, int count);
  Face* pick(char32_t cp, Face* current);
  Face* fallbackFor(char32_t cp);
  void shapeSegment(Face& font, const char16_t* text, int count, int start, int length,
                    long long* pen, ShapedRun* run);
  void computeMetrics(const FaceLocation& location);

  std::shared_ptr<FontLibrary> library_;
  FT_Face face_;
  hb_font_t* hb_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
  std::string file_;
  int index_;
  std::string family_;
  int pixelSize_;
  GlyphCache glyphs_;
  FaceMetrics metrics_;

  FcPattern* fallbackPattern_ = nullptr;
  FcFontSet* fallbackSet_ = nullptr;
  bool fallbackSorted_ = false;
  std::unordered_map<char32_t, Face*> fallbackByChar_;
  std::vector<std::shared_ptr<Face>> fallbacks_;

  // Shaped runs by text: a view redraws the same strings every frame, and
  // shaping costs far more than drawing the glyphs. The runs point into the
  // glyph caches of this face and its fallbacks, so the cache is emptied
  // whenever the fallbacks go. Runs are shared, not copied, with callers;
  // lookups take a view of the caller's text, so a hit builds no key, and
  // the last hit is checked first, since one string is usually drawn again.
  static constexpr std::size_t kMaxCachedRuns = 256;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
  };
  using RunMap = std::unordered_map<std::u16string, std::shared_ptr<const ShapedRun>, TextHash, std::equal_to<>>;
  void clearRuns();
  RunMap runs_;
  const RunMap::value_type* lastRun_ = nullptr;  // elements stay put when the map rehashes
};

}  // namespace gdi::text
