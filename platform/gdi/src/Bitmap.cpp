#include "Bitmap.h"

#include <algorithm>
#include <cstdint>

#include "Color.h"
#include "Geometry.h"
#include "StoragePool.h"

namespace gdi {

namespace {
// Refuse bitmaps of 2 GiB of pixels or more: such a request is a bug or an
// attack, and even when it could be satisfied it would take the program down
// later. Below the bound every size derived from the bitmap (a row's bytes,
// the whole image's bytes) fits a signed 32-bit value.
constexpr std::uint64_t kMaxBytes = std::uint64_t{INT32_MAX};
}  // namespace

std::unique_ptr<Bitmap> Bitmap::create(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
  if (count * sizeof(std::uint32_t) > kMaxBytes) return nullptr;
  auto storage = StoragePool::instance().take(std::size_t(count));
  if (!storage) return nullptr;
  return std::make_unique<Bitmap>(Key{}, width, height, bitsPerPixel, std::move(storage));
}

Bitmap::Bitmap(Key, int width, int height, int bpp, PixelBuffer storage)
    : GdiObject(Kind::Bitmap), width_(width), height_(height), bpp_(bpp), storage_(std::move(storage)) {}

Bitmap::~Bitmap() {
  StoragePool::instance().give(std::size_t(width_) * std::size_t(height_), std::move(storage_));
}

std::uint32_t* Bitmap::pixels() {
  if (bound_) return bound_;
  if (stale_) {
    stale_ = false;
    if (refresh_) refresh_();
  }
  if (!materialised_) {
    std::fill_n(storage_.get(), std::size_t(width_) * std::size_t(height_), kBlack);
    materialised_ = true;
  }
  return storage_.get();
}

std::uint32_t* Bitmap::pixelsForOverwrite(const RECT& region) {
  if (bound_) return bound_;
  if (covers(region, bounds())) {
    // Nothing of the old pixels survives: neither a clear nor a refresh.
    stale_ = false;
    materialised_ = true;
    return storage_.get();
  }
  return pixels();
}

void Bitmap::bind(std::uint32_t* memory, int stride) {
  bound_ = memory;
  boundStride_ = memory ? std::max(stride, width_) : 0;
}

void Bitmap::unbind() {
  bound_ = nullptr;
  boundStride_ = 0;
}

}  // namespace gdi
