// Differential drawing programs, through the public drawing calls only.
//
// A program is decoded from a source of numbers (a seeded generator in the
// suite, a fuzzer's bytes in the fuzz target): a few frames of lines of
// every pen width with near and far ends, rectangles, fills, pattern
// transfers, text, clip rectangles, device clips, mapping modes, single
// pixels and block transfers at tile and sub-tile offsets, onto two memory
// bitmaps and two window surfaces, some frames drawn on bound rows. Each
// frame repeats the ops of the last, some shifted, so that the second frame
// finds tiles the first left.
//
// It runs twice side by side: once with every shortcut (drawing that waits
// on memory bitmaps, transfers that leave out tiles by their history, fills
// left out of bound rows known to hold their colour), once with none (see
// GdiSetDeferredDrawing and GdiSetSurfaceShortcuts). After every frame the
// surfaces must hold the same pixels, and each surface must report a change
// wherever its pixels changed; at the end the memory bitmaps must hold the
// same pixels too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace differential {

// Where a program's numbers come from.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint32_t next() = 0;
  int below(int n) { return n <= 0 ? 0 : int(next() % std::uint32_t(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
};

class SeededSource final : public Source {
 public:
  explicit SeededSource(std::uint64_t seed) : random_(seed) {}
  std::uint32_t next() override { return std::uint32_t(random_()); }

 private:
  std::mt19937_64 random_;
};

// A fuzzer's bytes, four at a time; zeros once they run out.
class ByteSource final : public Source {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t next() override {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | (at_ < size_ ? data_[at_++] : 0u);
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Outcome {
  bool same = true;
  // What differed first, and the program as decoded.
  std::string report;
};

Outcome run(Source& source);

}  // namespace differential
