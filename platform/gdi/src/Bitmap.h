// Pixel storage of a bitmap: rows top-down, one 0x00RRGGBB value per pixel,
// stride equal to the width. Monochrome bitmaps use the same layout and hold
// only black and white.
//
// Fresh storage is not cleared eagerly: a bitmap starts in a logical "all
// black" state and is cleared on first access, unless that access is a write
// that covers the whole bitmap, which makes the clear redundant.
#pragma once

#include <cstdint>
#include <memory>

#include "Color.h"
#include "GdiObject.h"
#include "StoragePool.h"

namespace gdi {

class Bitmap final : public GdiObject {
 public:
  static bool matches(Kind k) { return k == Kind::Bitmap; }
  // Null when the size is not positive, too large, or memory runs out.
  static std::unique_ptr<Bitmap> create(int width, int height, int bitsPerPixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bpp_; }
  bool isMono() const { return bpp_ == 1; }
  RECT bounds() const { return RECT{0, 0, width_, height_}; }

  // Pixels for reading or partial writing: materialises the black state.
  std::uint32_t* pixels();
  // Pixels for a write that will cover `region` (device rect, already
  // clipped to bounds): skips the clear when region covers the whole bitmap.
  std::uint32_t* pixelsForOverwrite(const RECT& region);

  // The memory context this bitmap is selected into, or null.
  HDC owner = nullptr;
  // A window's surface: the windowing layer made it and alone deletes it;
  // the program can neither delete it nor select it into a memory context.
  bool platformOwned = false;

  // Only create() makes bitmaps; the key keeps the constructor usable by
  // make_unique without being callable from outside.
  struct Key {
   private:
    friend class Bitmap;
    Key() = default;
  };
  Bitmap(Key, int width, int height, int bpp, PixelBuffer storage);
  ~Bitmap() override;

 private:

  int width_;
  int height_;
  int bpp_;
  bool materialised_ = false;
  PixelBuffer storage_;
};

}  // namespace gdi
