// The process's one FreeType library and fontconfig configuration. Every face
// holds a reference, so the library outlives the last face whatever order
// static objects are destroyed in at exit.
#pragma once

#include <memory>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace gdi::text {

class FontLibrary {
 public:
  // Null when FreeType cannot start; config() may be null when fontconfig
  // has no configuration (then no font is found and faces are font-less).
  static std::shared_ptr<FontLibrary> create();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  FT_Library freetype() const { return freetype_; }
  FcConfig* config() const;

  // Libraries created from now on read the process-wide fontconfig
  // configuration (which they neither load nor release) instead of loading
  // one of their own.
  static void shareProcessConfiguration();

 private:
  FontLibrary() = default;
  FT_Library freetype_ = nullptr;
  FcConfig* config_ = nullptr;  // a private configuration, owned
  bool shared_ = false;
};

}  // namespace gdi::text
