// Finding resources in compiled resource images, and the string table.
//
// A resource image is the byte image of a compiled resource script (.res):
// a sequence of 32-bit aligned records, each a header (data size, header
// size, type and name as number or string, language, flags) followed by the
// data. The program's image and the platform's image are embedded in the
// executable and register themselves at start-up; tests may register images
// of their own. An image is checked completely when it is registered: a
// damaged image (a record running past the end, a name without terminator, a
// header size that does not fit) is refused as a whole.
//
// A module handle names one registered image. A null module handle means the
// resource chain: the program's images first, then the platform's, and the
// first image that holds the resource wins — so the program can override any
// of the platform's resources, and platform code finds its own strings
// without knowing which image holds them.
//
// Integer identifiers travel as MAKEINTRESOURCEW pointers, as the platform
// API does. Every call here validates its handles and returns null, 0 or an
// empty result for anything it cannot find; none of them throws.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

// ---- integer resource names -------------------------------------------------
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEW(static_cast<WORD>(id))
#endif
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

// ---- resource types -----------------------------------------------------------
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)
#define RT_TOOLBAR MAKEINTRESOURCEW(241)

// ---- languages ------------------------------------------------------------------
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr WORD SUBLANG_KOREAN = 0x01;
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(WORD lang) { return static_cast<WORD>(lang & 0x3FF); }
constexpr WORD SUBLANGID(WORD lang) { return static_cast<WORD>(lang >> 10); }

// ---- images ----------------------------------------------------------------------
// Where an image sits in the resource chain.
enum class ResImageRank {
  Program = 0,   // the program's own resources
  Platform = 1,  // the platform's standard resources
};

// Registers the image `data` (which must stay alive and unchanged while it is
// registered; nothing is copied, and it must start on a 32-bit boundary).
// Returns its module handle, or null if the image is damaged.
HMODULE ResRegisterImage(const void* data, std::size_t size, ResImageRank rank);
// Removes a registered image; its module and resource handles become invalid.
BOOL ResUnregisterImage(HMODULE module);
// The first registered image of the program (or of the platform), or null.
HMODULE ResProgramModule();
HMODULE ResPlatformModule();
// The registered images in the order a null module handle searches them.
std::vector<HMODULE> ResResourceChain();

// One record of an image, as the enumeration reports it.
struct ResEntryInfo {
  WORD typeId = 0;             // the type number, 0 when the type is a string
  std::u16string typeName;     // the type string, empty when it is a number
  WORD nameId = 0;             // the same for the name
  std::u16string nameText;
  WORD language = 0;
  std::size_t size = 0;
};
std::vector<ResEntryInfo> ResEnumerate(HMODULE module);

// ---- finding and reading ---------------------------------------------------------
// Looks for the resource in `language`; if the image has it in no such
// language, takes it in the same primary language without a sublanguage,
// then the language-neutral one, and failing that the first one of any
// language. String names compare without regard to ASCII case.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The same, without a preferred language (neutral first, then any).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// Only an exact match of the language; no fallback.
HRSRC ResFindExactLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The language of a found resource (0 for an invalid handle).
WORD ResLanguageOf(HRSRC resource);
// The module that holds a found resource (useful after a chain search).
HMODULE ResModuleOf(HRSRC resource);

// module may be null (then the resource's own module is used).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The data of a loaded resource, read-only. Never write through it.
LPCVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL loaded);  // nothing to free; kept for the platform API's shape

// A found resource's bytes and the module it came from, in one step.
struct ResData {
  HMODULE module = nullptr;
  std::span<const BYTE> bytes;
};
// The language the user interface is shown in: the loaders below (strings,
// menus, dialogs and the rest) ask for it, with the usual fallback.
constexpr WORD kResUiLanguage = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);
std::optional<ResData> ResFind(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language = kResUiLanguage);

// ---- strings -----------------------------------------------------------------------
// With a null instance each image of the chain is asked in turn for the
// string itself (not just for its block of sixteen).
//
// Copies string `id` into buffer (at most bufferMax - 1 characters and a
// terminator) and returns the number of characters copied; 0 if the string
// does not exist or is empty. With bufferMax 0, stores a read-only pointer to
// the (unterminated) text in *reinterpret_cast<LPCWSTR*>(buffer) and returns
// its full length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
// String `id`, at most maxChars characters of it; nullopt when it does not
// exist or is empty (the string table cannot tell those apart).
std::optional<std::u16string> ResLoadString(HINSTANCE instance, UINT id,
                                            std::size_t maxChars = std::u16string::npos);

// ---- command prompts and tooltips --------------------------------------------------
// A command's string reads "prompt\ntooltip": the status-bar text before the
// first line feed and the tooltip after it, up to a further line feed.
constexpr std::size_t kResPromptMaxChars = 255;  // the most of a command string that is read
constexpr std::size_t kResTooltipMaxChars = 79;  // the most of a tooltip that is shown

struct ResCommandPrompt {
  std::u16string prompt;                  // empty when the string is missing
  std::optional<std::u16string> tooltip;  // none when the string has no line feed
};
ResCommandPrompt ResSplitPrompt(std::u16string_view text);
// Loads string `id` (at most kResPromptMaxChars characters) and splits it.
// A missing string gives an empty prompt and no tooltip.
ResCommandPrompt ResLoadCommandPrompt(HINSTANCE instance, UINT id);
// The tooltip as shown: cut to kResTooltipMaxChars characters.
std::u16string ResTooltipDisplayText(std::u16string_view tooltip);

// The prompt string of system-menu command `command` (SC_SIZE 0xF000 up to
// 0xF1EF): 0xEF00 + ((command - 0xF000) >> 4). 0 for any other command.
UINT ResSystemCommandPromptId(UINT command);

// A document-type string's fields: the text cut at every line feed. Adjacent
// line feeds give empty fields; a trailing line feed gives an empty last field.
std::vector<std::u16string> ResSplitDocTypeFields(std::u16string_view text);
