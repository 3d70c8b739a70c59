/*
 * Decodes UTF-16 one code point at a time and re-encodes it as UTF-8 for fontconfig names;
 * unpaired surrogates decode as U+FFFD, which utf16ToUtf8 then writes as three bytes.
 */
#include "text/Utf16.h"

namespace gdi::text {

char32_t decodeUtf16(const char16_t* text, int count, int i, int* units) {
  const char16_t unit = text[i];
  *units = 1;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      *units = 2;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    // A high surrogate with no low one following spans one unit, so the next unit is decoded on
    // its own.
    return kReplacementCharacter;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return kReplacementCharacter;
  return unit;
}

std::string utf16ToUtf8(const char16_t* text, int maxUnits) {
  std::string out;
  int count = 0;
  while (count < maxUnits && text[count] != 0) ++count;
  for (int i = 0; i < count;) {
    int units = 0;
    const char32_t cp = decodeUtf16(text, count, i, &units);
    i += units;
    // One to four bytes by range: below 0x80, 0x800, 0x10000, or above.
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace gdi::text
