// The process's caches of faces: logical font -> face for the per-frame
// lookup, and (file, index, pixel size, synthetic style) -> face so that
// logical fonts and fallbacks resolving to the same face share it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "text/Face.h"
#include "text/FontEngine.h"
#include "text/FontLibrary.h"
#include "text/FontMatch.h"
#include "text/NullFace.h"

namespace gdi::text {

// A requested size: an em size in pixels, or a cell height to fit.
struct SizeRequest {
  int pixels = 0;
  bool cellHeight = false;
};

SizeRequest sizeRequestFor(LONG lfHeight);

class FaceRegistry {
 public:
  static FaceRegistry& instance();
  ~FaceRegistry();

  std::shared_ptr<SizedFace> resolve(const LOGFONTW& font);
  // The cached face of a font file at an em size; null if it cannot load.
  std::shared_ptr<Face> faceAt(const FaceLocation& location, int pixelSize);
  // A face of the font file at the requested size; the font-less face if
  // the file cannot be loaded.
  std::shared_ptr<SizedFace> openFile(const FaceLocation& location, SizeRequest size, int weight);

 private:
  struct LogFontKey {
    LONG height;
    LONG weight;
    bool italic;
    std::array<char16_t, LF_FACESIZE> name;
    bool operator==(const LogFontKey&) const = default;
  };
  struct LogFontHash {
    std::size_t operator()(const LogFontKey& key) const;
  };
  using FaceKey = std::tuple<std::string, int, int, bool, bool>;

  FaceRegistry();
  std::shared_ptr<Face> open(const FaceLocation& location, SizeRequest size);
  std::shared_ptr<SizedFace> nullFace(SizeRequest size, int weight);

  std::shared_ptr<FontLibrary> library_;
  std::unordered_map<LogFontKey, std::shared_ptr<SizedFace>, LogFontHash> byLogFont_;
  std::map<FaceKey, std::shared_ptr<Face>> byFile_;
  std::map<std::pair<int, int>, std::shared_ptr<SizedFace>> nullFaces_;
};

}  // namespace gdi::text
