// The recent-file list and its entries in the File menu.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "AfxApp.h"
#include "AfxMenu.h"
#include "AfxRecentFileList.h"
#include "NativePath.h"
#include "platformstrings.h"

namespace {
constexpr int kMostEntries = 16;  // the commands ID_FILE_MRU_FILE1..16
constexpr char16_t kEllipsis = u'\u2026';

std::u16string homeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  std::u16string h = afx_detail::pathFromNative(home).str();
  while (h.size() > 1 && h.back() == u'/') h.pop_back();
  return h == u"/" ? std::u16string() : h;
}

std::u16string doubleAmpersands(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s) {
    out += c;
    if (c == u'&') out += u'&';
  }
  return out;
}

// Keeps the start and the end of an over-long name, "…" between.
std::u16string cutMiddle(const std::u16string& s, std::size_t max) {
  if (s.size() <= max || max < 3) return s;
  const std::size_t keep = max - 1;
  const std::size_t head = keep / 2;
  return s.substr(0, head) + kEllipsis + s.substr(s.size() - (keep - head));
}
}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength)
    : m_nStart(nStart),
      m_strSectionName(section),
      m_strEntryFormat(entryFormat),
      m_nMaxDisplayLength(std::max(maxDisplayLength, 4)),
      m_nSize(std::clamp(size, 1, kMostEntries)) {}

CRecentFileList::~CRecentFileList() = default;

CString CRecentFileList::operator[](int index) const {
  return index >= 0 && index < GetCount() ? m_entries[static_cast<std::size_t>(index)] : CString();
}

void CRecentFileList::Add(LPCTSTR path) {
  if (!path || !*path) return;
  const CString full = afx_detail::absolutePath(CString(path));
  putFirst(m_entries, full);
  m_pending.emplace_back(true, full);
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_pending.emplace_back(false, m_entries[static_cast<std::size_t>(index)]);
  m_entries.erase(m_entries.begin() + index);
}

void CRecentFileList::putFirst(std::vector<CString>& list, const CString& path) const {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (static_cast<int>(list.size()) > m_nSize) list.resize(static_cast<std::size_t>(m_nSize));
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index) const {
  name.Empty();
  if (index < 0 || index >= GetCount()) return FALSE;
  // Shown as everywhere else; a tab, which a menu would take as the start
  // of its shortcut column, shows as \t.
  std::u16string path = afx_detail::displayPath(m_entries[static_cast<std::size_t>(index)]).str();
  const std::u16string home = homeFolder();
  if (!home.empty() && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
      path[home.size()] == u'/')
    path = u"~" + path.substr(home.size());

  const auto max = static_cast<std::size_t>(m_nMaxDisplayLength);
  if (path.size() > max) {
    // Folders go from the middle; the first folder (or "~"), as many of the
    // last folders as fit and the file's name stay: "/home/…/deep/name".
    // When even the first folder is too long, only the root stays.
    const std::size_t lastSlash = path.rfind(u'/');
    const std::u16string fileName = path.substr(lastSlash + 1);
    auto shorten = [&](const std::u16string& head) -> std::optional<std::u16string> {
      std::u16string tail = path.substr(lastSlash);  // "/name"
      for (std::size_t cut = lastSlash; cut > head.size();) {
        const std::size_t prev = path.rfind(u'/', cut - 1);
        if (prev == std::u16string::npos || prev + 1 < head.size()) break;
        const std::u16string candidate = path.substr(prev);
        if (head.size() + 1 + candidate.size() > max) break;
        tail = candidate;
        cut = prev;
      }
      if (head.size() + 1 + tail.size() > max) return std::nullopt;
      return head + kEllipsis + tail;
    };
    const std::size_t firstEnd = path.find(u'/', path[0] == u'/' ? 1 : 0);
    const std::u16string firstFolder = path.substr(0, std::min(firstEnd, lastSlash) + 1);
    const std::u16string root = path[0] == u'/' ? u"/" : path[0] == u'~' ? u"~/" : u"";
    if (auto s1 = lastSlash > firstFolder.size() - 1 ? shorten(firstFolder) : std::nullopt)
      path = *s1;
    else if (auto s2 = shorten(root))
      path = *s2;
    else
      path = cutMiddle(fileName, max);  // the name alone, cut if even it is too long
  }
  const std::u16string shown = doubleAmpersands(path);
  name = CString(shown.c_str(), static_cast<int>(shown.size()));
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  CMenu* menu = pCmdUI->m_pMenu;
  if (!menu) {
    // A button or another element: usable while there is something to open.
    pCmdUI->Enable(GetCount() > 0);
    return;
  }
  if (m_strOriginal.IsEmpty()) {
    CString text;
    if (menu->GetMenuItemID(static_cast<int>(pCmdUI->m_nIndex)) == m_nStart &&
        menu->GetMenuString(pCmdUI->m_nIndex, text, MF_BYPOSITION) > 0)
      m_strOriginal = text;
    else
      m_strOriginal.LoadString(QV_IDS_RECENT_FILE);
  }
  // Out with what the last update put there (entries or the place-holder).
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);

  const UINT pos = pCmdUI->m_nIndex;
  if (m_entries.empty()) {
    menu->InsertMenu(pos, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart, m_strOriginal);
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    pCmdUI->Enable(FALSE);
    return;
  }
  for (int i = 0; i < GetCount(); ++i) {
    CString name;
    GetDisplayName(name, i);
    const int n = i + 1;
    std::u16string label;
    if (n < 10)
      label = u"&" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + u" ";
    else if (n == 10)
      label = u"1&0 ";
    else
      label = u"1" + std::u16string(1, static_cast<char16_t>(u'0' + (n - 10))) + u" ";
    menu->InsertMenu(pos + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i),
                     CString(label.c_str()) + name);
  }
  // The caller goes on after the last entry; the entries are enabled.
  pCmdUI->m_nIndex = pos + static_cast<UINT>(GetCount()) - 1;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}

CString CRecentFileList::entryName(int index) const {
  const std::u16string& f = m_strEntryFormat.str();
  const std::u16string number = CString::FromUtf8(std::to_string(index + 1)).str();
  std::u16string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == u'%' && i + 1 < f.size() && f[i + 1] == u'd') {
      out += number;
      ++i;
    } else {
      out += f[i];
    }
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  m_entries.clear();
  m_pending.clear();
  for (int i = 0; i < m_nSize; ++i) {
    const CString path = app->GetProfileString(m_strSectionName, entryName(i), nullptr);
    if (path.IsEmpty() || std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end()) continue;
    m_entries.push_back(path);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app || m_pending.empty()) return;
  // The change may run again later, when another copy holds the settings
  // file: it owns copies of all it uses.
  std::vector<CString> names;
  for (int i = 0; i < m_nSize; ++i) names.push_back(entryName(i));
  app->UpdateProfileSection(m_strSectionName, [names, pending = m_pending](std::map<CString, CString>& stored) {
    std::vector<CString> list;
    for (const CString& name : names) {
      auto e = stored.find(name);
      if (e != stored.end() && !e->second.IsEmpty() && std::find(list.begin(), list.end(), e->second) == list.end())
        list.push_back(e->second);
    }
    for (const auto& [added, path] : pending) {
      list.erase(std::remove(list.begin(), list.end(), path), list.end());
      if (added) list.insert(list.begin(), path);
    }
    if (list.size() > names.size()) list.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i < list.size())
        stored[names[i]] = list[i];
      else
        stored.erase(names[i]);
    }
  });
  // What the list holds now, with the entries of other copies.
  ReadList();
}
