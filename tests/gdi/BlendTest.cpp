// Text composition's blend against the formula it implements, for every
// destination channel, source channel and coverage, in every channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "Blend.h"

namespace {

// One channel as defined: (s * a + d * (255 - a) + 127) / 255; the top
// byte is the source's, the ink of the memory the pixel goes to.
std::uint32_t referenceBlend(std::uint32_t dst, std::uint32_t src, unsigned a) {
  auto channel = [&](int shift) {
    const unsigned d = (dst >> shift) & 0xFFu, s = (src >> shift) & 0xFFu;
    return ((s * a + d * (255 - a) + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0) | (src & 0xFF000000u);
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

// A row composed at once against the same formula per pixel: coverage 0
// keeps the pixel (its unused top byte too), 255 stores the colour. Every
// coverage occurs at every position of a group of four, over every
// destination and source channel value, with rows of every length and
// alignment up to a few groups.
TEST(Blend, RowsEqualThePixelFormulaForAllInputs) {
  constexpr std::size_t kRow = 256 + 7;
  std::uint8_t coverage[kRow];
  std::uint32_t dst[kRow], expected[kRow];
  long mismatches = 0;
  std::size_t firstAt = 0;
  std::uint32_t firstSrc = 0;
  for (unsigned s = 0; s < 256; ++s) {
    // Every other colour carries opaque ink, as for bound memory.
    const std::uint32_t src = (s % 2 ? 0xFF000000u : 0u) | (s << 16) | (((s * 37) & 0xFFu) << 8) | (255 - s);
    for (unsigned d = 0; d < 256; ++d) {
      for (std::size_t i = 0; i < kRow; ++i) {
        // Coverage runs through 0..255 shifted by d, so each value meets
        // each lane of a group; the destination varies per pixel around d.
        coverage[i] = std::uint8_t(i + d);
        dst[i] = (std::uint32_t(i) << 24) | (d << 16) | (((d + i) & 0xFFu) << 8) | (d ^ (i & 0xFFu));
        const unsigned a = coverage[i];
        expected[i] = a == 0 ? dst[i] : a == 255 ? src : referenceBlend(dst[i], src, a);
      }
      const std::size_t start = d % 4, length = kRow - start - (s % 4);
      gdi::blendSpan(dst + start, coverage + start, length, src);
      for (std::size_t i = 0; i < kRow; ++i) {
        const bool inSpan = i >= start && i < start + length;
        const std::uint32_t original = (std::uint32_t(i) << 24) | (d << 16) | (((d + i) & 0xFFu) << 8) | (d ^ (i & 0xFFu));
        if (dst[i] != (inSpan ? expected[i] : original)) {
          if (mismatches++ == 0) firstAt = i, firstSrc = src;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "first at position " << firstAt << " with colour " << std::hex << firstSrc;

  // Runs of no and of full coverage, as glyph masks have them, mixed with
  // partial coverage, so that whole groups of four are untouched or solid.
  std::mt19937 random(255);
  for (int round = 0; round < 2000; ++round) {
    std::uint32_t row[64], want[64];
    std::uint8_t cov[64];
    const std::uint32_t src = random() & 0x00FFFFFFu;
    for (std::size_t i = 0; i < 64;) {
      const unsigned kind = random() % 3, run = 1 + random() % 9;
      for (unsigned k = 0; k < run && i < 64; ++k, ++i) {
        cov[i] = std::uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : random() % 256);
        row[i] = std::uint32_t(random());
        want[i] = cov[i] == 0 ? row[i] : cov[i] == 255 ? src : referenceBlend(row[i], src, cov[i]);
      }
    }
    gdi::blendSpan(row, cov, 64, src);
    for (std::size_t i = 0; i < 64; ++i) ASSERT_EQ(row[i], want[i]) << "round " << round << " pixel " << i;
  }

  // Short rows, all lengths up to two groups, at every alignment.
  for (std::size_t length = 0; length <= 8; ++length) {
    for (std::size_t start = 0; start < 4; ++start) {
      std::uint32_t row[16];
      std::uint8_t cov[16];
      for (std::size_t i = 0; i < 16; ++i) row[i] = 0x00808080u, cov[i] = std::uint8_t(i * 40 + 1);
      gdi::blendSpan(row + start, cov + start, length, 0x00FF0000u);
      for (std::size_t i = 0; i < 16; ++i) {
        const bool inSpan = i >= start && i < start + length;
        EXPECT_EQ(row[i], inSpan ? referenceBlend(0x00808080u, 0x00FF0000u, cov[i]) : 0x00808080u)
            << "length " << length << " start " << start << " pixel " << i;
      }
    }
  }
}

}  // namespace
