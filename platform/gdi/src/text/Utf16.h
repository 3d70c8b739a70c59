// UTF-16 helpers for the glyph engine: decoding one code point at a time
// (lone surrogates become U+FFFD) and conversion of face names to UTF-8 for
// fontconfig.
#pragma once

#include <string>

namespace gdi::text {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point starting at text[i] (i < count). Stores the number
// of code units it spans (1 or 2) in *units.
char32_t decodeUtf16(const char16_t* text, int count, int i, int* units);

// Converts up to maxUnits code units, stopping at the first NUL.
std::string utf16ToUtf8(const char16_t* text, int maxUnits);

}  // namespace gdi::text
