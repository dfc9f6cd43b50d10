// The per-frame library work of the saver at its heaviest settings: the
// particle kernel with 99,999 particles, 9 attractors and stereo on a
// 1920x1080 frame, one whole frame of kernel, blend and conversion, and the
// colour table (a forced build, and the call the program makes every frame
// while the band key does not change). Compare with BM_MemcpyFrame/1920/1080
// of the same run.
#include "blend_scalar.h"
#include "internal.h"
#include "nerxpix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Deterministic set-up values in [-1, 1), independent of the library's table.
struct SetupRandom {
  uint32_t state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

std::vector<uint32_t> HueWheel() {
  std::vector<uint32_t> hues(1024);
  for (uint32_t h = 0; h < 1024; ++h) {
    const uint32_t r = h < 512 ? 255 - h / 2 : (h - 512) / 2;
    const uint32_t g = (h * 3) & 255;
    const uint32_t b = 255 - r;
    hues[h] = r << 16 | g << 8 | b;
  }
  return hues;
}

// A cloud of particles around nine attractors in front of the eye, with the
// palette, frame and argument values of the saver at 1920x1080.
struct Cloud {
  static constexpr int32_t kWidth = 1920, kHeight = 1080, kAttractors = 9;
  int32_t count;
  std::vector<uint32_t> palette = std::vector<uint32_t>(65536);
  std::vector<float> attractors, start, particles;
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0);

  explicit Cloud(int32_t n) : count(n) {
    const std::vector<uint32_t> hues = HueWheel();
    CalcHueConeBrightness(hues.data(), palette.data(), 1, 60, 30, 100, 30, 0.0f, 0.0f, 0.0f);
    SetupRandom rnd;
    for (int a = 0; a < kAttractors; ++a)
      attractors.insert(attractors.end(), {rnd.Next(), rnd.Next(), 3.0f + rnd.Next(), 0.0004f});
    attractors.push_back(0.0f);
    for (int i = 0; i < count; ++i)
      start.insert(start.end(), {rnd.Next(), rnd.Next(), 3.0f + rnd.Next(), 0.002f * rnd.Next(),
                                 0.002f * rnd.Next(), 0.002f * rnd.Next(), 0.0f, 0.0f});
    start.resize(start.size() + 8);
    particles = start;
  }

  template <bool kScalar>
  void Step() {
    auto kernel = kScalar ? nerxpix::SetBrightVeltraneScalar : SetBrightVeltrane;
    kernel(kWidth / 2, kHeight / 2, kWidth - 1, kWidth, kHeight - 2, frame.data(), palette.data(), kAttractors,
           attractors.data(), count, particles.data(), 100, 3600, 2000, 0, 1, 1, 1000.0f, 20, 1, 120, 0.01f);
  }
};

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
