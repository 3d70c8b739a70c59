// fontconfig queries: the installed face for a logical font, and the sorted
// candidate list used to find a face for a character the primary face lacks.
#pragma once

#include <string>

#include <fontconfig/fontconfig.h>

namespace gdi::text {

// Where a face lives and how fontconfig wants it rendered.
struct FaceLocation {
  std::string file;
  int index = 0;
  std::string family;
  bool embolden = false;  // fontconfig asks for synthetic bold
  bool hasMatrix = false;  // fontconfig asks for a shear (synthetic italic)
  FcMatrix matrix{1, 0, 0, 1};
};

// Family "" is the platform default (Noto Sans CJK KR, language Korean).
// Returns a substituted pattern owned by the caller (FcPatternDestroy), or
// null without a configuration.
FcPattern* makeRequestPattern(FcConfig* config, const std::string& family, int weight, bool italic);

// The best installed face for the request; false when there is none.
bool matchFace(FcConfig* config, FcPattern* request, FaceLocation* out);

// The fonts fontconfig ranks for the request, trimmed to those that add
// coverage. Owned by the caller (FcFontSetDestroy); may be null.
FcFontSet* sortFaces(FcConfig* config, FcPattern* request);

// The first font of the set whose character map holds cp; false if none.
bool findCoveringFace(FcFontSet* set, char32_t cp, FaceLocation* out);

}  // namespace gdi::text
