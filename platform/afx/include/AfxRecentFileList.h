// The recent-file list: the last files the user opened or saved, most
// recent first, shown in the File menu in place of a place-holder item.
#pragma once

#include <utility>
#include <vector>

#include "AfxString.h"

class CCmdUI;

// The longest menu text of an entry, without its number.
constexpr int kRecentFileDisplayLength = 50;

class CRecentFileList {
 public:
  // Entries take the commands nStart, nStart + 1, ...; they are stored in
  // settings section `section` under entryFormat with "%d" the number from 1.
  // size: at most this many entries (1 to 16).
  CRecentFileList(UINT nStart, LPCTSTR section, LPCTSTR entryFormat, int size,
                  int maxDisplayLength = kRecentFileDisplayLength);
  virtual ~CRecentFileList();

  // The most entries the list holds, and how many it holds now.
  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Entry `index`, 0 the most recent; empty past the end.
  CString operator[](int index) const;

  // Puts the file first; a file already listed (same path, exactly: Linux
  // names are case-sensitive) moves up, and the oldest falls off the end.
  virtual void Add(LPCTSTR path);
  virtual void Remove(int index);

  // The entry as the menu shows it: the home folder as "~", folders cut
  // from the middle with "…" until it fits, never less than the file's
  // name; "&" doubled so it shows as itself. FALSE past the end.
  virtual BOOL GetDisplayName(CString& name, int index) const;

  // The update handler of the first entry's command: replaces the items of
  // the list (or the place-holder) at the handler's menu position by the
  // numbered entries "&1 name", ..., or by the greyed place-holder when the
  // list is empty.
  virtual void UpdateMenu(CCmdUI* pCmdUI);

  virtual void ReadList();
  // Stores the additions and removals made since the last read or write,
  // applied to the list as the settings file holds it now, so that what
  // another copy of the program stored meanwhile stays; writes nothing when
  // nothing was added or removed.
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nMaxDisplayLength;
  CString m_strOriginal;  // the place-holder's text

 private:
  CString entryName(int index) const;
  // Moves or adds `path` to the front of `list`, keeping at most m_nSize.
  void putFirst(std::vector<CString>& list, const CString& path) const;

  int m_nSize;
  std::vector<CString> m_entries;
  // Changes not yet stored, in order: a file added (true) or removed.
  std::vector<std::pair<bool, CString>> m_pending;
};
