/*
 * Feeds untrusted bytes to one resource parser or loader at a time and checks that whatever it
 * accepts agrees with those bytes; a refusal by the parser counts as a pass. CheckFuzzInput takes
 * the first byte as the target selector, CheckParser dispatches to the matching Check function,
 * and each check returns an empty string or a description of the first inconsistency it finds. The
 * image and string-block checks register an in-memory image with the loader and reach
 * ResUnregisterImage on every path after a successful registration. Memory errors are left to the
 * sanitizers; these checks compare sizes, counts, flags, terminators and pointers.
 */
#include "ParserChecks.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "ResImageBuilder.h"
#include "resimages.h"
#include "resources.h"
#include "restemplates.h"

namespace qv::restest {
namespace {

std::string Fail(std::string_view what) { return std::string(what); }

// Reads a little-endian 16-bit value at byte offset at, giving 0 when the two bytes are not both
// inside d; for example, bytes 0x0A 0x00 at offset 6 give a toolbar count of 10.
WORD Word(std::span<const BYTE> d, std::size_t at) {
  return at + 2 <= d.size() ? static_cast<WORD>(d[at] | (d[at + 1] << 8)) : 0;
}

// Parsed strings must stop at their terminator, so any NUL left inside one counts as a failure.
bool HasNul(const std::u16string& s) { return s.find(u'\0') != std::u16string::npos; }

// Pointer range check for data the loader hands out from an image.
bool Within(const void* p, std::size_t n, const BYTE* base, std::size_t size) {
  // Subtracts before comparing with size so nothing can overflow: with base 1000 and size 100, p
  // 1090 passes for n up to 10 and fails for n 11, and any p below base fails at once.
  auto b = reinterpret_cast<std::uintptr_t>(base), q = reinterpret_cast<std::uintptr_t>(p);
  return q >= b && q - b <= size && n <= size - (q - b);
}

std::string CheckImage(std::span<const BYTE> data) {
  // The bytes are copied to a buffer whose address range then bounds every pointer the loader
  // hands out for this image.
  std::vector<BYTE> copy(data.begin(), data.end());
  HMODULE module = ResRegisterImage(copy.data(), copy.size(), ResImageRank::Platform);
  // A refused image is not a failure; only accepted images are checked.
  if (!module) return {};
  std::string problem;
  const BYTE* base = copy.data();
  // Each enumerated entry must be found again by exact lookup, and its data must lie inside the
  // copy and start on a 4-byte boundary.
  for (const ResEntryInfo& e : ResEnumerate(module)) {
    // Names the lookup cannot express: the number 0 (a null pointer) and
    // strings of the "#123" form (which stand for numbers).
    auto unnameable = [](WORD id, const std::u16string& text) {
      return text.empty() ? id == 0 : text[0] == u'#';
    };
    if (unnameable(e.typeId, e.typeName) || unnameable(e.nameId, e.nameText)) continue;
    std::u16string typeText = e.typeName, nameText = e.nameText;
    // A numeric id goes through MAKEINTRESOURCEW and a text name as its characters, the two forms
    // a caller of the lookup uses.
    LPCWSTR type = e.typeName.empty() ? MAKEINTRESOURCEW(e.typeId) : typeText.c_str();
    LPCWSTR name = e.nameText.empty() ? MAKEINTRESOURCEW(e.nameId) : nameText.c_str();
    HRSRC found = ResFindExactLanguage(module, type, name, e.language);
    if (!found) {
      problem = "an enumerated resource is not found";
      break;
    }
    const void* bytes = LockResource(LoadResource(module, found));
    if (!bytes || !Within(bytes, SizeofResource(module, found), base, copy.size())) {
      problem = "a resource's data lies outside its image";
      break;
    }
    if (reinterpret_cast<std::uintptr_t>(bytes) % 4 != 0) {
      problem = "a resource's data is not 32-bit aligned";
      break;
    }
    // Only string tables (type 6) with a numeric, nonzero block number go on to the per-string
    // pass.
    if (e.typeId != 6 || !e.typeName.empty() || !e.nameText.empty() || e.nameId == 0) continue;
    for (UINT i = 0; i < 16; ++i) {
      // Block n holds ids (n - 1) * 16 to (n - 1) * 16 + 15; block 3585 covers 57344 to 57359.
      const UINT id = (UINT{e.nameId} - 1) * 16 + i;
      LPCWSTR text = nullptr;
      // With a buffer length of 0, LoadStringW stores a pointer to the string's characters in text
      // and returns the length, so the pointer itself can be range-checked; an empty string needs
      // no range.
      int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
      if (length < 0 || (length > 0 && !Within(text, std::size_t(length) * 2, base, copy.size()))) {
        problem = "a string lies outside its image";
        break;
      }
      // Characters are 2-byte units, so the pointer must be even.
      if (reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t) != 0) {
        problem = "a string's characters are misaligned";
        break;
      }
    }
  }
  // Each failure only sets problem and breaks, so this runs for every image that was registered.
  ResUnregisterImage(module);
  return problem;
}

// Walks one level of a parsed menu, adding every item of the whole tree to count. Each level must
// end exactly at its last item's end flag, only popups may have children, and text may not hold a
// NUL; a level at depth 18 or more fails before its items are read.
std::string CheckMenuLevel(const std::vector<ResMenuItem>& items, int depth, std::size_t& count) {
  if (depth > 17) return Fail("menu nests deeper than the parser allows");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ResMenuItem& item = items[i];
    ++count;
    if (HasNul(item.text)) return Fail("menu text holds a terminator");
    bool end = (item.flags & ResMenuItem::kEnd) != 0;
    if (end != (i + 1 == items.size())) return Fail("menu level does not end at its end flag");
    if (!item.IsPopup() && !item.children.empty()) return Fail("menu command with items");
    // Children are checked before the next sibling, so count grows in document order and the first
    // problem anywhere returns.
    if (auto problem = CheckMenuLevel(item.children, depth + 1, count); !problem.empty()) return problem;
  }
  return {};
}

std::string CheckMenu(std::span<const BYTE> data) {
  auto menu = ResParseMenu(data);
  if (!menu) return {};
  std::size_t count = 0;
  if (auto problem = CheckMenuLevel(menu->items, 0, count); !problem.empty()) return problem;
  // Every item takes at least its flags and a terminator.
  if (4 + count * 4 > data.size()) return Fail("menu has more items than its data holds");
  return {};
}

std::string CheckAccelerators(std::span<const BYTE> data) {
  auto table = ResParseAccelerators(data);
  if (!table) return {};
  // Each accelerator entry is 8 bytes and an accepted table may not be empty: 13 entries need at
  // least 104 bytes.
  if (table->empty() || table->size() * 8 > data.size()) return Fail("accelerator count does not fit the data");
  for (std::size_t i = 0; i < table->size(); ++i) {
    // Only the last entry may carry the end flag, and it must.
    bool end = ((*table)[i].flags & ResAccel::kEnd) != 0;
    if (end != (i + 1 == table->size())) return Fail("accelerator table does not end at its end flag");
  }
  return {};
}

std::string CheckToolBar(std::span<const BYTE> data) {
  auto bar = ResParseToolBar(data);
  if (!bar) return {};
  // An accepted toolbar must have version 1 and a nonzero button width and height.
  if (bar->version != 1 || bar->width == 0 || bar->height == 0) return Fail("toolbar header accepted as is");
  // The count word sits at offset 6 after version, width and height, and each item is one word
  // after the 8-byte header; a count of 10 needs 8 + 20 = 28 bytes.
  if (bar->items.size() != Word(data, 6) || 8 + bar->items.size() * 2 > data.size()) {
    return Fail("toolbar entries do not match the count");
  }
  return {};
}

std::string CheckDialog(std::span<const BYTE> data) {
  auto dlg = ResParseDialog(data);
  if (!dlg) return {};
  // The control count follows the fixed style fields: offset 16 in an extended template (version,
  // signature, help id, extended style, style) and 8 in a standard one (style, extended style).
  const WORD count = Word(data, dlg->extended ? 16 : 8);
  if (dlg->items.size() != count) return Fail("dialog controls do not match the count");
  std::size_t extra = 0;
  for (const auto& item : dlg->items) {
    // Creation data is summed so the size bound below includes it.
    extra += item.creationData.size();
    if (HasNul(item.text.name) || HasNul(item.windowClass.name)) return Fail("dialog text holds a terminator");
  }
  if (HasNul(dlg->caption) || HasNul(dlg->typeface)) return Fail("dialog caption holds a terminator");
  // Each control takes at least 18 bytes besides its creation data.
  if (extra + count * 18 > data.size()) return Fail("dialog controls do not fit the data");
  return {};
}

std::string CheckVersion(std::span<const BYTE> data) {
  auto info = ResParseVersionInfo(data);
  if (!info) return {};
  // An accepted block must carry the fixed-info signature value.
  if (info->fixed.signature != 0xFEEF04BD) return Fail("version block with a wrong signature");
  std::size_t chars = 0;
  for (const auto& table : info->stringTables) {
    chars += table.key.size();
    for (const auto& s : table.strings) chars += s.key.size() + s.value.size();
  }
  // Characters take 2 bytes, each translation a 4-byte language and code page pair, and the fixed
  // block 52 bytes (13 double words); together they bound the data from below.
  if (chars * 2 + info->translations.size() * 4 + 52 > data.size()) return Fail("version values exceed the data");
  return {};
}

std::string CheckIconGroup(std::span<const BYTE> data) {
  auto entries = ResParseIconGroup(data);
  if (!entries) return {};
  // The directory is a 6-byte header with the count at offset 4, then 14 bytes per entry; 13
  // entries need 6 + 182 = 188 bytes.
  if (entries->size() != Word(data, 4) || 6 + entries->size() * 14 > data.size()) {
    return Fail("icon directory does not match its count");
  }
  // For each requested size the choice must index an entry, or be -1 only when the directory is
  // empty.
  for (int size : {16, 32, 256}) {
    int chosen = ResChooseIcon(*entries, size, 32);
    if (entries->empty() ? chosen != -1 : (chosen < 0 || std::size_t(chosen) >= entries->size())) {
      return Fail("icon choice outside the directory");
    }
  }
  return {};
}

std::string CheckPixels(const ResPixels& p, int maxSide) {
  // Sides must be positive and at most maxSide, and the pixel array must be exactly width times
  // height.
  if (p.width <= 0 || p.height <= 0 || p.width > maxSide || p.height > maxSide) return Fail("picture size out of range");
  if (p.pixels.size() != std::size_t(p.width) * std::size_t(p.height)) return Fail("pixel count does not match size");
  return {};
}

std::string CheckDib(std::span<const BYTE> data) {
  auto plain = ResDecodeDib(data);
  // Four distinct colours, none of them a colour the mapping replaces, so a mapped pixel can be
  // told from a pixel passed through.
  const ResButtonColors colors{RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)};
  auto mapped = ResDecodeMappedDib(data, colors);
  // Both decoders must accept or refuse the same bytes.
  if (plain.has_value() != mapped.has_value()) return Fail("mapped and plain decoding disagree");
  if (!plain) return {};
  if (auto problem = CheckPixels(*plain, 4096); !problem.empty()) return problem;
  auto header = ResParseDibHeader(data);
  if (!header) return Fail("decoded a bitmap whose header does not parse");
  // Rows are padded to whole 32-bit words: width 128 at 4 bits gives (512 + 31) / 32 * 4 = 64
  // bytes, and 15 rows from offset 104 end exactly at byte 1064.
  const std::size_t stride = ((std::size_t(plain->width) * header->bitCount + 31) / 32) * 4;
  if (header->bitsOffset + stride * std::size_t(plain->height) > data.size()) return Fail("rows past the data");
  for (std::size_t i = 0; i < plain->pixels.size(); ++i) {
    const std::uint32_t p = plain->pixels[i];
    // Plain decoded bitmap pixels carry no alpha byte.
    if (p >> 24) return Fail("bitmap pixel with a top byte");
    // Black, dark grey, light grey and white become the four given colours in that order; any
    // other colour must come through unchanged.
    const std::uint32_t want = p == 0x000000   ? 0x010203
                               : p == 0x808080 ? 0x040506
                               : p == 0xC0C0C0 ? 0x070809
                               : p == 0xFFFFFF ? 0x0A0B0C
                                               : p;
    if (mapped->pixels[i] != want) return Fail("mapped pixel is not the plain one mapped");
  }
  return {};
}

std::string CheckIconImage(std::span<const BYTE> data) {
  auto pixels = ResDecodeIconImage(data);
  return pixels ? CheckPixels(*pixels, 4096) : std::string();
}

std::string CheckStringBlock(std::span<const BYTE> data) {
  ResImageBuilder b;
  // Wraps the bytes as string block 1 (type 6, Korean), which holds ids 0 to 15.
  b.Add(6, 1, 0x0412, std::vector<BYTE>(data.begin(), data.end()));
  const auto& bytes = b.Bytes();
  HMODULE module = ResRegisterImage(bytes.data(), bytes.size(), ResImageRank::Platform);
  // Unlike CheckImage, a refusal fails here, since the builder made the image around the bytes.
  if (!module) return Fail("an image holding one block was refused");
  std::string problem;
  std::size_t total = 0;
  // Stops at the first id that sets problem.
  for (UINT id = 0; id < 16 && problem.empty(); ++id) {
    char16_t buffer[300];
    // Copies at most 299 characters plus a terminator; the result must end with a NUL at
    // buffer[copied] and equal the other loader's text cut to 299 characters.
    int copied = LoadStringW(module, id, buffer, 300);
    auto text = ResLoadString(module, id);
    if (copied < 0 || copied > 299 || buffer[copied] != 0) problem = "LoadStringW result not terminated in place";
    if (text) {
      total += text->size();
      if (std::u16string(buffer, std::size_t(copied)) != text->substr(0, 299)) problem = "the two loaders disagree";
    } else if (copied != 0) {
      problem = "LoadStringW copied a string that does not exist";
    }
    auto prompt = ResLoadCommandPrompt(module, id);
    // Prompts read for a command must stay within kResPromptMaxChars.
    if (prompt.prompt.size() > kResPromptMaxChars) problem = "prompt longer than may be read";
  }
  ResUnregisterImage(module);
  // Each character takes 2 bytes of the block, so the strings found cannot total more than half
  // its size.
  if (problem.empty() && total * 2 > data.size()) problem = "strings longer than their block";
  return problem;
}

}  // namespace

// Short names of the targets; Count and any value outside the enum give "?".
std::string_view ParserTargetName(ParserTarget target) {
  switch (target) {
    case ParserTarget::Image: return "image";
    case ParserTarget::Menu: return "menu";
    case ParserTarget::Accelerators: return "accelerators";
    case ParserTarget::ToolBar: return "toolbar";
    case ParserTarget::Dialog: return "dialog";
    case ParserTarget::Version: return "version";
    case ParserTarget::IconGroup: return "icongroup";
    case ParserTarget::Dib: return "dib";
    case ParserTarget::IconImage: return "iconimage";
    case ParserTarget::StringBlock: return "strings";
    case ParserTarget::Count: break;
  }
  return "?";
}

// Count or an out-of-range value reports "no such target" instead of running a check.
std::string CheckParser(ParserTarget target, std::span<const BYTE> data) {
  switch (target) {
    case ParserTarget::Image: return CheckImage(data);
    case ParserTarget::Menu: return CheckMenu(data);
    case ParserTarget::Accelerators: return CheckAccelerators(data);
    case ParserTarget::ToolBar: return CheckToolBar(data);
    case ParserTarget::Dialog: return CheckDialog(data);
    case ParserTarget::Version: return CheckVersion(data);
    case ParserTarget::IconGroup: return CheckIconGroup(data);
    case ParserTarget::Dib: return CheckDib(data);
    case ParserTarget::IconImage: return CheckIconImage(data);
    case ParserTarget::StringBlock: return CheckStringBlock(data);
    case ParserTarget::Count: break;
  }
  return "no such target";
}

std::string CheckFuzzInput(std::span<const BYTE> input) {
  // An empty input has no target byte and passes.
  if (input.empty()) return {};
  // The first byte picks the target modulo the number of targets, so every byte value is usable:
  // 12 % 10 gives Accelerators. The rest is the data.
  const auto target = static_cast<ParserTarget>(input[0] % static_cast<BYTE>(ParserTarget::Count));
  return CheckParser(target, input.subspan(1));
}

}  // namespace qv::restest
