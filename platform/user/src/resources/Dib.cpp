// Device-independent bitmaps: a BITMAPINFOHEADER (or a later, longer header
// with the same first forty bytes), the colour table, then rows padded to
// 32 bits, bottom-up unless the height is negative.
#include <cstdlib>

#include "ByteReader.h"
#include "DibDecoder.h"

namespace qv::res {

std::size_t dibStride(int width, int bitCount) {
  return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

bool decodeDibRows(std::span<const BYTE> dib, const ResDibHeader& header, int rows, std::size_t bitsOffset,
                   bool bottomUp, std::vector<std::uint32_t>& out) {
  const int width = header.width;
  const int bits = header.bitCount;
  const std::size_t stride = dibStride(width, bits);
  if (bitsOffset > dib.size() || stride * static_cast<std::size_t>(rows) > dib.size() - bitsOffset) return false;
  const std::size_t paletteSize = header.palette.size();
  out.assign(static_cast<std::size_t>(width) * rows, 0);
  for (int y = 0; y < rows; ++y) {
    const BYTE* row = dib.data() + bitsOffset + stride * static_cast<std::size_t>(bottomUp ? rows - 1 - y : y);
    std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      std::size_t index = 0;
      switch (bits) {
        case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
        case 8: index = row[x]; break;
        case 24: {
          const BYTE* p = row + x * 3;
          dst[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
          continue;
        }
        case 32: {
          const BYTE* p = row + x * 4;
          dst[x] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
          continue;
        }
      }
      // An index beyond a shortened colour table shows black.
      dst[x] = index < paletteSize ? header.palette[index] : 0;
    }
  }
  return true;
}

}  // namespace qv::res

std::optional<ResDibHeader> ResParseDibHeader(std::span<const BYTE> dib) {
  qv::res::ByteReader in(dib);
  ResDibHeader h;
  h.headerSize = in.u32();
  h.width = in.i32();
  h.height = in.i32();
  h.planes = in.u16();
  h.bitCount = in.u16();
  h.compression = in.u32();
  h.sizeImage = in.u32();
  h.xPelsPerMeter = in.i32();
  h.yPelsPerMeter = in.i32();
  h.colorsUsed = in.u32();
  h.colorsImportant = in.u32();
  if (!in.ok() || h.headerSize < 40 || h.headerSize > dib.size()) return std::nullopt;
  if (h.planes != 1 || h.compression != 0) return std::nullopt;
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) {
    return std::nullopt;
  }
  if (h.width <= 0 || h.width > qv::res::kMaxDibDimension || h.height == 0 || h.height < -qv::res::kMaxDibDimension ||
      h.height > 2 * qv::res::kMaxDibDimension) {
    return std::nullopt;
  }
  std::size_t colors = h.colorsUsed;
  if (h.bitCount <= 8) {
    std::size_t full = std::size_t{1} << h.bitCount;
    if (colors == 0) colors = full;
    if (colors > full) return std::nullopt;
  } else if (colors > 256) {
    return std::nullopt;  // a colour table for a true-colour picture is only a hint
  }
  in.seek(h.headerSize);
  for (std::size_t i = 0; i < colors; ++i) {
    BYTE b = in.u8(), g = in.u8(), r = in.u8();
    in.u8();
    h.palette.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
  }
  if (!in.ok()) return std::nullopt;
  if (h.bitCount > 8) h.palette.clear();
  h.bitsOffset = in.offset();
  return h;
}

std::optional<ResPixels> ResDecodeDib(std::span<const BYTE> dib) {
  auto header = ResParseDibHeader(dib);
  if (!header || header->height > qv::res::kMaxDibDimension) return std::nullopt;
  ResPixels out;
  out.width = header->width;
  out.height = std::abs(header->height);
  if (!qv::res::decodeDibRows(dib, *header, out.height, header->bitsOffset, header->height > 0, out.pixels)) {
    return std::nullopt;
  }
  // A bitmap is opaque: the fourth byte of 32-bit rows is not alpha here.
  for (auto& p : out.pixels) p &= 0x00FFFFFF;
  return out;
}

std::optional<ResPixels> ResDecodeMappedDib(std::span<const BYTE> dib, const ResButtonColors& colors) {
  auto pixels = ResDecodeDib(dib);
  if (!pixels) return std::nullopt;
  using qv::res::colorrefToPixel;
  const std::uint32_t text = colorrefToPixel(colors.text), shadow = colorrefToPixel(colors.shadow),
                      face = colorrefToPixel(colors.face), highlight = colorrefToPixel(colors.highlight);
  // One pass, each pixel judged by its stored colour, so a replacement that
  // happens to equal another of the four colours is not replaced again.
  for (auto& p : pixels->pixels) {
    switch (p) {
      case 0x000000: p = text; break;
      case 0x808080: p = shadow; break;
      case 0xC0C0C0: p = face; break;
      case 0xFFFFFF: p = highlight; break;
      default: break;
    }
  }
  return pixels;
}
