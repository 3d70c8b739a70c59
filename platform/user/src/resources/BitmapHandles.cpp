// Bitmap resources as rasterizer bitmaps.
#include "resimages.h"

// Returns null unless width and height are positive and the pixel vector holds exactly width ×
// height entries; for example, 16×15 needs 240 pixels.
HBITMAP ResCreateBitmap(const ResPixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.pixels.size() != static_cast<std::size_t>(pixels.width) * pixels.height) {
    return nullptr;
  }
  // The pixels are copied, so the caller's values keep their top byte.
  std::vector<std::uint32_t> rows(pixels.pixels);
  for (auto& p : rows) p &= 0x00FFFFFF;  // the surface format has no alpha
  return CreateBitmap(pixels.width, pixels.height, 1, 32, rows.data());
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  auto found = ResFind(instance, RT_BITMAP, name);
  if (!found) return nullptr;
  auto pixels = ResDecodeDib(found->bytes);
  return pixels ? ResCreateBitmap(*pixels) : nullptr;
}

// Like LoadBitmapW, except that the decoder swaps the four stock button greys for the given
// colours before the bitmap is made.
HBITMAP ResLoadMappedBitmap(HINSTANCE instance, LPCWSTR name, const ResButtonColors& colors) {
  auto found = ResFind(instance, RT_BITMAP, name);
  if (!found) return nullptr;
  auto pixels = ResDecodeMappedDib(found->bytes, colors);
  return pixels ? ResCreateBitmap(*pixels) : nullptr;
}
