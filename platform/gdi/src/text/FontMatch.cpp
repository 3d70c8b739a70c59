/*
 * Builds fontconfig request patterns from a family, weight and slant, and reads where a matched
 * font lives. makeRequestPattern yields the substituted pattern that matchFace passes to
 * FcFontMatch for the primary face and that sortFaces passes to FcFontSort for fallback
 * candidates. findCoveringFace walks that sorted set for the first font whose character set holds
 * a code point. readLocation, shared by both paths, copies the file, index, family and the
 * synthetic bold and shear fontconfig asks for.
 */
#include "text/FontMatch.h"

#include <algorithm>

namespace gdi::text {
namespace {

constexpr const char* kDefaultFamily = "Noto Sans CJK KR";
constexpr const char* kDefaultLanguage = "ko";

// Fails only when the font has no file; a missing index becomes 0 and a missing family an empty
// string.
bool readLocation(FcPattern* font, FaceLocation* out) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  out->file = reinterpret_cast<const char*>(file);
  int index = 0;
  out->index = FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
  FcChar8* family = nullptr;
  out->family = FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family
                    ? reinterpret_cast<const char*>(family)
                    : std::string();
  FcBool embolden = FcFalse;
  out->embolden = FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
  FcMatrix* matrix = nullptr;
  out->hasMatrix = false;
  // Only a non-identity matrix sets hasMatrix, so an identity matrix leads to no outline transform
  // later.
  if (FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
      (matrix->xx != 1 || matrix->xy != 0 || matrix->yx != 0 || matrix->yy != 1)) {
    out->hasMatrix = true;
    out->matrix = *matrix;
  }
  return true;
}

}  // namespace

FcPattern* makeRequestPattern(FcConfig* config, const std::string& family, int weight, bool italic) {
  if (!config) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  // An empty family requests kDefaultFamily, then adds sans-serif and the default language so
  // fontconfig can still pick a covering sans-serif face when that family is absent.
  const auto* name = reinterpret_cast<const FcChar8*>(family.empty() ? kDefaultFamily : family.c_str());
  FcPatternAddString(pattern, FC_FAMILY, name);
  if (family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(kDefaultLanguage));
  }
  // Weight 0 or below becomes 400; others are clamped to 1..1000 before conversion, so 2000 is
  // treated as 1000.
  const int openTypeWeight = std::clamp(weight <= 0 ? 400 : weight, 1, 1000);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(openTypeWeight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration substitution comes first, then the defaults fill whatever is still unset;
  // FcFontMatch and FcFontSort both expect a pattern that went through both.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

bool matchFace(FcConfig* config, FcPattern* request, FaceLocation* out) {
  if (!config || !request) return false;
  FcResult result = FcResultNoMatch;
  // The matched pattern belongs to this function; readLocation copies its strings into
  // std::string, so destroying it afterwards leaves out intact.
  FcPattern* font = FcFontMatch(config, request, &result);
  if (!font) return false;
  const bool found = readLocation(font, out);
  FcPatternDestroy(font);
  return found;
}

FcFontSet* sortFaces(FcConfig* config, FcPattern* request) {
  if (!config || !request) return nullptr;
  FcResult result = FcResultNoMatch;
  // FcTrue asks fontconfig to trim fonts that add no coverage to those ranked before them.
  return FcFontSort(config, request, FcTrue, nullptr, &result);
}

bool findCoveringFace(FcFontSet* set, char32_t cp, FaceLocation* out) {
  if (!set) return false;
  // Candidates are tried in fontconfig's ranking order; fonts with no character set are skipped.
  for (int i = 0; i < set->nfont; ++i) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
    if (!FcCharSetHasChar(charset, cp)) continue;
    if (readLocation(set->fonts[i], out)) {
      // Sorted candidates are not render-prepared: no synthetic styles.
      out->embolden = false;
      out->hasMatrix = false;
      return true;
    }
  }
  return false;
}

}  // namespace gdi::text
