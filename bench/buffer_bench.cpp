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

// Each iteration takes a fresh buffer from a new pool and hands it to use.
template <typename Use>
void freshBuffers(benchmark::State& state, Use use) {
  for (auto _ : state) {
    gdi::StoragePool pool;
    gdi::PixelBuffer buffer = pool.take(kPixels);
    if (!buffer) {
      state.SkipWithError("out of memory");
      break;
    }
    use(buffer.get());
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * sizeof(std::uint32_t)));
}

void BM_FirstTouch(benchmark::State& state) {
  freshBuffers(state, [](std::uint32_t* p) {
    for (std::size_t i = 0; i < kPixels; i += 4096 / sizeof(std::uint32_t)) p[i] = std::uint32_t(i);
  });
}

void BM_Fill(benchmark::State& state) {
  freshBuffers(state, [](std::uint32_t* p) { std::fill_n(p, kPixels, 0x00FFFFFFu); });
}

}  // namespace

BENCHMARK(BM_FirstTouch)->Name("fresh_33MB/first_touch")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Fill)->Name("fresh_33MB/fill")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
