// Composition of a text colour onto a pixel through 8-bit coverage.
#pragma once

#include <cstdint>

namespace gdi {

// Source-over of 0x00RRGGBB pixels with coverage a (0: dst, 255: src), each
// channel (s * a + d * (255 - a) + 127) / 255. Red and blue share one 32-bit
// multiply: each lane's sum stays below 2^16, so no lane carries into the
// other. The division by 255 is (v + 1 + (v >> 8)) >> 8, which equals it for
// every v below 65535; the sums here stay below 65153.
inline std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t src, unsigned a) {
  const unsigned na = 255 - a;
  std::uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * na + 0x7F007Fu;
  std::uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * na + 0x7Fu;
  rb = ((rb + 0x10001u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  g = (g + 1 + (g >> 8)) >> 8;
  return rb | (g << 8);
}

}  // namespace gdi
