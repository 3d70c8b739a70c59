// Icon groups and their images. A group (RT_GROUP_ICON) is a directory of
// fourteen-byte entries naming RT_ICON resources by number; each image is a
// PNG or a DIB whose header height covers the colour rows and the AND mask.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ByteReader.h"
#include "DibDecoder.h"

namespace {

constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// An icon directory cannot describe an image larger than 256 pixels square.
constexpr std::uint32_t kMaxPngIconDimension = 256;

std::uint32_t bigEndian32(const BYTE* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::optional<ResPixels> decodePng(std::span<const BYTE> data) {
  // The size is read from the IHDR chunk before anything is decoded: a few
  // damaged bytes must not make the decoder allocate room for a huge picture.
  constexpr BYTE kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (data.size() < 24 || data.size() > static_cast<std::size_t>(INT32_MAX) ||
      std::memcmp(data.data() + 8, kIhdr, sizeof kIhdr) != 0) {
    return std::nullopt;
  }
  const std::uint32_t width = bigEndian32(data.data() + 16), height = bigEndian32(data.data() + 20);
  if (width == 0 || height == 0 || width > kMaxPngIconDimension || height > kMaxPngIconDimension) return std::nullopt;
  QImage image;
  if (!image.loadFromData(data.data(), static_cast<int>(data.size()), "PNG")) return std::nullopt;
  if (static_cast<std::uint32_t>(image.width()) != width || static_cast<std::uint32_t>(image.height()) != height) {
    return std::nullopt;
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  ResPixels out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width, image.constScanLine(y),
                static_cast<std::size_t>(out.width) * 4);
  }
  return out;
}

std::optional<ResPixels> decodeDibIcon(std::span<const BYTE> data) {
  auto header = ResParseDibHeader(data);
  // The header's height counts the colour rows and the mask rows.
  if (!header || header->height <= 0 || header->height % 2 != 0) return std::nullopt;
  ResPixels out;
  out.width = header->width;
  out.height = header->height / 2;
  if (!qv::res::decodeDibRows(data, *header, out.height, header->bitsOffset, true, out.pixels)) return std::nullopt;

  ResDibHeader maskHeader;
  maskHeader.width = header->width;
  maskHeader.bitCount = 1;
  maskHeader.palette = {0, 1};
  std::size_t maskOffset = header->bitsOffset + qv::res::dibStride(out.width, header->bitCount) * out.height;
  std::vector<std::uint32_t> mask;
  if (!qv::res::decodeDibRows(data, maskHeader, out.height, maskOffset, true, mask)) return std::nullopt;

  bool hasAlpha = header->bitCount == 32 &&
                  std::any_of(out.pixels.begin(), out.pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
  if (hasAlpha) return out;  // the image's own alpha wins over the mask
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    std::uint32_t& p = out.pixels[i];
    p = mask[i] ? 0 : (0xFF000000u | (p & 0x00FFFFFF));
  }
  return out;
}

}  // namespace

int ResIconDirEntry::Depth() const {
  if (bitCount) return bitCount;
  if (colorCount == 0) return 8;
  if (colorCount <= 2) return 1;
  return colorCount <= 16 ? 4 : 8;
}

std::optional<std::vector<ResIconDirEntry>> ResParseIconGroup(std::span<const BYTE> data) {
  qv::res::ByteReader in(data);
  WORD reserved = in.u16();
  WORD type = in.u16();
  WORD count = in.u16();
  if (!in.ok() || reserved != 0 || type != 1) return std::nullopt;
  if (in.remaining() < std::size_t{count} * 14) return std::nullopt;
  std::vector<ResIconDirEntry> entries(count);
  for (auto& e : entries) {
    e.width = in.u8();
    e.height = in.u8();
    e.colorCount = in.u8();
    e.reserved = in.u8();
    e.planes = in.u16();
    e.bitCount = in.u16();
    e.bytesInRes = in.u32();
    e.id = in.u16();
  }
  return entries;
}

int ResChooseIcon(const std::vector<ResIconDirEntry>& entries, int size, int bitsPerPixel) {
  int best = -1;
  auto better = [&](const ResIconDirEntry& a, const ResIconDirEntry& b) {
    // Size first: nearer wins, and of two equally near the larger.
    int da = std::abs(a.Width() - size), db = std::abs(b.Width() - size);
    if (da != db) return da < db;
    if (a.Width() != b.Width()) return a.Width() > b.Width();
    // Then depth: not deeper than asked, as deep as possible; else as shallow as possible.
    bool aFits = a.Depth() <= bitsPerPixel, bFits = b.Depth() <= bitsPerPixel;
    if (aFits != bFits) return aFits;
    return aFits ? a.Depth() > b.Depth() : a.Depth() < b.Depth();
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (best < 0 || better(entries[i], entries[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
  }
  return best;
}

std::optional<ResPixels> ResDecodeIconImage(std::span<const BYTE> data) {
  if (data.size() >= sizeof kPngSignature && std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0) {
    return decodePng(data);
  }
  return decodeDibIcon(data);
}

std::optional<ResPixels> ResLoadIconImage(HINSTANCE instance, LPCWSTR name, int size, int bitsPerPixel) {
  auto group = ResFind(instance, RT_GROUP_ICON, name);
  if (!group) return std::nullopt;
  auto entries = ResParseIconGroup(group->bytes);
  if (!entries) return std::nullopt;
  int chosen = ResChooseIcon(*entries, size, bitsPerPixel);
  if (chosen < 0) return std::nullopt;
  // The images live in the same image as their group.
  auto image = ResFind(group->module, RT_ICON, MAKEINTRESOURCEW((*entries)[static_cast<std::size_t>(chosen)].id));
  return image ? ResDecodeIconImage(image->bytes) : std::nullopt;
}

std::optional<std::vector<ResPixels>> ResLoadIconGroupImages(HINSTANCE instance, LPCWSTR name) {
  auto group = ResFind(instance, RT_GROUP_ICON, name);
  if (!group) return std::nullopt;
  auto entries = ResParseIconGroup(group->bytes);
  if (!entries) return std::nullopt;
  std::vector<ResPixels> images;
  for (const auto& entry : *entries) {
    auto image = ResFind(group->module, RT_ICON, MAKEINTRESOURCEW(entry.id));
    auto pixels = image ? ResDecodeIconImage(image->bytes) : std::nullopt;
    if (!pixels) return std::nullopt;
    images.push_back(std::move(*pixels));
  }
  return images;
}
