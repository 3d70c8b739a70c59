// The cost of a fresh large pixel buffer from the storage pool: mapping it,
// the first touch of its pages, and giving it back. A 3840x2160 frame, about
// 33 MB; each iteration uses a new pool, so nothing is recycled.
//
//   first_touch   one store per 4 KiB page: the page faults alone
//   fill          every pixel written, as a fresh bitmap's first clear does
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "StoragePool.h"

namespace {

constexpr std::size_t kPixels = std::size_t{3840} * 2160;

void BM_FirstTouch(benchmark::State& state) {
  for (auto _ : state) {
    gdi::StoragePool pool;
    gdi::PixelBuffer buffer = pool.take(kPixels);
    if (!buffer) {
      state.SkipWithError("out of memory");
      break;
    }
    for (std::size_t i = 0; i < kPixels; i += 4096 / sizeof(std::uint32_t)) buffer[i] = std::uint32_t(i);
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * sizeof(std::uint32_t)));
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    gdi::StoragePool pool;
    gdi::PixelBuffer buffer = pool.take(kPixels);
    if (!buffer) {
      state.SkipWithError("out of memory");
      break;
    }
    std::fill_n(buffer.get(), kPixels, 0x00FFFFFFu);
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * sizeof(std::uint32_t)));
}

}  // namespace

BENCHMARK(BM_FirstTouch)->Name("fresh_33MB/first_touch")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Fill)->Name("fresh_33MB/fill")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
