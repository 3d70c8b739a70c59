// The registry of resource images and the search by type, name and language.
//
// An image is indexed once, when it is registered: each record's type, name
// and language and where its data lies. Lookups then only walk that index.
// Handles encode (image slot, record index) and are checked against the
// registry on every use; a slot is never reused, so a handle into an image
// that has been unregistered stays invalid.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteReader.h"
#include "resources.h"

static_assert(std::endian::native == std::endian::little, "resource images are little-endian");

namespace {

using qv::res::ByteReader;

struct NameOrId {
  WORD id = 0;  // non-zero when the field is a number
  std::u16string text;
};

struct Entry {
  NameOrId type;
  NameOrId name;
  WORD language = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct Image {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  ResImageRank rank = ResImageRank::Program;
  std::vector<Entry> entries;
};

struct Registry {
  std::vector<std::unique_ptr<Image>> slots;  // null once unregistered
};

Registry& registry() {
  // Constructed on first use: images register from static initialisers in
  // other translation units.
  static Registry r;
  return r;
}

// Type and name fields of a record header: 0xFFFF and a number, or a
// null-terminated string.
bool readNameOrId(ByteReader& in, NameOrId& out) {
  std::size_t start = in.offset();
  WORD first = in.u16();
  if (!in.ok()) return false;
  if (first == 0xFFFF) {
    out.id = in.u16();
    return in.ok();
  }
  in.seek(start);
  out.text = in.sz16();
  return in.ok() && !out.text.empty();
}

// Reads all records; false if any of them is damaged.
bool indexImage(Image& image) {
  ByteReader in({image.data, image.size});
  while (in.remaining() > 0) {
    std::size_t start = in.offset();
    DWORD dataSize = in.u32();
    DWORD headerSize = in.u32();
    // Headers are padded to 32 bits, so that every resource's data starts
    // aligned, as the readers of string and template data expect.
    if (!in.ok() || headerSize < 32 || headerSize % 4 != 0 || headerSize > in.remaining() + 8) return false;
    std::size_t headerEnd = start + headerSize;
    if (dataSize > image.size - headerEnd) return false;

    ByteReader header(in.data().first(headerEnd));
    header.seek(start + 8);
    Entry e;
    if (!readNameOrId(header, e.type) || !readNameOrId(header, e.name)) return false;
    header.align(4);
    header.u32();  // data version
    header.u16();  // memory flags
    e.language = header.u16();
    header.u32();  // version
    header.u32();  // characteristics
    if (!header.ok()) return false;

    e.offset = headerEnd;
    e.size = dataSize;
    // The leading empty record (type 0) only marks the file as 32-bit.
    if (!(e.type.text.empty() && e.type.id == 0)) image.entries.push_back(std::move(e));

    in.seek(headerEnd + dataSize);
    in.align(4);
    if (!in.ok()) return false;
  }
  return true;
}

// Handles: modules are slot + 1; resources are (slot + 1) << 32 | (index + 1).
HMODULE moduleHandle(std::size_t slot) {
  return reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(slot + 1));
}

static_assert(sizeof(ULONG_PTR) == 8, "resource handles pack two 32-bit indices");

HRSRC resourceHandle(std::size_t slot, std::size_t index) {
  ULONG_PTR v = (static_cast<ULONG_PTR>(slot + 1) << 32) | static_cast<ULONG_PTR>(index + 1);
  return reinterpret_cast<HRSRC>(v);
}

Image* imageOf(HMODULE module, std::size_t* slotOut = nullptr) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(module);
  auto& slots = registry().slots;
  if (v == 0 || v > slots.size()) return nullptr;
  if (slotOut) *slotOut = v - 1;
  return slots[v - 1].get();
}

const Entry* entryOf(HRSRC resource, std::size_t* slotOut = nullptr) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(resource);
  ULONG_PTR slot = v >> 32;
  ULONG_PTR index = v & 0xFFFFFFFFu;
  auto& slots = registry().slots;
  if (slot == 0 || slot > slots.size() || index == 0) return nullptr;
  const Image* image = slots[slot - 1].get();
  if (!image || index > image->entries.size()) return nullptr;
  if (slotOut) *slotOut = slot - 1;
  return &image->entries[index - 1];
}

char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool matches(const NameOrId& field, LPCWSTR wanted) {
  if (IS_INTRESOURCE(wanted)) {
    return field.text.empty() && field.id == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
  }
  // A string name of the form "#123" stands for the number, as in the platform API.
  if (wanted[0] == u'#') {
    unsigned value = 0;
    std::size_t i = 1;
    for (; wanted[i] >= u'0' && wanted[i] <= u'9' && value <= 0xFFFF; ++i) value = value * 10 + (wanted[i] - u'0');
    if (i > 1 && wanted[i] == 0 && value <= 0xFFFF) return field.text.empty() && field.id == value;
  }
  if (field.text.empty()) return false;
  std::size_t i = 0;
  for (; i < field.text.size(); ++i) {
    if (wanted[i] == 0 || asciiUpper(wanted[i]) != asciiUpper(field.text[i])) return false;
  }
  return wanted[i] == 0;
}

enum class Fallback { Exact, Usual };

HRSRC findIn(std::size_t slot, LPCWSTR type, LPCWSTR name, WORD language, Fallback fallback) {
  const Image* image = registry().slots[slot].get();
  if (!image || !type || !name) return nullptr;
  // Candidates in order of preference after the exact language: the same
  // primary language without a sublanguage, the neutral language, any.
  const WORD primaryOnly = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
  std::ptrdiff_t primary = -1, neutral = -1, any = -1;
  for (std::size_t i = 0; i < image->entries.size(); ++i) {
    const Entry& e = image->entries[i];
    if (!matches(e.type, type) || !matches(e.name, name)) continue;
    if (e.language == language) return resourceHandle(slot, i);
    if (e.language == primaryOnly && primary < 0) primary = static_cast<std::ptrdiff_t>(i);
    if (e.language == LANG_NEUTRAL && neutral < 0) neutral = static_cast<std::ptrdiff_t>(i);
    if (any < 0) any = static_cast<std::ptrdiff_t>(i);
  }
  if (fallback == Fallback::Exact) return nullptr;
  for (std::ptrdiff_t best : {primary, neutral, any}) {
    if (best >= 0) return resourceHandle(slot, static_cast<std::size_t>(best));
  }
  return nullptr;
}

// The slots of the resource chain, in search order.
std::vector<std::size_t> chain() {
  std::vector<std::size_t> order;
  auto& slots = registry().slots;
  for (ResImageRank rank : {ResImageRank::Program, ResImageRank::Platform}) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i] && slots[i]->rank == rank) order.push_back(i);
    }
  }
  return order;
}

HRSRC find(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, Fallback fallback) {
  if (module == nullptr) {
    for (std::size_t slot : chain()) {
      if (HRSRC found = findIn(slot, type, name, language, fallback)) return found;
    }
    return nullptr;
  }
  std::size_t slot = 0;
  if (!imageOf(module, &slot)) return nullptr;
  return findIn(slot, type, name, language, fallback);
}

HMODULE firstOfRank(ResImageRank rank) {
  auto& slots = registry().slots;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] && slots[i]->rank == rank) return moduleHandle(i);
  }
  return nullptr;
}

}  // namespace

HMODULE ResRegisterImage(const void* data, std::size_t size, ResImageRank rank) {
  if (!data && size != 0) return nullptr;
  if (reinterpret_cast<std::uintptr_t>(data) % 4 != 0) return nullptr;
  auto image = std::make_unique<Image>();
  image->data = static_cast<const BYTE*>(data);
  image->size = size;
  image->rank = rank;
  if (!indexImage(*image)) return nullptr;
  auto& slots = registry().slots;
  slots.push_back(std::move(image));
  return moduleHandle(slots.size() - 1);
}

BOOL ResUnregisterImage(HMODULE module) {
  std::size_t slot = 0;
  if (!imageOf(module, &slot)) return FALSE;
  registry().slots[slot].reset();
  return TRUE;
}

std::vector<HMODULE> ResResourceChain() {
  std::vector<HMODULE> out;
  for (std::size_t slot : chain()) out.push_back(moduleHandle(slot));
  return out;
}

HMODULE ResProgramModule() { return firstOfRank(ResImageRank::Program); }
HMODULE ResPlatformModule() { return firstOfRank(ResImageRank::Platform); }

std::vector<ResEntryInfo> ResEnumerate(HMODULE module) {
  std::vector<ResEntryInfo> out;
  const Image* image = imageOf(module);
  if (!image) return out;
  for (const Entry& e : image->entries) {
    out.push_back({e.type.id, e.type.text, e.name.id, e.name.text, e.language, e.size});
  }
  return out;
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return find(module, type, name, language, Fallback::Usual);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return find(module, type, name, LANG_NEUTRAL, Fallback::Usual);
}

HRSRC ResFindExactLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return find(module, type, name, language, Fallback::Exact);
}

WORD ResLanguageOf(HRSRC resource) {
  const Entry* e = entryOf(resource);
  return e ? e->language : 0;
}

HMODULE ResModuleOf(HRSRC resource) {
  std::size_t slot = 0;
  return entryOf(resource, &slot) ? moduleHandle(slot) : nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  std::size_t slot = 0;
  if (!entryOf(resource, &slot)) return nullptr;
  if (module != nullptr && module != moduleHandle(slot)) return nullptr;
  // A loaded resource is its data in place: the handle is the resource's own.
  return reinterpret_cast<HGLOBAL>(resource);
}

LPCVOID LockResource(HGLOBAL loaded) {
  std::size_t slot = 0;
  const Entry* e = entryOf(reinterpret_cast<HRSRC>(loaded), &slot);
  if (!e) return nullptr;
  return registry().slots[slot]->data + e->offset;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  std::size_t slot = 0;
  const Entry* e = entryOf(resource, &slot);
  if (!e || (module != nullptr && module != moduleHandle(slot))) return 0;
  return static_cast<DWORD>(e->size);
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

std::optional<ResData> ResFind(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC found = FindResourceExW(module, type, name, language);
  std::size_t slot = 0;
  const Entry* e = entryOf(found, &slot);
  if (!e) return std::nullopt;
  return ResData{moduleHandle(slot), {registry().slots[slot]->data + e->offset, e->size}};
}
