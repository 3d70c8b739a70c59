#include "StoragePool.h"

#include <new>

namespace gdi {

namespace {
// Only buffers worth recycling: below this the allocator is fast anyway.
constexpr std::size_t kMinPooledPixels = std::size_t{1} << 16;
// A few frames' worth (a back buffer and a scratch copy or two).
constexpr std::size_t kMaxEntries = 3;
}  // namespace

StoragePool& StoragePool::instance() {
  static StoragePool pool;
  return pool;
}

std::unique_ptr<std::uint32_t[]> StoragePool::take(std::size_t count) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->count == count) {
      auto buffer = std::move(it->buffer);
      entries_.erase(it);
      return buffer;
    }
  }
  try {
    return std::make_unique_for_overwrite<std::uint32_t[]>(count);
  } catch (const std::bad_alloc&) {
    // Drop what the pool holds and try once more before giving up.
    entries_.clear();
    try {
      return std::make_unique_for_overwrite<std::uint32_t[]>(count);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
}

void StoragePool::give(std::size_t count, std::unique_ptr<std::uint32_t[]> buffer) {
  if (!buffer || count < kMinPooledPixels) return;
  if (entries_.size() == kMaxEntries) entries_.erase(entries_.begin());
  entries_.push_back(Entry{count, std::move(buffer)});
}

}  // namespace gdi
