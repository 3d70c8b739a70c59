// Menus as the class library holds them: items with a command, a text and
// state flags, pop-ups holding further menus. The frame shows a menu
// through the host's own menu bar and mirrors every change into it.
#pragma once

#include <memory>
#include <vector>

#include "AfxString.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT kMenuNotFound = 0xFFFFFFFF;

class CMenu : public CObject {
 public:
  CMenu() = default;
  ~CMenu() override = default;

  // Builds the menu from menu resource `nIDResource` of the resource chain.
  // FALSE, and the menu left empty, when it is missing or damaged.
  BOOL LoadMenu(UINT nIDResource);
  BOOL CreateMenu() { return TRUE; }

  UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }
  // The command of the item at `pos`; 0 for a separator, kMenuNotFound for
  // a pop-up or a position past the end.
  UINT GetMenuItemID(int pos) const;
  // The text of an item, found by command or by position; its length.
  int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;
  // The item's state flags (MF_GRAYED, MF_CHECKED, ...), kMenuNotFound if none.
  UINT GetMenuState(UINT idOrPos, UINT flags) const;
  CMenu* GetSubMenu(int pos) const;

  // MF_STRING or MF_SEPARATOR items; by position (inserted before `pos`, at
  // the end when `pos` is past it) or before the item with command `pos`.
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR idNewItem = 0, LPCTSTR text = nullptr);
  BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, LPCTSTR text = nullptr);
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR idNewItem = 0, LPCTSTR text = nullptr);
  BOOL DeleteMenu(UINT pos, UINT flags);
  BOOL RemoveMenu(UINT pos, UINT flags) { return DeleteMenu(pos, flags); }
  // Both return the previous state of the item, kMenuNotFound if none.
  UINT EnableMenuItem(UINT idOrPos, UINT enable);
  UINT CheckMenuItem(UINT idOrPos, UINT check);

  // Grows with every change to this menu or its pop-ups, so a host mirror
  // knows when to rebuild.
  unsigned long Revision() const;

 private:
  struct Item {
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    CString text;
    std::unique_ptr<CMenu> popup;
  };
  Item* find(UINT idOrPos, UINT flags);
  const Item* find(UINT idOrPos, UINT flags) const;
  void changed() { ++m_revision; }

  std::vector<Item> m_items;
  unsigned long m_revision = 0;
};
