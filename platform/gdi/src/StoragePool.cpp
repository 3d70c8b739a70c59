#include "StoragePool.h"

#include <sys/mman.h>

#include <new>

namespace gdi {

namespace {

constexpr std::size_t bytesOf(std::size_t count) { return count * sizeof(std::uint32_t); }

}  // namespace

void PixelBufferRelease::operator()(std::uint32_t* pixels) const {
  if (!pixels) return;
  if (mappedBytes)
    munmap(pixels, mappedBytes);
  else
    delete[] pixels;
}

StoragePool& StoragePool::instance() {
  static StoragePool pool;
  return pool;
}

StoragePool::StoragePool(Clock clock) : clock_(std::move(clock)) {}

PixelBuffer StoragePool::allocate(std::size_t count) {
  if (count < kMinPooledPixels) {
    auto* pixels = new (std::nothrow) std::uint32_t[count];
    return PixelBuffer(pixels, PixelBufferRelease{0});
  }
  void* pages = mmap(nullptr, bytesOf(count), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return PixelBuffer(nullptr, PixelBufferRelease{0});
  return PixelBuffer(static_cast<std::uint32_t*>(pages), PixelBufferRelease{bytesOf(count)});
}

PixelBuffer StoragePool::take(std::size_t count) {
  if (count >= kMinPooledPixels) {
    // The size asked for now sets what is worth keeping from here on.
    budgetBytes_ = kKeptFrames * bytesOf(count);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->count == count) {
        PixelBuffer buffer = std::move(it->buffer);
        keptBytes_ -= bytesOf(count);
        entries_.erase(it);
        trim();
        return buffer;
      }
    }
    trim();
  }
  PixelBuffer buffer = allocate(count);
  if (!buffer && !entries_.empty()) {
    // Drop what the pool holds and try once more before giving up.
    entries_.clear();
    keptBytes_ = 0;
    buffer = allocate(count);
  }
  return buffer;
}

void StoragePool::give(std::size_t count, PixelBuffer buffer) {
  if (!buffer || count < kMinPooledPixels || bytesOf(count) > budgetBytes_) return;
  entries_.push_back(Entry{count, clock_(), std::move(buffer)});
  keptBytes_ += bytesOf(count);
  trim();
}

void StoragePool::trim() {
  const auto now = clock_();
  std::size_t drop = 0;
  std::size_t bytes = keptBytes_;
  // Oldest first: stale buffers, then whatever exceeds the byte bound.
  while (drop < entries_.size() &&
         (now - entries_[drop].since > kMaxAge || bytes > budgetBytes_)) {
    bytes -= bytesOf(entries_[drop].count);
    ++drop;
  }
  entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(drop));
  keptBytes_ = bytes;
}

}  // namespace gdi
