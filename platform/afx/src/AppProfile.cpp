// The application's per-user settings.
#include <map>
#include <utility>

#include "AfxApp.h"

namespace {
std::map<std::pair<std::u16string, std::u16string>, std::u16string>& store() {
  static std::map<std::pair<std::u16string, std::u16string>, std::u16string> s;
  return s;
}
}  // namespace

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!lpszSection || !lpszEntry) return CString(lpszDefault);
  auto it = store().find({lpszSection, lpszEntry});
  return it == store().end() ? CString(lpszDefault) : CString(it->second.c_str());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!lpszSection) return FALSE;
  if (!lpszEntry) {
    std::erase_if(store(), [&](const auto& kv) { return kv.first.first == lpszSection; });
    return TRUE;
  }
  if (!lpszValue)
    store().erase({lpszSection, lpszEntry});
  else
    store()[{lpszSection, lpszEntry}] = lpszValue;
  return TRUE;
}
