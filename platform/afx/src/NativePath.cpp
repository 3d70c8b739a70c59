// File names between UTF-16 strings and kernel bytes.
#include "NativePath.h"

#include <filesystem>
#include <system_error>

namespace afx_detail {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry bytes 0x80..0xFF

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are not one (overlong forms and encoded surrogates included).
std::size_t decodeOne(const std::string& s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string nativePath(const CString& path) {
  const std::u16string& s = path.str();
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
      out += static_cast<char>(c - kEscapeBase);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      appendUtf8(out, 0xFFFD);  // a stray surrogate carries no byte
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

CString pathFromNative(const std::string& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    if (const std::size_t len = decodeOne(bytes, i, cp)) {
      appendUtf16(out, cp);
      i += len;
    } else {
      out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
      ++i;
    }
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

namespace {

constexpr char16_t kHex[] = u"0123456789abcdef";

bool isEscapedByte(char16_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

void appendHexByte(std::u16string& out, unsigned byte) {
  out += u"\\x";
  out += kHex[(byte >> 4) & 15];
  out += kHex[byte & 15];
}

// Characters that would break the line, vanish, or turn the text around
// where a name is shown: C1 controls, the line and paragraph separators,
// the direction marks, embeddings, overrides and isolates.
bool isInvisibleControl(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

CString displayPath(const CString& path) {
  const std::u16string& s = path.str();
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char16_t c = s[i];
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F) out += c;
      else if (c == u'\t') out += u"\\t";
      else if (c == u'\n') out += u"\\n";
      else if (c == u'\r') out += u"\\r";
      else appendHexByte(out, c);
      ++i;
      continue;
    }
    // A run of bytes beyond ASCII that is not UTF-8 throughout is in some
    // other encoding: whatever part of it happens to decode is no text of
    // the name either, so every byte of the run shows as \xNN.
    std::size_t end = i;
    bool escaped = false;
    while (end < s.size() && s[end] >= 0x80) escaped |= isEscapedByte(s[end++]);
    const std::u16string run = s.substr(i, end - i);
    if (escaped) {
      for (const char byte : nativePath(CString(run.c_str(), static_cast<int>(run.size()))))
        appendHexByte(out, static_cast<unsigned char>(byte));
      i = end;
      continue;
    }
    for (std::size_t k = 0; k < run.size(); ++k) {
      const char16_t u = run[k];
      if (u >= 0xD800 && u <= 0xDBFF && k + 1 < run.size() && run[k + 1] >= 0xDC00 && run[k + 1] <= 0xDFFF) {
        out += u;
        out += run[++k];
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        out += u'\uFFFD';  // a stray surrogate carries no character
      } else if (isInvisibleControl(u)) {
        out += u"\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
      } else {
        out += u;
      }
    }
    i = end;
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

CString absolutePath(const CString& path) {
  if (path.IsEmpty()) return path;
  std::filesystem::path p(nativePath(path));
  std::error_code ec;
  if (p.is_relative()) {
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec) p = cwd / p;
  }
  std::string s = p.lexically_normal().string();
  // One trailing slash stays: "/a/b/" names b only if b is a folder, and
  // opening it must fail as the system says when b is a file.
  const bool folderOnly = s.size() > 1 && s.back() == '/';
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  if (folderOnly && s != "/") s += '/';
  return pathFromNative(s);
}

CString fileNameOf(const CString& path) {
  const std::u16string& s = path.str();
  const std::size_t slash = s.rfind(u'/');
  const std::u16string name = slash == std::u16string::npos ? s : s.substr(slash + 1);
  return CString(name.c_str(), static_cast<int>(name.size()));
}

CString folderOf(const CString& path) {
  const std::u16string& s = path.str();
  const std::size_t slash = s.rfind(u'/');
  if (slash == std::u16string::npos) return CString();
  const std::u16string folder = slash == 0 ? std::u16string(u"/") : s.substr(0, slash);
  return CString(folder.c_str(), static_cast<int>(folder.size()));
}

}  // namespace afx_detail
