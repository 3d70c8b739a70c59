#include "StoragePool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace gdi {

namespace {

constexpr std::size_t bytesOf(std::size_t count) { return count * sizeof(std::uint32_t); }

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

constexpr std::size_t roundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

// Pages of at least `bytes`, read-write, or null. From a huge page up, the
// mapping starts on a huge-page boundary and the kernel is asked to back it
// with huge pages: a fresh frame then faults in a few dozen times instead of
// thousands. The tail is rounded up to a whole huge page when that adds at
// most an eighth; otherwise it stays in small pages. Sets *length to what
// was mapped.
void* mapPages(std::size_t bytes, std::size_t* length) {
  if (bytes < kHugePage) {
    *length = bytes;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
  }
  const std::size_t whole = roundUp(bytes, kHugePage);
  const std::size_t size = whole - bytes <= bytes / 8 ? whole : roundUp(bytes, kPage);
  // Map one huge page more than needed and cut the ends off so that what
  // remains starts on a boundary.
  const std::size_t reserved = size + kHugePage;
  void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = roundUp(rawStart, kHugePage);
  const std::size_t head = start - rawStart;
  const std::size_t tail = reserved - head - size;
  if (head) munmap(raw, head);
  if (tail) munmap(reinterpret_cast<void*>(start + size), tail);
  void* pages = reinterpret_cast<void*>(start);
  // Only advice: where huge pages are not available the mapping works as is.
  madvise(pages, size, MADV_HUGEPAGE);
  *length = size;
  return pages;
}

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
  std::size_t length = 0;
  void* pages = mapPages(bytesOf(count), &length);
  if (!pages) return PixelBuffer(nullptr, PixelBufferRelease{0});
  return PixelBuffer(static_cast<std::uint32_t*>(pages), PixelBufferRelease{length});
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
