// Decoding of device-independent bitmap rows, shared by the bitmap and the
// icon loaders.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resimages.h"

namespace qv::res {

// Larger pictures are refused: no resource of this program comes near, and
// a damaged header must not make the loader allocate gigabytes.
constexpr int kMaxDibDimension = 4096;

std::size_t dibStride(int width, int bitCount);

// Decodes `rows` rows of `header.width` pixels starting at `bitsOffset`, the
// first stored row being the bottom one when `bottomUp`. Pixels come out
// top-down as 0x00RRGGBB; 32-bit rows keep their fourth byte as the top byte.
// False if the rows do not fit in `dib`.
bool decodeDibRows(std::span<const BYTE> dib, const ResDibHeader& header, int rows, std::size_t bitsOffset,
                   bool bottomUp, std::vector<std::uint32_t>& out);

constexpr std::uint32_t colorrefToPixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

}  // namespace qv::res
