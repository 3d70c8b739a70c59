// Standard menu templates: a header of two words (version 0 and the size of
// any further header bytes), then the items of the menu bar. A pop-up item is
// its flags and text followed by its own items; a command item is its flags,
// command and text. The last item of every level carries the end flag.
#include "ByteReader.h"
#include "restemplates.h"

namespace {

using qv::res::ByteReader;

// Menus nest a few levels deep; a template nesting deeper than this is
// treated as damaged rather than followed down.
constexpr int kMaxDepth = 16;

bool readLevel(ByteReader& in, std::vector<ResMenuItem>& items, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    ResMenuItem item;
    item.flags = in.u16();
    if (!item.IsPopup()) item.id = in.u16();
    item.text = in.sz16();
    if (!in.ok()) return false;
    if (item.IsPopup() && !readLevel(in, item.children, depth + 1)) return false;
    bool last = (item.flags & ResMenuItem::kEnd) != 0;
    items.push_back(std::move(item));
    if (last) return true;
  }
}

}  // namespace

std::optional<ResMenu> ResParseMenu(std::span<const BYTE> data) {
  ByteReader in(data);
  WORD version = in.u16();
  WORD headerSize = in.u16();
  if (!in.ok() || version != 0) return std::nullopt;
  in.skip(headerSize);
  ResMenu menu;
  if (!readLevel(in, menu.items, 0)) return std::nullopt;
  return menu;
}

std::optional<ResMenu> ResLoadMenu(HINSTANCE instance, LPCWSTR name) {
  auto found = ResFind(instance, RT_MENU, name);
  return found ? ResParseMenu(found->bytes) : std::nullopt;
}
