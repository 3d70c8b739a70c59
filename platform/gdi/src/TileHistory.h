// Tile histories: one 64-bit value standing for the pixels of a tile of a
// bitmap's own memory, so that a transfer can leave out a tile that its
// destination already holds. Two tiles of equal history hold equal pixels;
// 0 (kUnknown) stands for pixels nobody vouches for.
//
// The value is made here and nowhere else, and it must cover everything a
// tile's pixels depend on:
//  - the tile's size and the colour it was uniform in before it was
//    materialised (uniform); where it lies does not change those pixels,
//    so a tile copied elsewhere keeps its value;
//  - the tile's place (column and row) at every write (written), since one
//    primitive leaves other pixels in tiles of other places;
//  - for every primitive that wrote to it since, in order (Operation):
//    its kind; its geometry in device units (end points, rectangle, text
//    origin and box); its pen (null or not, width in device pixels,
//    colour); its brush (null or not, colour); its clip in device units,
//    the bitmap's bounds included; for text its colours, whether its box is
//    filled, and each glyph's place, size and coverage.
// A primitive that cannot be described so sets no value, and its writes
// make the tiles they touch unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "windef.h"

namespace gdi::history {

constexpr std::uint64_t kUnknown = 0;

// A tile of `tile`'s size uniform in colour, once materialised. (Values are
// compared only between tiles of equal size, which the callers check too.)
std::uint64_t uniform(std::uint32_t colour, const RECT& tile);
// One step of a value: every bit of v and of h reaches every bit of the
// result (the mixing of SplitMix64's finaliser).
inline std::uint64_t step(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

// A tile of that history after `operation` (an Operation's value) wrote to
// it at tile column tx, row ty. Unknown stays unknown, and an unknown
// operation makes the tile unknown. Called for every write: inline.
inline std::uint64_t written(std::uint64_t history, std::uint64_t operation, int tx, int ty) {
  if (history == kUnknown || operation == kUnknown) return kUnknown;
  const std::uint64_t h = step(step(history, operation), std::uint64_t(std::uint32_t(tx)) << 32 | std::uint32_t(ty));
  return h == kUnknown ? 1 : h;
}

// The value of one primitive, built from its parts. Each part goes in with
// a tag of its own, so that leaving one out or giving it to another part
// changes the value.
class Operation {
 public:
  enum class Kind : std::uint64_t { Line = 1, Rectangle = 2, Text = 3 };
  Operation(Kind kind, const RECT& clip);

  // Device coordinates: a line's ends, a rectangle's edges, a text's origin
  // and box.
  Operation& geometry(std::initializer_list<std::int64_t> values);
  Operation& pen(bool null, int width, std::uint32_t pixel);
  Operation& brush(bool null, std::uint32_t pixel);
  // Text: whether its box is filled, with which colour, and its colour.
  Operation& textColours(bool fillBox, std::uint32_t bkPixel, std::uint32_t textPixel);
  // One glyph: its mask's top-left on the device, size and coverage.
  Operation& glyph(std::int64_t left, std::int64_t top, int width, int height, const std::uint8_t* coverage,
                   std::size_t count);

  // Never unknown.
  std::uint64_t value() const {
    const std::uint64_t h = step(h_, 0x243F6A8885A308D3ull);
    return h == kUnknown ? 1 : h;
  }

 private:
  enum class Part : std::uint64_t { Clip = 1, Geometry, Pen, Brush, TextColours, Glyph };
  // Inline, and one multiply a word: a frame builds dozens of values of a
  // dozen words each. value() mixes the whole fully once.
  void add(std::uint64_t v) {
    h_ = (h_ ^ v) * 0xBF58476D1CE4E5B9ull;
    h_ ^= h_ >> 31;
  }
  void part(Part p) { add(0xA5A5000000000000ull | std::uint64_t(p)); }
  std::uint64_t h_;
};

}  // namespace gdi::history
