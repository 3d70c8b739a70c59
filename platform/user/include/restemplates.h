// Resource templates parsed into plain descriptions: menus, accelerator
// tables, toolbar layouts, dialog templates and the version block.
//
// Each Parse function takes the raw bytes of one resource and returns
// nullopt if they are damaged (truncated, a count or length that points past
// the data, a string without terminator, nesting without end); each Load
// function finds the resource first (see resources.h for the module and
// language rules) and then parses it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources.h"

// ---- menus --------------------------------------------------------------------
// A standard menu template: header (version 0, header size), then items.
struct ResMenuItem {
  // Item flags as stored in the template.
  static constexpr WORD kGrayed = 0x0001;
  static constexpr WORD kDisabled = 0x0002;
  static constexpr WORD kChecked = 0x0008;
  static constexpr WORD kPopup = 0x0010;
  static constexpr WORD kMenuBarBreak = 0x0020;
  static constexpr WORD kMenuBreak = 0x0040;
  static constexpr WORD kEnd = 0x0080;  // the last item of its level
  static constexpr WORD kHelp = 0x4000;

  WORD flags = 0;
  WORD id = 0;  // the command; pop-ups have none
  std::u16string text;
  std::vector<ResMenuItem> children;  // a pop-up's items

  bool IsPopup() const { return (flags & kPopup) != 0; }
  // A separator is stored as an item with no flags, command 0 and no text.
  bool IsSeparator() const { return !IsPopup() && id == 0 && text.empty() && (flags & ~kEnd) == 0; }
};

struct ResMenu {
  std::vector<ResMenuItem> items;  // the menu bar's entries
};

std::optional<ResMenu> ResParseMenu(std::span<const BYTE> data);
std::optional<ResMenu> ResLoadMenu(HINSTANCE instance, LPCWSTR name);

// ---- accelerator tables ----------------------------------------------------------
struct ResAccel {
  static constexpr WORD kVirtKey = 0x01;
  static constexpr WORD kNoInvert = 0x02;
  static constexpr WORD kShift = 0x04;
  static constexpr WORD kControl = 0x08;
  static constexpr WORD kAlt = 0x10;
  static constexpr WORD kEnd = 0x80;  // set on the table's last entry

  WORD flags = 0;
  WORD key = 0;  // a virtual-key code with kVirtKey, else a character
  WORD command = 0;
};

// Entries of eight bytes (flags, key, command, padding) up to and including
// the one that carries kEnd; a table without an end entry is damaged.
std::optional<std::vector<ResAccel>> ResParseAccelerators(std::span<const BYTE> data);
std::optional<std::vector<ResAccel>> ResLoadAccelerators(HINSTANCE instance, LPCWSTR name);

// ---- toolbar layouts (RT_TOOLBAR) --------------------------------------------------
struct ResToolBar {
  WORD version = 0;  // 1
  WORD width = 0;    // of one button image, in pixels
  WORD height = 0;
  std::vector<WORD> items;  // commands, 0 for a separator

  // For each entry, the cell of the image strip its button shows: the n-th
  // entry that is not a separator shows cell n, the `width` pixels from
  // x = n * width. -1 for a separator.
  std::vector<int> ImageCells() const;
};

std::optional<ResToolBar> ResParseToolBar(std::span<const BYTE> data);
std::optional<ResToolBar> ResLoadToolBar(HINSTANCE instance, LPCWSTR name);

// ---- dialog templates ---------------------------------------------------------------
// A field that is either a number (an ordinal: a class atom, a resource
// identifier) or a string; neither when the template leaves it empty.
struct ResNameOrId {
  bool hasId = false;
  WORD id = 0;
  std::u16string name;

  bool IsEmpty() const { return !hasId && name.empty(); }
};

// The class atoms the dialog manager knows.
constexpr WORD kResClassButton = 0x0080;
constexpr WORD kResClassEdit = 0x0081;
constexpr WORD kResClassStatic = 0x0082;
constexpr WORD kResClassListBox = 0x0083;
constexpr WORD kResClassScrollBar = 0x0084;
constexpr WORD kResClassComboBox = 0x0085;

struct ResDialogItem {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  INT id = 0;                          // -1 for IDC_STATIC
  ResNameOrId windowClass;
  ResNameOrId text;  // a caption, or (as a number) a resource such as an icon
  std::vector<BYTE> creationData;
};

struct ResDialog {
  bool extended = false;  // DLGTEMPLATEEX (signature 0xFFFF, version 1)
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  ResNameOrId menu;
  ResNameOrId windowClass;
  std::u16string caption;
  // Present when the style has DS_SETFONT (0x40).
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string typeface;
  std::vector<ResDialogItem> items;
};

std::optional<ResDialog> ResParseDialog(std::span<const BYTE> data);
std::optional<ResDialog> ResLoadDialog(HINSTANCE instance, LPCWSTR name);

// ---- version block ------------------------------------------------------------------
struct ResFixedFileInfo {
  DWORD signature = 0;  // 0xFEEF04BD
  DWORD structVersion = 0;
  DWORD fileVersionMS = 0, fileVersionLS = 0;
  DWORD productVersionMS = 0, productVersionLS = 0;
  DWORD fileFlagsMask = 0, fileFlags = 0;
  DWORD fileOS = 0, fileType = 0, fileSubtype = 0;
  DWORD fileDateMS = 0, fileDateLS = 0;
};

struct ResVersionString {
  std::u16string key;
  std::u16string value;
};

struct ResVersionStringTable {
  std::u16string key;  // language and code page in hexadecimal, e.g. "041204B0"
  std::vector<ResVersionString> strings;
};

struct ResVersionTranslation {
  WORD language = 0;
  WORD codePage = 0;
};

struct ResVersionInfo {
  ResFixedFileInfo fixed;
  std::vector<ResVersionStringTable> stringTables;
  std::vector<ResVersionTranslation> translations;

  // The value of `key` in the first string table that has it, or null.
  const std::u16string* Find(std::u16string_view key) const;
};

std::optional<ResVersionInfo> ResParseVersionInfo(std::span<const BYTE> data);
std::optional<ResVersionInfo> ResLoadVersionInfo(HINSTANCE instance, LPCWSTR name);
