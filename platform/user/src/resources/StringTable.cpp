// The string table: strings are stored sixteen to a block, block n holding
// identifiers (n - 1) * 16 to n * 16 - 1, each as a length and that many
// UTF-16 characters without terminator.
#include <algorithm>
#include <cstring>

#include "ByteReader.h"
#include "resources.h"

namespace {

// The text of string `id` inside its block in one image, or an empty span.
std::span<const BYTE> findStringIn(HMODULE module, UINT id) {
  auto block = ResFind(module, RT_STRING, MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)));
  if (!block) return {};
  qv::res::ByteReader in(block->bytes);
  for (UINT i = 0; i < (id & 15); ++i) in.skip(std::size_t{in.u16()} * 2);
  std::size_t length = in.u16();
  auto text = in.bytes(length * 2);
  return in.ok() ? text : std::span<const BYTE>{};
}

std::span<const BYTE> findString(HINSTANCE instance, UINT id) {
  if (id > 0xFFFF) return {};
  if (instance) return findStringIn(instance, id);
  for (HMODULE module : ResResourceChain()) {
    auto text = findStringIn(module, id);
    if (!text.empty()) return text;
  }
  return {};
}

std::u16string toString(std::span<const BYTE> bytes, std::size_t maxChars) {
  std::size_t count = std::min(bytes.size() / 2, maxChars);
  std::u16string out(count, u'\0');
  std::memcpy(out.data(), bytes.data(), count * 2);
  return out;
}

}  // namespace

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax < 0) return 0;
  auto text = findString(instance, id);
  int length = static_cast<int>(text.size() / 2);
  if (bufferMax == 0) {
    // The resource's own characters, read-only and unterminated.
    *reinterpret_cast<LPCWSTR*>(buffer) = length ? reinterpret_cast<LPCWSTR>(text.data()) : nullptr;
    return length;
  }
  int count = std::min(length, bufferMax - 1);
  if (count > 0) std::memcpy(buffer, text.data(), static_cast<std::size_t>(count) * 2);
  buffer[count] = 0;
  return count;
}

std::optional<std::u16string> ResLoadString(HINSTANCE instance, UINT id, std::size_t maxChars) {
  auto text = findString(instance, id);
  if (text.empty() || maxChars == 0) return std::nullopt;
  return toString(text, maxChars);
}
