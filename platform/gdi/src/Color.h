// Colour conversions between the API's COLORREF (0x00BBGGRR) and the pixel
// format every bitmap stores (0x00RRGGBB). Monochrome bitmaps hold only the
// two pixel values kBlack and kWhite.
#pragma once

#include <cstdint>

#include "windef.h"

namespace gdi {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr std::uint32_t toPixel(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr COLORREF toColorRef(std::uint32_t p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Nearest of black and white by Euclidean distance in RGB, which reduces to
// comparing the channel sum with the midpoint 382.5.
constexpr std::uint32_t toMono(std::uint32_t p) {
  const unsigned sum = ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu);
  return sum > 382 ? kWhite : kBlack;
}

}  // namespace gdi
