// Text composition's blend against the formula it implements, for every
// destination channel, source channel and coverage, in every channel.
#include <gtest/gtest.h>

#include <cstdint>

#include "Blend.h"

namespace {

// One channel as defined: (s * a + d * (255 - a) + 127) / 255.
std::uint32_t referenceBlend(std::uint32_t dst, std::uint32_t src, unsigned a) {
  auto channel = [&](int shift) {
    const unsigned d = (dst >> shift) & 0xFFu, s = (src >> shift) & 0xFFu;
    return ((s * a + d * (255 - a) + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

TEST(Blend, EqualsTheDivisionForAllInputsInEachChannel) {
  long mismatches = 0;
  std::uint32_t firstDst = 0, firstSrc = 0, firstA = 0;
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned d = 0; d < 256; ++d) {
      for (unsigned s = 0; s < 256; ++s) {
        // Each channel takes every (d, s) pair once, next to other values
        // in its neighbours, and the unused top byte is set in both inputs.
        const std::uint32_t dst = 0xAB000000u | (d << 16) | ((255 - s) << 8) | (d ^ s);
        const std::uint32_t src = 0x5C000000u | (s << 16) | (d << 8) | ((s + 7 * d) & 0xFFu);
        const std::uint32_t dst2 = 0xFF000000u | ((d ^ 0x5Au) << 16) | (s << 8) | d;
        const std::uint32_t src2 = 0x01000000u | (d << 16) | (d << 8) | s;
        if (gdi::blendPixel(dst, src, a) != referenceBlend(dst, src, a) ||
            gdi::blendPixel(dst2, src2, a) != referenceBlend(dst2, src2, a)) {
          if (mismatches++ == 0) firstDst = dst, firstSrc = src, firstA = a;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << std::hex << "first at dst " << firstDst << " src " << firstSrc << " coverage "
                           << std::dec << firstA;
}

}  // namespace
