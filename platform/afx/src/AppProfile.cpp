// The application's per-user settings, on the INI file of ProfileStore.
#include <QString>
#include <charconv>

#include "AfxApp.h"
#include "ProfileStore.h"

namespace {

QString toQt(LPCTSTR text) { return text ? QString::fromUtf16(text) : QString(); }

CString fromQt(const QString& text) {
  return CString(reinterpret_cast<LPCTSTR>(text.utf16()), static_cast<int>(text.size()));
}

}  // namespace

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : u"";
  m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : m_strRegistryKey.GetString();
  // The next access opens the file under the new key.
  m_pProfileStore.reset();
}

// Opened on first use and kept until SetRegistryKey drops it. The file's path comes from the key
// and the application name. Each '/' in either becomes '_', so a name "a/b" gives "a_b". An empty
// name, ".", or ".." becomes "application". Any reason defaultPath gives in `why` goes to the
// store with the path.
afx_detail::ProfileStore& CWinApp::profileStore() {
  if (!m_pProfileStore) {
    QString why;
    QString name = toQt(m_pszAppName ? m_pszAppName : m_strAppName.GetString());
    // A name must not lead the file out of its folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
      name = QStringLiteral("application");
    QString key = toQt(m_strRegistryKey);
    key.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path = afx_detail::ProfileStore::defaultPath(key, name, &why);
    m_pProfileStore = std::make_unique<afx_detail::ProfileStore>(path, why);
    m_strProfileName = fromQt(path);
    m_pszProfileName = m_strProfileName.IsEmpty() ? nullptr : m_strProfileName.GetString();
  }
  return *m_pProfileStore;
}

// A null section or entry returns the default without opening the store. So does an entry the file
// lacks.
CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!lpszSection || !lpszEntry) return CString(lpszDefault);
  auto v = profileStore().value(toQt(lpszSection), toQt(lpszEntry));
  return v ? fromQt(*v) : CString(lpszDefault);
}

// A null entry removes the whole section, and a null value removes just the entry. A null section
// changes nothing and returns FALSE.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!lpszSection) return FALSE;
  auto& store = profileStore();
  bool ok;
  if (!lpszEntry)
    ok = store.removeSection(toQt(lpszSection));
  else if (!lpszValue)
    ok = store.removeValue(toQt(lpszSection), toQt(lpszEntry));
  else
    ok = store.setValue(toQt(lpszSection), toQt(lpszEntry), toQt(lpszValue));
  return ok ? TRUE : FALSE;
}

// The change edits a plain map of the section's entries. Entries left with an empty name are
// dropped. A section left with no entries is erased from the file rather than kept empty.
BOOL CWinApp::UpdateProfileSection(LPCTSTR lpszSection,
                                   const std::function<void(std::map<CString, CString>&)>& change) {
  if (!lpszSection || !change) return FALSE;
  const QString section = toQt(lpszSection);
  // The change may run again later (when another copy holds the file): it
  // keeps its own copies of what it uses.
  const bool ok = profileStore().update([section, change](afx_detail::ProfileStore::Values& values) {
    std::map<CString, CString> entries;
    if (auto s = values.find(section); s != values.end())
      for (const auto& [entry, value] : s->second) entries[fromQt(entry)] = fromQt(value);
    change(entries);
    afx_detail::ProfileStore::Section out;
    for (const auto& [entry, value] : entries)
      if (!entry.IsEmpty()) out[toQt(entry)] = toQt(value);
    if (out.empty())
      values.erase(section);
    else
      values[section] = std::move(out);
  });
  return ok ? TRUE : FALSE;
}

// The stored text is trimmed and must be a decimal int in full, so " 42 " gives 42. "42x", an
// empty value, or a number outside int all give the default. A negative value is cast to UINT and
// wraps to a large unsigned number.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!lpszSection || !lpszEntry) return static_cast<UINT>(nDefault);
  auto v = profileStore().value(toQt(lpszSection), toQt(lpszEntry));
  if (!v) return static_cast<UINT>(nDefault);
  const QByteArray text = v->trimmed().toLatin1();
  int n = 0;
  auto [end, err] = std::from_chars(text.constData(), text.constData() + text.size(), n);
  if (err != std::errc() || end != text.constData() + text.size() || text.isEmpty())
    return static_cast<UINT>(nDefault);
  return static_cast<UINT>(n);
}

// Written as decimal text, e.g. -5 as "-5", which GetProfileInt reads back.
BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  const CString text = CString::FromUtf8(std::to_string(nValue));
  return WriteProfileString(lpszSection, lpszEntry, text);
}

// Setting m_bStdProfileLoaded makes ExitInstance save these settings. A size of 0 loads no
// recent-file list.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  m_bStdProfileLoaded = TRUE;
  m_nMaxMRU = nMaxMRU;
  if (nMaxMRU != 0) LoadRecentFileList(nMaxMRU);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_nMaxMRU != 0) SaveRecentFileList();
}
