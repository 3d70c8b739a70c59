// The class library's string: UTF-16 text with value semantics.
#pragma once

#include <string>

#include "AfxCore.h"

class CString {
 public:
  CString() = default;
  CString(LPCTSTR text);  // NOLINT: converts like the platform's string
  CString(LPCTSTR text, int count);
  CString(TCHAR ch, int repeat = 1);
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCTSTR text);

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
  void Empty() { m_text.clear(); }
  LPCTSTR GetString() const { return m_text.c_str(); }
  operator LPCTSTR() const { return m_text.c_str(); }  // NOLINT
  TCHAR GetAt(int index) const;
  TCHAR operator[](int index) const { return GetAt(index); }

  CString& operator+=(const CString& other);
  CString& operator+=(LPCTSTR text);
  CString& operator+=(TCHAR ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, LPCTSTR b);
  friend CString operator+(LPCTSTR a, const CString& b);
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, LPCTSTR b) { return a.m_text == (b ? b : u""); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  int Find(TCHAR ch, int start = 0) const;
  int Find(LPCTSTR sub, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // Replaces the text with string `id` of the resource chain (the
  // program's strings first, then the platform's). FALSE, and the text left
  // as it was, when there is no such string.
  BOOL LoadString(UINT id);
  // The same, from one module only (null: the whole chain).
  BOOL LoadString(HINSTANCE instance, UINT id);

  const std::u16string& str() const { return m_text; }
  std::string ToUtf8() const;
  static CString FromUtf8(const std::string& utf8);

 private:
  std::u16string m_text;
};
