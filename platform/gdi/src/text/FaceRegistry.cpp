/*
 * Maps logical fonts to shared sized faces through two caches: resolve checks byLogFont_ first,
 * then builds a fontconfig request, matches an installed face and opens it through open, which
 * shares faces in byFile_ keyed by file, index, pixel size and synthetic style. When matching or
 * loading fails, nullFace hands out a font-less face cached by size and weight, so repeated
 * failures reuse one object. Every outcome of resolve, including a font-less face, is stored under
 * the logical font. The destructor makes every face drop its fallbacks before the maps release the
 * faces.
 */
#include "text/FaceRegistry.h"

#include <algorithm>

#include "text/PixelSize.h"
#include "text/Utf16.h"

namespace gdi::text {
namespace {

constexpr int kDefaultCellHeight = 16;

}  // namespace

SizeRequest sizeRequestFor(LONG lfHeight) {
  // A negative height asks for a character (em) height: -12 gives 12 pixels, capped at
  // kMaxPixelSize; widening to long long before negating keeps the most negative LONG from
  // overflowing.
  if (lfHeight < 0) return {int(std::min<long long>(-(long long)lfHeight, kMaxPixelSize)), false};
  // A positive height asks for a cell height, capped at twice kMaxPixelSize, the range
  // pixelSizeForCellHeight accepts.
  if (lfHeight > 0) return {int(std::min<long long>(lfHeight, 2 * kMaxPixelSize)), true};
  // Zero asks for kDefaultCellHeight as a cell height, so it is fitted like a positive request.
  return {kDefaultCellHeight, true};
}

std::size_t FaceRegistry::LogFontHash::operator()(const LogFontKey& key) const {
  // Mixes height, weight and italic, then folds in the name only up to its first NUL; the name
  // array is zero past the terminator, so equal keys give equal hashes.
  std::size_t hash = std::size_t(key.height) * 1000003u ^ std::size_t(key.weight) * 8191u ^ key.italic;
  for (char16_t unit : key.name) {
    if (unit == 0) break;
    hash = hash * 31u + unit;
  }
  return hash;
}

FaceRegistry& FaceRegistry::instance() {
  static FaceRegistry registry;
  return registry;
}

FaceRegistry::FaceRegistry() : library_(FontLibrary::create()) {}

FaceRegistry::~FaceRegistry() {
  // Fallbacks are dropped while byFile_ still holds every face.
  for (auto& entry : byFile_) entry.second->dropFallbacks();
  byLogFont_.clear();
  byFile_.clear();
  nullFaces_.clear();
}

std::shared_ptr<SizedFace> FaceRegistry::resolve(const LOGFONTW& font) {
  LogFontKey key{font.lfHeight, font.lfWeight, font.lfItalic != 0, {}};
  // Copies at most LF_FACESIZE units, stopping at the NUL; the remaining units stay zero from the
  // {} initialiser, so bytes after the terminator never split one font into two keys.
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i] != 0; ++i) key.name[i] = font.lfFaceName[i];
  auto cached = byLogFont_.find(key);
  if (cached != byLogFont_.end()) return cached->second;

  const SizeRequest size = sizeRequestFor(font.lfHeight);
  std::shared_ptr<SizedFace> result;
  // With no library the config is null; makeRequestPattern then returns null, matchFace fails and
  // the font-less face is used.
  FcConfig* config = library_ ? library_->config() : nullptr;
  FcPattern* request =
      makeRequestPattern(config, utf16ToUtf8(font.lfFaceName, LF_FACESIZE), font.lfWeight, font.lfItalic != 0);
  FaceLocation location;
  if (matchFace(config, request, &location)) {
    if (std::shared_ptr<Face> face = open(location, size)) {
      // The face takes ownership of the request pattern for its fallback lookups; nulling request
      // keeps it from being destroyed on the next step.
      face->adoptFallbackPattern(request);
      request = nullptr;
      result = std::move(face);
    }
  }
  if (request) FcPatternDestroy(request);
  if (!result) result = nullFace(size, font.lfWeight);
  byLogFont_.emplace(key, result);
  return result;
}

std::shared_ptr<Face> FaceRegistry::faceAt(const FaceLocation& location, int pixelSize) {
  // An em-size request is never a cell height, so open can answer it from byFile_ before opening
  // any file.
  return open(location, {pixelSize, false});
}

std::shared_ptr<SizedFace> FaceRegistry::openFile(const FaceLocation& location, SizeRequest size, int weight) {
  if (std::shared_ptr<Face> face = open(location, size)) return face;
  return nullFace(size, weight);
}

std::shared_ptr<Face> FaceRegistry::open(const FaceLocation& location, SizeRequest size) {
  if (!library_ || location.file.empty()) return nullptr;
  auto keyFor = [&](int pixels) {
    return FaceKey{location.file, location.index, pixels, location.embolden, location.hasMatrix};
  };
  // Only em sizes can be looked up before loading: a cell height becomes a pixel size only after
  // the face is open and measured.
  if (!size.cellHeight) {
    auto cached = byFile_.find(keyFor(size.pixels));
    if (cached != byFile_.end()) return cached->second;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library_->freetype(), location.file.c_str(), location.index, &face) != 0) return nullptr;
  int pixels = size.pixels;
  if (size.cellHeight) {
    // If the measured size is already cached, the freshly opened FT_Face is closed and the shared
    // face returned, so one file and size never gets two Face objects.
    pixels = pixelSizeForCellHeight(face, size.pixels);
    auto cached = byFile_.find(keyFor(pixels));
    if (cached != byFile_.end()) {
      FT_Done_Face(face);
      return cached->second;
    }
  }
  if (!setPixelSize(face, pixels)) {
    FT_Done_Face(face);
    return nullptr;
  }
  // Each Face receives library_, so the FreeType library outlives the registry's maps whatever
  // order they are released in.
  auto created = std::make_shared<Face>(library_, face, location, pixels);
  byFile_.emplace(keyFor(pixels), created);
  return created;
}

std::shared_ptr<SizedFace> FaceRegistry::nullFace(SizeRequest size, int weight) {
  // Keyed by (requested pixels, weight); for a cell-height request the pixels are the cell height
  // itself, not a fitted em size.
  const std::pair<int, int> key{size.pixels, weight};
  auto cached = nullFaces_.find(key);
  if (cached != nullFaces_.end()) return cached->second;
  auto created = std::make_shared<NullFace>(size.pixels, weight);
  nullFaces_.emplace(key, created);
  return created;
}

}  // namespace gdi::text
