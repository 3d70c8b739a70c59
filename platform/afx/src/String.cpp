/*
 * Implements CString over a std::u16string: construction, appending, searching, slicing, UTF-8
 * conversion and resource loading. Construction and appending run inside guarded, so a failed
 * allocation reaches the caller as the library's out-of-memory exception rather than a standard
 * one. Index arguments are clamped, or answered with -1, rather than used as given. The UTF-8
 * conversions put U+FFFD in place of malformed input rather than failing.
 */
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "AfxString.h"
#include "resources.h"

namespace {

// Runs a string operation, turning a failed allocation into the library's
// out-of-memory exception.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  } catch (const std::length_error&) {
    // std::basic_string throws length_error when a size would pass max_size; that too is reported
    // as out of memory.
    AfxThrowMemoryException();
  }
}

}  // namespace

// A null pointer gives an empty string; otherwise units are copied up to the terminating zero.
CString::CString(LPCTSTR text) {
  guarded([&] { m_text = text ? std::u16string(text) : std::u16string(); });
}

// Copies exactly count units, zeros included; a null text or a count of zero or less leaves the
// string empty.
CString::CString(LPCTSTR text, int count) {
  guarded([&] {
    if (text && count > 0) m_text.assign(text, static_cast<std::size_t>(count));
  });
}

CString::CString(TCHAR ch, int repeat) {
  guarded([&] {
    if (repeat > 0) m_text.assign(static_cast<std::size_t>(repeat), ch);
  });
}

CString& CString::operator=(LPCTSTR text) {
  guarded([&] { m_text = text ? std::u16string(text) : std::u16string(); });
  return *this;
}

TCHAR CString::GetAt(int index) const {
  // The index must lie in 0..length-1, since the subscript below does no check of its own.
  ENSURE(index >= 0 && index < GetLength());
  return m_text[static_cast<std::size_t>(index)];
}

CString& CString::operator+=(const CString& other) {
  guarded([&] { m_text += other.m_text; });
  return *this;
}

CString& CString::operator+=(LPCTSTR text) {
  // A null text leaves the string unchanged.
  if (text) guarded([&] { m_text += text; });
  return *this;
}

CString& CString::operator+=(TCHAR ch) {
  guarded([&] { m_text += ch; });
  return *this;
}

// Each operator+ copies its left operand and appends, so neither operand changes; a null left
// pointer becomes an empty string through the LPCTSTR constructor.
CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, LPCTSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCTSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

int CString::Find(TCHAR ch, int start) const {
  // A start equal to the length is refused here, unlike the substring search below.
  if (start < 0 || start >= GetLength()) return -1;
  auto pos = m_text.find(ch, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCTSTR sub, int start) const {
  // A start equal to the length is allowed, so an empty sub is found there: Find(u"", 3) on "abc"
  // gives 3.
  if (!sub || start < 0 || start > GetLength()) return -1;
  auto pos = m_text.find(sub, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
  // Left(-2) gives an empty string; Left(10) on "abc" gives all of it.
  count = std::clamp(count, 0, GetLength());
  return CString(m_text.c_str(), count);
}

// Passes the whole length as the count, which the clamp cuts down to what follows first.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // first is clamped before count, so count is limited to what remains: "abcde".Mid(3, 10) gives
  // "de", and Mid(-1, 2) gives "ab".
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_text.c_str() + first, count);
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_text.c_str() + (GetLength() - count), count);
}

std::string CString::ToUtf8() const {
  std::string out;
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    char32_t c = m_text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < m_text.size() && m_text[i + 1] >= 0xDC00 && m_text[i + 1] <= 0xDFFF) {
      // A high and a low surrogate join into one code point: D83D DE00 gives 0x10000 + (0x3D <<
      // 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    // One to four bytes by range: U+00E9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

CString CString::FromUtf8(const std::string& utf8) {
  CString r;
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  // A lead byte whose continuation bytes are missing, cut off or wrong gives one U+FFFD and moves
  // on by one byte, so the next byte is read afresh as a lead.
  while (i < n) {
    unsigned char b = byte(i);
    char32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < n && (byte(i + 1) & 0xC0) == 0x80) {
      c = ((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < n && (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80) {
      c = ((b & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
      len = 3;
    } else if ((b & 0xF8) == 0xF0 && i + 3 < n && (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80 &&
               (byte(i + 3) & 0xC0) == 0x80) {
      c = ((b & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
      len = 4;
    }
    // Code points past the BMP go back out as a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
    // giving D83D and DE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      r += static_cast<TCHAR>(0xD800 + (c >> 10));
      r += static_cast<TCHAR>(0xDC00 + (c & 0x3FF));
    } else {
      // A four-byte lead of 0xF5 to 0xF7 can decode above 0x10FFFF; such a value becomes U+FFFD.
      r += static_cast<TCHAR>(c > 0x10FFFF ? 0xFFFD : c);
    }
    i += len;
  }
  return r;
}

BOOL CString::LoadString(UINT id) { return LoadString(nullptr, id); }

// On failure the string keeps its old content.
BOOL CString::LoadString(HINSTANCE instance, UINT id) {
  std::optional<std::u16string> text = ResLoadString(instance, id);
  if (!text) return FALSE;
  m_text = std::move(*text);
  return TRUE;
}
