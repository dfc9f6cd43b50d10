// The yardstick every kernel is measured against: a plain copy of one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

static void BM_MemcpyFrame(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
  // Both buffers are filled here, so first-touch page faults stay out of the timed copies.
  std::vector<uint32_t> src(n, 0x00405060u), dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n * 4));
}
// A benchmark gets a memcpy ratio only if its frame size is in this list.
BENCHMARK(BM_MemcpyFrame)->Args({1024, 768})->Args({1280, 1024})->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
