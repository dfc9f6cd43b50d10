// The per-frame library work of the saver at its heaviest settings: the
// particle kernel with 99,999 particles, 9 attractors and stereo on a
// 1920x1080 frame, one whole frame of kernel, blend and conversion, and the
// colour table (a forced build, and the call the program makes every frame
// while the band key does not change). Compare with BM_MemcpyFrame/1920/1080
// of the same run.
#include "blend_scalar.h"
#include "cloud.h"
#include "internal.h"
#include "nerxpix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The export (the AVX2 form where the CPU has it) and, named ...Scalar, the
// in-order reference.
template <bool kScalar>
void Veltrane(benchmark::State& state) {
  Cloud cloud(99999);
  for (auto _ : state) {
    // Every frame starts from the same cloud, so each iteration does the same work.
    state.PauseTiming();
    cloud.particles = cloud.start;
    state.ResumeTiming();
    cloud.Step<kScalar>();
    benchmark::DoNotOptimize(cloud.frame.data());
    benchmark::ClobberMemory();
  }
  state.counters["records"] = static_cast<double>(nerxpix::PlotListCursor);
  // Seconds per particle, printed with its SI prefix (for example "22.2ns").
  state.counters["per_particle"] = benchmark::Counter(
      static_cast<double>(cloud.count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cloud.count);
}
void BM_SetBrightVeltrane(benchmark::State& state) { Veltrane<false>(state); }
void BM_SetBrightVeltraneScalar(benchmark::State& state) { Veltrane<true>(state); }
BENCHMARK(BM_SetBrightVeltrane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetBrightVeltraneScalar)->Unit(benchmark::kMillisecond);

// One whole frame as the program composes it without filter or desktop while
// recording: the particle kernel (50,000 particles), the trail blend and the
// 24-bit conversion of the frame.
template <bool kScalar>
void WholeFrame(benchmark::State& state) {
  Cloud cloud(50000);
  std::vector<uint8_t> bitmap(static_cast<size_t>(Cloud::kWidth) * Cloud::kHeight * 3);
  const int32_t w = Cloud::kWidth, h = Cloud::kHeight;
  for (auto _ : state) {
    state.PauseTiming();
    cloud.particles = cloud.start;
    state.ResumeTiming();
    cloud.Step<kScalar>();
    if constexpr (kScalar) {
      nerxpix::BlendPixelRGB32Scalar(cloud.frame.data(), w, h, 815, -4 * w, 4 * w);
      nerxpix::CopyRGBtoBMPScalar(cloud.frame.data(), bitmap.data(), w, w, h, 0, 0, 32);
    } else {
      BlendPixelRGB32(cloud.frame.data(), w, h, 815, -4 * w, 4 * w);
      CopyRGBtoBMP(cloud.frame.data(), bitmap.data(), w, w, h, 0, 0, 32);
    }
    benchmark::DoNotOptimize(bitmap.data());
    benchmark::ClobberMemory();
  }
}
void BM_WholeFrame(benchmark::State& state) { WholeFrame<false>(state); }
void BM_WholeFrameScalar(benchmark::State& state) { WholeFrame<true>(state); }
// The frame size as arguments, so the table sets it beside BM_MemcpyFrame.
BENCHMARK(BM_WholeFrame)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrameScalar)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_CalcHueConeBrightnessForced(benchmark::State& state) {
  const std::vector<uint32_t> hues = HueWheel();
  std::vector<uint32_t> palette(65536);
  float key = 0.0f;
  for (auto _ : state) {
    CalcHueConeBrightness(hues.data(), palette.data(), 1, 60, 30, 150, 30, 1.0f, 1.0f, key);
    key += 1.0f;
    benchmark::DoNotOptimize(palette.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcHueConeBrightnessForced)->Unit(benchmark::kMicrosecond);

// The every-frame call while the band key stays the same: the gate returns.
void BM_CalcHueConeBrightnessGated(benchmark::State& state) {
  const std::vector<uint32_t> hues = HueWheel();
  std::vector<uint32_t> palette(65536);
  CalcHueConeBrightness(hues.data(), palette.data(), 1, 60, 30, 150, 30, 1.0f, 1.0f, 7.5f);
  for (auto _ : state) {
    CalcHueConeBrightness(hues.data(), palette.data(), 0, 60, 30, 150, 30, 1.0f, 1.0f, 7.5f);
    benchmark::DoNotOptimize(palette.data());
  }
}
BENCHMARK(BM_CalcHueConeBrightnessGated)->Unit(benchmark::kNanosecond);

}  // namespace
