// Pixel storage of a bitmap: rows top-down, one 0x00RRGGBB value per pixel,
// `stride()` pixels from one row to the next (the width, except while a
// window surface draws on memory bound to it). Monochrome bitmaps use the
// same layout and hold only black and white.
//
// Fresh storage is not cleared eagerly: a bitmap starts in a logical "all
// black" state and is cleared on first access, unless that access is a write
// that covers the whole bitmap, which makes the clear redundant.
#pragma once

#include <cstdint>
#include <functional>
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
  // Pixels from the start of one row to the start of the next.
  int stride() const { return bound_ ? boundStride_ : width_; }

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

  // Window surfaces only. A surface can draw for a while on memory it does
  // not own (the buffer a window system presents from, so that presenting
  // needs no copy): rows top-down, `stride` >= width pixels apart, at least
  // height rows. Unbinding goes back to the bitmap's own memory as it was.
  void bind(std::uint32_t* memory, int stride);
  void unbind();
  bool isBound() const { return bound_ != nullptr; }
  // After drawing on bound memory the own memory is behind. While it is
  // marked stale, the first access to it calls the refresh function, which
  // brings it up to date (through pixels(), which no longer calls it); an
  // access that overwrites the whole bitmap needs no refresh.
  void setRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }
  void markStale() { stale_ = true; }
  bool isStale() const { return stale_; }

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
  std::uint32_t* bound_ = nullptr;
  int boundStride_ = 0;
  bool stale_ = false;
  std::function<void()> refresh_;
};

}  // namespace gdi
