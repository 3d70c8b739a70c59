// Pictures from resources: device-independent bitmaps (RT_BITMAP) and icon
// groups (RT_GROUP_ICON with their RT_ICON images).
//
// Bitmaps decode to the rasterizer's 32-bit surface format (top-down rows of
// 0x00RRGGBB) and become HBITMAPs through CreateBitmap. Icon images decode
// to 0xAARRGGBB pixels with straight (not premultiplied) alpha.
//
// As with the templates, every decoder bounds-checks its input and returns
// nullopt (or a null handle) for damaged data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "resources.h"
#include "wingdi.h"

// Decoded pixels, top-down, `width` pixels a row.
struct ResPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// ---- device-independent bitmaps ---------------------------------------------------
// The fields of a BITMAPINFOHEADER and its colour table.
struct ResDibHeader {
  DWORD headerSize = 0;
  LONG width = 0;
  LONG height = 0;  // positive: bottom-up rows; negative: top-down
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD compression = 0;  // 0 (BI_RGB) is the only one decoded
  DWORD sizeImage = 0;
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
  DWORD colorsUsed = 0;
  DWORD colorsImportant = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, in stored order
  std::size_t bitsOffset = 0;          // where the pixel rows start
};

// Supported: 1, 4, 8, 24 and 32 bits per pixel, uncompressed.
std::optional<ResDibHeader> ResParseDibHeader(std::span<const BYTE> dib);
std::optional<ResPixels> ResDecodeDib(std::span<const BYTE> dib);

// The colours a toolbar strip is drawn in: black, dark grey, light grey and
// white of the stored picture become these.
struct ResButtonColors {
  COLORREF text = RGB(0, 0, 0);               // for black (0x000000)
  COLORREF shadow = RGB(128, 128, 128);       // for dark grey (0x808080)
  COLORREF face = RGB(192, 192, 192);         // for light grey (0xC0C0C0)
  COLORREF highlight = RGB(255, 255, 255);    // for white (0xFFFFFF)
};
// Decodes and replaces exactly those four colours; all others stay.
std::optional<ResPixels> ResDecodeMappedDib(std::span<const BYTE> dib, const ResButtonColors& colors);

// A 32-bit HBITMAP of bitmap resource `name`, or null.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// The same with the button colours mapped (the toolbar's way of loading).
HBITMAP ResLoadMappedBitmap(HINSTANCE instance, LPCWSTR name, const ResButtonColors& colors);
// The current system colours COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE
// and COLOR_BTNHIGHLIGHT, and the strip loaded in them: how a toolbar loads
// its images, so that the light-grey background takes the button face.
ResButtonColors ResCurrentButtonColors();
HBITMAP ResLoadSysColorBitmap(HINSTANCE instance, LPCWSTR name);
// A 32-bit HBITMAP of decoded pixels (their top byte is dropped), or null.
HBITMAP ResCreateBitmap(const ResPixels& pixels);

// ---- icons ---------------------------------------------------------------------------
// One entry of an icon group's directory.
struct ResIconDirEntry {
  BYTE width = 0;  // 0 stands for 256
  BYTE height = 0;
  BYTE colorCount = 0;
  BYTE reserved = 0;
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD bytesInRes = 0;
  WORD id = 0;  // the RT_ICON resource that holds the image

  int Width() const { return width ? width : 256; }
  int Height() const { return height ? height : 256; }
  // The depth, also when a directory leaves bitCount 0 and gives colours only.
  int Depth() const;
};

std::optional<std::vector<ResIconDirEntry>> ResParseIconGroup(std::span<const BYTE> data);

// The index of the entry that suits `size` pixels and `bitsPerPixel` best,
// or -1 for an empty directory. Size decides first: an exact match, else the
// nearest size, a larger one winning a tie (it scales down better). Among
// the images of that size the deepest one not deeper than asked wins, else
// the shallowest deeper one.
int ResChooseIcon(const std::vector<ResIconDirEntry>& entries, int size, int bitsPerPixel);

// One RT_ICON image: a PNG of at most 256 pixels square (the most an icon
// directory can describe), or a BITMAPINFOHEADER image of twice the icon's
// height holding the colour rows and then the 1-bit AND mask. Pixels the
// mask marks transparent get alpha 0; 32-bit images keep their own alpha.
std::optional<ResPixels> ResDecodeIconImage(std::span<const BYTE> data);

// Every image of group `name`, decoded, in directory order (for a host icon
// that holds all sizes); nullopt if the group or any of its images is
// missing or damaged.
std::optional<std::vector<ResPixels>> ResLoadIconGroupImages(HINSTANCE instance, LPCWSTR name);

// Finds group `name`, chooses its image for `size` and `bitsPerPixel`, and
// decodes it.
std::optional<ResPixels> ResLoadIconImage(HINSTANCE instance, LPCWSTR name, int size, int bitsPerPixel);
