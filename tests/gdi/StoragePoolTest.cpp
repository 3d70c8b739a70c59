// The recycler's bounds: buffers are reused, but what is kept stays within a
// few buffers of the size last asked for and within an age limit.
#include <gtest/gtest.h>

#include <cstdint>

#include "StoragePool.h"

namespace {

using gdi::StoragePool;
using namespace std::chrono_literals;

constexpr std::size_t kFrame = StoragePool::kMinPooledPixels * 4;  // pixels
constexpr std::size_t kFrameBytes = kFrame * 4;

class StoragePoolTest : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point now{};
  StoragePool pool{[this] { return now; }};

  void cycle(std::size_t count, int buffers) {
    std::vector<gdi::PixelBuffer> taken;
    for (int i = 0; i < buffers; ++i) taken.push_back(pool.take(count));
    for (auto& b : taken) pool.give(count, std::move(b));
  }
};

// From 2 MiB up a buffer starts on a huge-page boundary, whatever its size,
// and every pixel of it can be written, also once it comes back recycled.
TEST_F(StoragePoolTest, LargeBuffersStartOnAHugePageBoundaryAndHoldEveryPixel) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  for (std::size_t count : {kHuge / 4, kHuge / 4 + 1, std::size_t{1920} * 1080, std::size_t{3840} * 2160,
                            std::size_t{5} * kHuge / 4 - 3}) {
    SCOPED_TRACE(count);
    for (int round = 0; round < 2; ++round) {
      gdi::PixelBuffer buffer = pool.take(count);
      ASSERT_NE(buffer.get(), nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % kHuge, 0u);
      for (std::size_t i = 0; i < count; i += 1024) buffer[i] = std::uint32_t(i);
      buffer[count - 1] = 7;
      EXPECT_EQ(buffer[count - 1], 7u);
      EXPECT_EQ(buffer[1024], 1024u);
      pool.give(count, std::move(buffer));
    }
  }
}

TEST_F(StoragePoolTest, AFreedBufferIsHandedOutAgain) {
  gdi::PixelBuffer first = pool.take(kFrame);
  std::uint32_t* address = first.get();
  pool.give(kFrame, std::move(first));
  EXPECT_EQ(pool.keptBytes(), kFrameBytes);
  EXPECT_EQ(pool.take(kFrame).get(), address);
  EXPECT_EQ(pool.keptBytes(), 0u);
}

TEST_F(StoragePoolTest, KeepsAtMostAFewBuffersOfTheSizeLastAskedFor) {
  cycle(kFrame, 6);
  EXPECT_EQ(pool.keptBuffers(), StoragePool::kKeptFrames);
  EXPECT_EQ(pool.keptBytes(), StoragePool::kKeptFrames * kFrameBytes);
}

TEST_F(StoragePoolTest, AskingForASmallerSizeLetsLargerBuffersGo) {
  struct Case {
    const char* name;
    std::size_t large;  // pixels kept first
    std::size_t small;  // pixels asked for afterwards
    std::size_t keptAfter;  // bytes kept once the small one is back
  };
  const Case cases[] = {
      {"huge then frame", 64 * kFrame, kFrame, kFrameBytes},
      {"double then frame", 2 * kFrame, kFrame, kFrameBytes + 2 * kFrameBytes},
      {"frame then frame", kFrame, kFrame, kFrameBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoragePool local{[this] { return now; }};
    gdi::PixelBuffer large = local.take(c.large);
    local.give(c.large, std::move(large));
    gdi::PixelBuffer small = local.take(c.small);
    local.give(c.small, std::move(small));
    EXPECT_EQ(local.keptBytes(), c.keptAfter);
  }
}

TEST_F(StoragePoolTest, ABufferLargerThanTheBoundIsNotKept) {
  gdi::PixelBuffer huge = pool.take(16 * kFrame);
  (void)pool.take(kFrame);  // the window is back to its usual size
  pool.give(16 * kFrame, std::move(huge));
  EXPECT_EQ(pool.keptBytes(), 0u);
}

TEST_F(StoragePoolTest, BuffersNotReusedInTimeAreLetGo) {
  cycle(kFrame, 2);
  ASSERT_EQ(pool.keptBuffers(), 2u);
  now += StoragePool::kMaxAge - 1ms;
  cycle(2 * kFrame, 1);  // still young: the frames stay
  EXPECT_EQ(pool.keptBytes(), 2 * kFrameBytes + 2 * kFrameBytes);
  now += 2ms;
  cycle(2 * kFrame, 1);  // the frames are now too old
  EXPECT_EQ(pool.keptBytes(), 2 * kFrameBytes);
}

TEST_F(StoragePoolTest, SmallBuffersAreNotKept) {
  cycle(StoragePool::kMinPooledPixels - 1, 2);
  EXPECT_EQ(pool.keptBytes(), 0u);
}

}  // namespace
