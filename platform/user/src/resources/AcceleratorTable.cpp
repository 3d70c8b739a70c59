// Accelerator tables: entries of four words (flags, key, command, padding);
// the last entry carries the end flag.
#include "ByteReader.h"
#include "restemplates.h"

std::optional<std::vector<ResAccel>> ResParseAccelerators(std::span<const BYTE> data) {
  qv::res::ByteReader in(data);
  std::vector<ResAccel> table;
  for (;;) {
    ResAccel entry;
    entry.flags = in.u16();
    entry.key = in.u16();
    entry.command = in.u16();
    in.u16();  // padding
    if (!in.ok()) return std::nullopt;
    table.push_back(entry);
    if (entry.flags & ResAccel::kEnd) return table;
  }
}

std::optional<std::vector<ResAccel>> ResLoadAccelerators(HINSTANCE instance, LPCWSTR name) {
  auto found = ResFind(instance, RT_ACCELERATOR, name);
  return found ? ResParseAccelerators(found->bytes) : std::nullopt;
}
