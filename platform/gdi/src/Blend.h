// Composition of a text colour onto a pixel through 8-bit coverage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi {

// Source-over of 0x00RRGGBB pixels with coverage a (0: dst, 255: src), each
// channel (s * a + d * (255 - a) + 127) / 255; the result's top byte is the
// source's (the ink of the memory it goes to). Red and blue share one 32-bit
// multiply: each lane's sum stays below 2^16, so no lane carries into the
// other. The division by 255 is (v + 1 + (v >> 8)) >> 8, which equals it for
// every v below 65535; the sums here stay below 65153.
inline std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t src, unsigned a) {
  const unsigned na = 255 - a;
  std::uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * na + 0x7F007Fu;
  std::uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * na + 0x7Fu;
  rb = ((rb + 0x10001u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  g = (g + 1 + (g >> 8)) >> 8;
  return rb | (g << 8) | (src & 0xFF000000u);
}

// Composes n pixels of one row through their coverage: 0 leaves the pixel
// as it is, 255 stores src, anything else is blendPixel. Four pixels at a
// time where SSE2 is available, with the same arithmetic in 16-bit lanes
// (every intermediate fits 16 bits for the same reason as above).
inline void blendSpan(std::uint32_t* dst, const std::uint8_t* coverage, std::size_t n, std::uint32_t src) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c127 = _mm_set1_epi16(127);
  const __m128i colour = _mm_set1_epi32(int(0x00FFFFFFu));
  const __m128i s4 = _mm_set1_epi32(int(src));
  const __m128i ink = _mm_set1_epi32(int(src & 0xFF000000u));
  const __m128i s16 = _mm_unpacklo_epi8(s4, zero);
  auto half = [&](__m128i d16, __m128i a16) {
    const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a16),
                                                  _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a16))),
                                    c127);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, ones), _mm_srli_epi16(v, 8)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    std::uint32_t a4;
    std::memcpy(&a4, coverage + i, 4);
    if (a4 == 0) continue;
    if (a4 == 0xFFFFFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s4);
      continue;
    }
    // Each pixel's coverage in all four of its bytes.
    __m128i a = _mm_cvtsi32_si128(int(a4));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    const __m128i blended = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colour), ink);
    const __m128i none = _mm_cmpeq_epi32(a, zero);
    const __m128i full = _mm_cmpeq_epi32(a, _mm_cmpeq_epi32(zero, zero));
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(none, d), _mm_and_si128(full, s4)),
                                     _mm_andnot_si128(_mm_or_si128(none, full), blended));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < n; ++i) {
    const unsigned a = coverage[i];
    if (a == 0) continue;
    dst[i] = a == 255 ? src : blendPixel(dst[i], src, a);
  }
}

}  // namespace gdi
