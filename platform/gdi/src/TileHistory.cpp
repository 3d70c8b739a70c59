/*
 * Builds the 64-bit tile histories. `uniform` seeds a value from a colour and a tile's size.
 * `Operation` starts from a primitive's kind and clip, then folds in each part through the cheap
 * `add`, with the part's tag going in first, and `value()` finishes the result with one full
 * `step`. Results that come out as `kUnknown` are mapped to 1, so a built value never reads as
 * unknown.
 */
#include "TileHistory.h"

#include <cstring>

namespace gdi::history {

namespace {

// A real result that happens to be 0 would read as unknown pixels, so it becomes 1 instead.
std::uint64_t known(std::uint64_t h) { return h == kUnknown ? 1 : h; }

// Packs the low 32 bits of each argument, a high and b low. For example, a = -1 and b = 2 give
// 0xFFFFFFFF00000002, so negative coordinates keep their two's-complement bits.
std::uint64_t pair(std::int64_t a, std::int64_t b) { return std::uint64_t(std::uint32_t(a)) << 32 | std::uint32_t(b); }

}  // namespace

std::uint64_t uniform(std::uint32_t colour, const RECT& tile) {
  const std::uint64_t h = step(0x243F6A8885A308D3ull, colour);
  // Only the width and height go in, never the place. A tile at {64, 0, 128, 64} mixes pair(64,
  // 64), the same as an equal tile anywhere else.
  return known(step(h, pair(tile.right - tile.left, tile.bottom - tile.top)));
}

Operation::Operation(Kind kind, const RECT& clip) : h_(step(0x13198A2E03707344ull, std::uint64_t(kind))) {
  part(Part::Clip);
  add(pair(clip.left, clip.top));
  add(pair(clip.right, clip.bottom));
}

Operation& Operation::geometry(std::initializer_list<std::int64_t> values) {
  part(Part::Geometry);
  // The count goes in first, so two values followed by a third part cannot collide with three
  // values.
  add(values.size());
  for (std::int64_t v : values) add(std::uint64_t(v));
  return *this;
}

Operation& Operation::pen(bool null, int width, std::uint32_t pixel) {
  part(Part::Pen);
  // Bit 63 marks a live pen, so a pen of width 0 and pixel 0 still differs from a null pen, which
  // adds 0.
  add(null ? 0 : pair(width, pixel) | (std::uint64_t{1} << 63));
  return *this;
}

Operation& Operation::brush(bool null, std::uint32_t pixel) {
  part(Part::Brush);
  add(null ? 0 : pixel | (std::uint64_t{1} << 63));
  return *this;
}

Operation& Operation::textColours(bool fillBox, std::uint32_t bkPixel, std::uint32_t textPixel) {
  part(Part::TextColours);
  // The 1 in the low word keeps a filled box with bkPixel 0 apart from an unfilled one.
  add(fillBox ? pair(bkPixel, 1) : 0);
  add(textPixel);
  return *this;
}

Operation& Operation::glyph(std::int64_t left, std::int64_t top, int width, int height, const std::uint8_t* coverage,
                            std::size_t count) {
  part(Part::Glyph);
  add(std::uint64_t(left));
  add(std::uint64_t(top));
  add(pair(width, height));
  // The coverage, eight bytes at a time, through a lighter step of its own
  // (a glyph has hundreds of them), then into the value as one part.
  std::uint64_t c = 0xCBF29CE484222325ull ^ count;
  std::size_t i = 0;
  // Reads whole 8-byte words through memcpy, so any alignment of coverage works. With count 11,
  // one word is mixed and 3 bytes are left for rest.
  for (; i + 8 <= count; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, coverage + i, 8);
    c = (c ^ v) * 0x100000001B3ull;
    c ^= c >> 29;
  }
  std::uint64_t rest = 0;
  // The 0 to 7 leftover bytes are packed first-byte-highest. The count already went into c's seed,
  // so trailing zero bytes still change the value.
  for (; i < count; ++i) rest = rest << 8 | coverage[i];
  add(c);
  add(rest);
  return *this;
}

}  // namespace gdi::history
