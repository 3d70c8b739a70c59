// The version block: a tree of nodes, each a length, a value length, a type
// (1 for text values), a key, then the value and the child nodes, with the
// key, the value and every child starting on a 32-bit boundary. The root
// "VS_VERSION_INFO" holds the fixed part as its value; its children are
// "StringFileInfo" (string tables of key/value pairs) and "VarFileInfo"
// (the "Translation" list of language and code-page pairs).
#include <cstring>

#include "ByteReader.h"
#include "restemplates.h"

namespace {

using qv::res::ByteReader;

constexpr DWORD kFixedSignature = 0xFEEF04BD;
constexpr int kMaxDepth = 4;  // root, file info, table, value

struct Node {
  std::u16string key;
  WORD type = 0;
  std::span<const BYTE> value;
  std::vector<Node> children;
};

// Parses the node at in's position, which must end by `limit`.
bool readNode(ByteReader& in, std::size_t limit, int depth, Node& node) {
  if (depth > kMaxDepth) return false;
  std::size_t start = in.offset();
  WORD length = in.u16();
  WORD valueLength = in.u16();
  node.type = in.u16();
  if (!in.ok() || length < 6 || length > limit - start) return false;
  std::size_t end = start + length;
  ByteReader body(in.data().first(end));
  body.seek(in.offset());
  node.key = body.sz16();
  body.align(4);
  if (!body.ok()) return false;
  // Text values count characters (with the terminator); binary ones, bytes.
  // Some writers count text in bytes too, so a text value is cut at the
  // node's end rather than refused.
  std::size_t valueBytes = node.type == 1 ? std::size_t{valueLength} * 2 : valueLength;
  if (node.type == 1 && valueBytes > body.remaining()) valueBytes = body.remaining();
  node.value = body.bytes(valueBytes);
  body.align(4);
  while (body.ok() && body.remaining() > 0) {
    Node child;
    if (!readNode(body, end, depth + 1, child)) return false;
    node.children.push_back(std::move(child));
    body.align(4);
  }
  if (!body.ok()) return false;
  in.seek(end);
  return in.ok();
}

std::u16string textValue(std::span<const BYTE> bytes) {
  std::u16string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

const std::u16string* ResVersionInfo::Find(std::u16string_view key) const {
  for (const auto& table : stringTables) {
    for (const auto& s : table.strings) {
      if (s.key == key) return &s.value;
    }
  }
  return nullptr;
}

std::optional<ResVersionInfo> ResParseVersionInfo(std::span<const BYTE> data) {
  ByteReader in(data);
  Node root;
  if (!readNode(in, data.size(), 0, root) || root.key != u"VS_VERSION_INFO") return std::nullopt;
  if (root.value.size() != 52) return std::nullopt;

  ResVersionInfo info;
  ByteReader fixed(root.value);
  ResFixedFileInfo& f = info.fixed;
  for (DWORD* field : {&f.signature, &f.structVersion, &f.fileVersionMS, &f.fileVersionLS, &f.productVersionMS,
                       &f.productVersionLS, &f.fileFlagsMask, &f.fileFlags, &f.fileOS, &f.fileType, &f.fileSubtype,
                       &f.fileDateMS, &f.fileDateLS}) {
    *field = fixed.u32();
  }
  if (!fixed.ok() || f.signature != kFixedSignature) return std::nullopt;

  for (const Node& child : root.children) {
    if (child.key == u"StringFileInfo") {
      for (const Node& table : child.children) {
        ResVersionStringTable out{table.key, {}};
        for (const Node& s : table.children) out.strings.push_back({s.key, textValue(s.value)});
        info.stringTables.push_back(std::move(out));
      }
    } else if (child.key == u"VarFileInfo") {
      for (const Node& var : child.children) {
        if (var.key != u"Translation") continue;
        ByteReader pairs(var.value);
        while (pairs.remaining() >= 4) {
          ResVersionTranslation t;
          t.language = pairs.u16();
          t.codePage = pairs.u16();
          info.translations.push_back(t);
        }
      }
    }
  }
  return info;
}

std::optional<ResVersionInfo> ResLoadVersionInfo(HINSTANCE instance, LPCWSTR name) {
  auto found = ResFind(instance, RT_VERSION, name);
  return found ? ResParseVersionInfo(found->bytes) : std::nullopt;
}
