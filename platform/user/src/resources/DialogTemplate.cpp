// Dialog templates, standard and extended. The extended form begins with
// the words 1 and 0xFFFF and carries help identifiers, 32-bit control
// identifiers and the font's weight, italic flag and character set.
// Every control record starts on a 32-bit boundary.
#include "ByteReader.h"
#include "restemplates.h"

namespace {

using qv::res::ByteReader;

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT: the template names a font

// 0x0000: empty; 0xFFFF: a number follows; anything else starts a string.
ResNameOrId readNameOrId(ByteReader& in) {
  ResNameOrId out;
  std::size_t start = in.offset();
  WORD first = in.u16();
  if (first == 0xFFFF) {
    out.hasId = true;
    out.id = in.u16();
  } else if (first != 0) {
    in.seek(start);
    out.name = in.sz16();
  }
  return out;
}

}  // namespace

std::optional<ResDialog> ResParseDialog(std::span<const BYTE> data) {
  ByteReader in(data);
  ResDialog dlg;
  WORD version = in.u16();
  WORD signature = in.u16();
  if (!in.ok()) return std::nullopt;
  dlg.extended = signature == 0xFFFF;
  if (dlg.extended) {
    if (version != 1) return std::nullopt;
    dlg.helpId = in.u32();
    dlg.exStyle = in.u32();
    dlg.style = in.u32();
  } else {
    in.seek(0);
    dlg.style = in.u32();
    dlg.exStyle = in.u32();
  }
  WORD count = in.u16();
  dlg.x = in.i16();
  dlg.y = in.i16();
  dlg.cx = in.i16();
  dlg.cy = in.i16();
  dlg.menu = readNameOrId(in);
  dlg.windowClass = readNameOrId(in);
  dlg.caption = in.sz16();
  if (dlg.style & kSetFont) {
    dlg.hasFont = true;
    dlg.pointSize = in.u16();
    if (dlg.extended) {
      dlg.weight = in.u16();
      dlg.italic = in.u8();
      dlg.charset = in.u8();
    }
    dlg.typeface = in.sz16();
  }
  if (!in.ok()) return std::nullopt;

  // A count larger than the data can hold fails on the first missing control.
  for (WORD i = 0; i < count; ++i) {
    in.align(4);
    ResDialogItem item;
    if (dlg.extended) {
      item.helpId = in.u32();
      item.exStyle = in.u32();
      item.style = in.u32();
    } else {
      item.style = in.u32();
      item.exStyle = in.u32();
    }
    item.x = in.i16();
    item.y = in.i16();
    item.cx = in.i16();
    item.cy = in.i16();
    item.id = dlg.extended ? in.i32() : in.i16();
    item.windowClass = readNameOrId(in);
    item.text = readNameOrId(in);
    WORD extra = in.u16();
    auto bytes = in.bytes(extra);
    item.creationData.assign(bytes.begin(), bytes.end());
    if (!in.ok()) return std::nullopt;
    dlg.items.push_back(std::move(item));
  }
  return dlg;
}

std::optional<ResDialog> ResLoadDialog(HINSTANCE instance, LPCWSTR name) {
  auto found = ResFind(instance, RT_DIALOG, name);
  return found ? ResParseDialog(found->bytes) : std::nullopt;
}
