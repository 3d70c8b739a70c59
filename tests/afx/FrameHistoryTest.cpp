// Buffers reused in any order hold the latest frame once what the history
// says they lack is copied into them, and nothing else is copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameHistory.h"

namespace {

constexpr int kSide = 8;
using Pixels = std::vector<int>;

void fill(Pixels& p, const RECT& r, int value) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) p[y * kSide + x] = value;
}

void copyInto(Pixels& to, const Pixels& from, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) to[y * kSide + x] = from[y * kSide + x];
}

// Frame f changes one small rectangle, somewhere else each time.
RECT changeOf(int f) {
  const int x = (f * 3) % 6, y = (f * 5) % 6;
  return RECT{x, y, x + 2 + f % 2, y + 2};
}

TEST(FrameHistory, ABufferReusedInAnyOrderGetsExactlyWhatItLacks) {
  const struct {
    const char* name;
    std::vector<int> order;  // the buffer each frame is drawn into
  } cases[] = {
      {"one buffer, always released at once", {0, 0, 0, 0, 0, 0}},
      {"two in turn", {0, 1, 0, 1, 0, 1, 0}},
      {"three in turn", {0, 1, 2, 0, 1, 2, 0, 1}},
      {"one held a long while", {0, 1, 0, 1, 2, 0, 1, 2, 2, 0}},
  };
  const RECT whole{0, 0, kSide, kSide};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    user::FrameHistory history;
    Pixels surface(kSide * kSide, -1);
    std::vector<Pixels> buffers(3, Pixels(kSide * kSide, -2));
    std::vector<long long> shown(3, -1);
    for (std::size_t f = 0; f < c.order.size(); ++f) {
      const int b = c.order[f];
      const RECT changed = changeOf(static_cast<int>(f));
      fill(surface, changed, static_cast<int>(f));
      const std::vector<RECT> missing = history.missing(shown[b], {changed}, whole);
      for (const RECT& r : missing) copyInto(buffers[b], surface, r);
      EXPECT_EQ(buffers[b], surface) << "frame " << f << " in buffer " << b;
      // Once the buffer has shown a frame, only the frames since are copied.
      if (shown[b] >= 0) {
        const long long lacking = static_cast<long long>(f) - shown[b];
        EXPECT_EQ(missing.size(), static_cast<std::size_t>(lacking)) << "frame " << f;
      }
      shown[b] = history.commit({changed});
      EXPECT_EQ(shown[b], static_cast<long long>(f));
      long long oldest = history.next();
      for (long long s : shown)
        if (s >= 0) oldest = std::min(oldest, s);
      history.forgetBefore(oldest);
    }
  }
}

TEST(FrameHistory, ABufferWhoseFramesAreForgottenGetsTheWholeFrame) {
  const RECT whole{0, 0, kSide, kSide};
  user::FrameHistory history;
  for (int f = 0; f < 4; ++f) history.commit({changeOf(f)});
  history.forgetBefore(2);  // frames up to 2 are gone
  const std::vector<RECT> lacking = history.missing(0, {}, whole);
  ASSERT_EQ(lacking.size(), 1u);
  EXPECT_EQ(lacking[0].right, kSide);
  EXPECT_EQ(lacking[0].bottom, kSide);
  EXPECT_EQ(history.missing(-1, {}, whole).size(), 1u) << "a buffer that never showed a frame";
  EXPECT_EQ(history.missing(2, {}, whole).size(), 1u) << "the frame after 2 is still known";
}

}  // namespace
