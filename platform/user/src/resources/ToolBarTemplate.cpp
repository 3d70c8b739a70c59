// Toolbar layouts (RT_TOOLBAR): version 1, the size of one button image, the
// entry count, then one command per entry, all 16-bit.
#include "ByteReader.h"
#include "restemplates.h"

std::optional<ResToolBar> ResParseToolBar(std::span<const BYTE> data) {
  qv::res::ByteReader in(data);
  ResToolBar bar;
  bar.version = in.u16();
  bar.width = in.u16();
  bar.height = in.u16();
  WORD count = in.u16();
  if (!in.ok() || bar.version != 1 || bar.width == 0 || bar.height == 0) return std::nullopt;
  if (in.remaining() < std::size_t{count} * 2) return std::nullopt;
  bar.items.reserve(count);
  for (WORD i = 0; i < count; ++i) bar.items.push_back(in.u16());
  return bar;
}

std::vector<int> ResToolBar::ImageCells() const {
  std::vector<int> cells;
  int next = 0;
  for (WORD command : items) cells.push_back(command == 0 ? -1 : next++);
  return cells;
}

std::optional<ResToolBar> ResLoadToolBar(HINSTANCE instance, LPCWSTR name) {
  auto found = ResFind(instance, RT_TOOLBAR, name);
  return found ? ResParseToolBar(found->bytes) : std::nullopt;
}
