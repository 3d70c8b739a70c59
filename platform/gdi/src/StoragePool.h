// Recycles large pixel buffers. A program that paints through a fresh
// off-screen bitmap every frame would otherwise map, fault in and unmap
// megabytes per frame; handing recently freed buffers back out keeps them
// resident. Buffers come back with stale contents, so Bitmap treats them as
// uninitialised, exactly like new memory.
//
// What is kept is bounded twice: by bytes, to a few buffers of the size last
// asked for (the window's current frame, in practice), and by age, so that
// sizes nobody asks for any more are let go. Large buffers are mapped from
// the system directly, so letting one go returns its pages at once instead
// of leaving them in the allocator's heap; from 2 MiB up they are aligned to
// and advised for transparent huge pages, which makes their first touch far
// cheaper.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gdi {

// Frees what PixelBuffer holds, the way it was obtained.
struct PixelBufferRelease {
  std::size_t mappedBytes = 0;  // 0: allocated with new[]
  void operator()(std::uint32_t* pixels) const;
};
using PixelBuffer = std::unique_ptr<std::uint32_t[], PixelBufferRelease>;

class StoragePool {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Buffers below this many pixels are neither mapped nor kept: the
  // allocator serves them fast anyway.
  static constexpr std::size_t kMinPooledPixels = std::size_t{1} << 16;
  // At most this many buffers of the size last asked for are kept...
  static constexpr std::size_t kKeptFrames = 3;
  // ...and none that has waited longer than this for reuse.
  static constexpr std::chrono::milliseconds kMaxAge{1000};

  static StoragePool& instance();
  explicit StoragePool(Clock clock = std::chrono::steady_clock::now);
  StoragePool(const StoragePool&) = delete;
  StoragePool& operator=(const StoragePool&) = delete;

  // A buffer of exactly count pixels, recycled when one is available;
  // null when memory runs out.
  PixelBuffer take(std::size_t count);
  // Keeps a large buffer for reuse while the bounds allow (others are freed).
  void give(std::size_t count, PixelBuffer buffer);

  std::size_t keptBytes() const { return keptBytes_; }
  std::size_t keptBuffers() const { return entries_.size(); }

 private:
  struct Entry {
    std::size_t count;
    std::chrono::steady_clock::time_point since;
    PixelBuffer buffer;
  };
  // Drops the oldest buffers until the bounds hold again.
  void trim();
  PixelBuffer allocate(std::size_t count);

  Clock clock_;
  std::vector<Entry> entries_;  // oldest first
  std::size_t keptBytes_ = 0;
  std::size_t budgetBytes_ = 0;
};

}  // namespace gdi
