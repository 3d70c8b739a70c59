// Recycles large pixel buffers. A program that paints through a fresh
// off-screen bitmap every frame would otherwise map, fault in and unmap
// megabytes per frame; handing the last few buffers back out keeps them
// resident. Buffers come back with stale contents, so Bitmap treats them as
// uninitialised, exactly like new memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {

class StoragePool {
 public:
  static StoragePool& instance();

  // A buffer of exactly count pixels, recycled when one is available;
  // null when memory runs out.
  std::unique_ptr<std::uint32_t[]> take(std::size_t count);
  // Keeps a large buffer for reuse (small ones are simply freed).
  void give(std::size_t count, std::unique_ptr<std::uint32_t[]> buffer);

 private:
  struct Entry {
    std::size_t count;
    std::unique_ptr<std::uint32_t[]> buffer;
  };
  std::vector<Entry> entries_;
};

}  // namespace gdi
