// Menus: items in memory, built from menu resources.
#include "AfxMenu.h"

#include "restemplates.h"

namespace {

// Copies resource items depth-first. Each pop-up entry is appended and then filled through the
// sub-menu that entry just got, so the item order matches the resource at every level.
void appendItems(CMenu& menu, const std::vector<ResMenuItem>& items) {
  for (const ResMenuItem& item : items) {
    if (item.IsSeparator()) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    // Only the grayed, disabled and checked bits of the resource flags reach AppendMenu. No other
    // bit of item.flags is passed on.
    const UINT state = item.flags & (ResMenuItem::kGrayed | ResMenuItem::kDisabled | ResMenuItem::kChecked);
    if (item.IsPopup()) {
      menu.AppendMenu(MF_POPUP | state, 0, item.text.c_str());
      // AppendMenu puts the new pop-up last, so its position is the item count minus one.
      // GetSubMenu then returns the empty CMenu that InsertMenu made for it.
      appendItems(*menu.GetSubMenu(static_cast<int>(menu.GetMenuItemCount()) - 1), item.children);
    } else {
      menu.AppendMenu(MF_STRING | state, item.id, item.text.c_str());
    }
  }
}

}  // namespace

// The ID is cut to its low 16 bits for MAKEINTRESOURCEW. Old items are dropped before the load, so
// a resource that fails to load leaves the menu empty and returns FALSE.
BOOL CMenu::LoadMenu(UINT nIDResource) {
  m_items.clear();
  changed();
  auto menu = ResLoadMenu(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(nIDResource)));
  if (!menu) return FALSE;
  appendItems(*this, menu->items);
  return TRUE;
}

CMenu::Item* CMenu::find(UINT idOrPos, UINT flags) {
  // The mutable overload calls the const search and removes const from its result, so both
  // overloads share one search.
  return const_cast<Item*>(static_cast<const CMenu*>(this)->find(idOrPos, flags));
}

// By position, only this menu's own items count, and an index past the end gives null. By command,
// nested pop-ups are searched depth-first and the first match wins. Pop-up entries and separators
// never match an ID, so a command ID that appears twice finds the earlier one in item order.
const CMenu::Item* CMenu::find(UINT idOrPos, UINT flags) const {
  if (flags & MF_BYPOSITION) return idOrPos < m_items.size() ? &m_items[idOrPos] : nullptr;
  for (const Item& item : m_items) {
    if (item.popup) {
      if (const Item* inner = item.popup->find(idOrPos, flags)) return inner;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == idOrPos) {
      return &item;
    }
  }
  return nullptr;
}

// A position out of range or a pop-up entry gives kMenuNotFound. A separator gives 0, and any
// other item gives its command ID.
UINT CMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || static_cast<std::size_t>(pos) >= m_items.size()) return kMenuNotFound;
  const Item& item = m_items[static_cast<std::size_t>(pos)];
  if (item.popup) return kMenuNotFound;
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

// A missing item gives an empty string and 0, the same as an item whose text is empty.
int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const {
  const Item* item = find(idOrPos, flags);
  text = item ? item->text : CString();
  return text.GetLength();
}

// Returns the item's stored flags whole, so callers test bits such as MF_SEPARATOR or MF_CHECKED
// against the result. A missing item gives kMenuNotFound.
UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
  const Item* item = find(idOrPos, flags);
  return item ? item->flags : kMenuNotFound;
}

CMenu* CMenu::GetSubMenu(int pos) const {
  if (pos < 0 || static_cast<std::size_t>(pos) >= m_items.size()) return nullptr;
  return m_items[static_cast<std::size_t>(pos)].popup.get();
}

BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR idNewItem, LPCTSTR text) {
  Item item;
  // Only the state and kind bits are kept. A pop-up gets a fresh empty sub-menu and no ID; a
  // separator gets neither an ID nor text.
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    item.popup = std::make_unique<CMenu>();
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(idNewItem);
  }
  if (!(flags & MF_SEPARATOR)) item.text = text;
  std::size_t at = m_items.size();
  // By position, a position at or past the count appends. By command, only this level is searched,
  // not nested pop-ups as find does, and the item goes before the match. No match, or
  // kMenuNotFound, appends. Example: with IDs 10 and 20, inserting ID 15 by command 20 gives 10,
  // 15, 20.
  if (flags & MF_BYPOSITION) {
    if (pos < m_items.size()) at = pos;
  } else if (pos != kMenuNotFound) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (!m_items[i].popup && !(m_items[i].flags & MF_SEPARATOR) && m_items[i].id == pos) {
        at = i;
        break;
      }
    }
  }
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  changed();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, LPCTSTR text) {
  // Forces position mode with kMenuNotFound as the position. InsertMenu's by-position branch then
  // appends whenever that value is not below the item count.
  return InsertMenu(kMenuNotFound, (flags & ~MF_BYPOSITION) | MF_BYPOSITION, idNewItem, text);
}

BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR idNewItem, LPCTSTR text) {
  // Pop-up entries are refused, and MF_POPUP is dropped from the new flags, so ModifyMenu never
  // turns an item into a pop-up or back. Making an item a separator clears its ID and text.
  Item* item = find(pos, flags);
  if (!item || item->popup) return FALSE;
  item->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR);
  item->id = (flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(idNewItem);
  item->text = (flags & MF_SEPARATOR) ? CString() : CString(text);
  changed();
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT pos, UINT flags) {
  // By position, only this level is touched. Erasing a pop-up entry destroys its sub-menu too, so
  // pointers that GetSubMenu returned for it stop being valid.
  if (flags & MF_BYPOSITION) {
    if (pos >= m_items.size()) return FALSE;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(pos));
    changed();
    return TRUE;
  }
  // By command, the search recurses like find and deletes only the first match. A deletion inside
  // a nested pop-up calls that sub-menu's own changed(), which Revision still counts through the
  // sum.
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    if (item.popup) {
      if (item.popup->DeleteMenu(pos, flags)) return TRUE;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == pos) {
      m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
      changed();
      return TRUE;
    }
  }
  return FALSE;
}

// The enable argument also carries MF_BYPOSITION for find. Returns the previous grayed/disabled
// bits. Example: for a grayed item, MF_BYCOMMAND|MF_ENABLED gives after 0, clears MF_GRAYED and
// returns MF_GRAYED. If the bits are already as asked, changed() is not called.
UINT CMenu::EnableMenuItem(UINT idOrPos, UINT enable) {
  Item* item = find(idOrPos, enable);
  if (!item) return kMenuNotFound;
  const UINT before = item->flags & (MF_GRAYED | MF_DISABLED);
  const UINT after = enable & (MF_GRAYED | MF_DISABLED);
  if (before != after) {
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | after;
    changed();
  }
  return before;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT check) {
  Item* item = find(idOrPos, check);
  if (!item) return kMenuNotFound;
  const UINT before = item->flags & MF_CHECKED;
  if (before != (check & MF_CHECKED)) {
    // The XOR runs only when the bit differs from the request, so afterwards the checked bit
    // matches check.
    item->flags ^= MF_CHECKED;
    changed();
  }
  return before;
}

// Adds every nested pop-up's value to this menu's own. A comparison of one number per pop-up then
// also reflects edits made deeper in its tree.
unsigned long CMenu::Revision() const {
  unsigned long total = m_revision;
  for (const Item& item : m_items)
    if (item.popup) total += item.popup->Revision();
  return total;
}
