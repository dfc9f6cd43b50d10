// The per-frame library work of the saver at its heaviest settings: the
// particle kernel with 99,999 particles, 9 attractors and stereo on a
// 1920x1080 frame, and the colour table (a forced build, and the call the
// program makes every frame while the band key does not change). Compare with
// BM_MemcpyFrame/1920/1080 of the same run.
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

void BM_SetBrightVeltrane(benchmark::State& state) {
  constexpr int32_t kWidth = 1920, kHeight = 1080;
  constexpr int32_t kParticles = 99999, kAttractors = 9;
  const std::vector<uint32_t> hues = HueWheel();
  std::vector<uint32_t> palette(65536);
  CalcHueConeBrightness(hues.data(), palette.data(), 1, 60, 30, 100, 30, 0.0f, 0.0f, 0.0f);

  SetupRandom rnd;
  std::vector<float> attractors;
  for (int a = 0; a < kAttractors; ++a)
    attractors.insert(attractors.end(), {rnd.Next(), rnd.Next(), 3.0f + rnd.Next(), 0.0004f});
  attractors.push_back(0.0f);
  std::vector<float> start;
  for (int n = 0; n < kParticles; ++n)
    start.insert(start.end(), {rnd.Next(), rnd.Next(), 3.0f + rnd.Next(), 0.002f * rnd.Next(),
                               0.002f * rnd.Next(), 0.002f * rnd.Next(), 0.0f, 0.0f});
  start.resize(start.size() + 8);
  std::vector<float> particles = start;
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0);

  for (auto _ : state) {
    // Every frame starts from the same cloud, so each iteration does the same work.
    state.PauseTiming();
    particles = start;
    state.ResumeTiming();
    SetBrightVeltrane(kWidth / 2, kHeight / 2, kWidth - 1, kWidth, kHeight - 2, frame.data(), palette.data(),
                      kAttractors, attractors.data(), kParticles, particles.data(), 100, 3600, 2000, 0, 1, 1,
                      1000.0f, 20, 1, 120, 0.01f);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.counters["records"] = static_cast<double>(nerxpix::PlotListCursor);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}
BENCHMARK(BM_SetBrightVeltrane)->Unit(benchmark::kMillisecond);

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
