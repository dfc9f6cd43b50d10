// The colour-cone preview: one redraw of the disc with the brightness band on
// (the hue table, the band, the library's cone build and about 9,500 pixels
// of the 110-pixel preview), against laying the disc out, which is done once
// per process and is kept out of the redraw.
#include <benchmark/benchmark.h>

#include "config/hue_disc.h"
#include "engine/colors.h"

namespace {

void BM_DrawHueCone(benchmark::State& state) {
  const auto size = static_cast<int32_t>(state.range(0));
  nerx::ResetHueDiscGeometry();
  (void)nerx::ProcessHueDiscGeometry(size, size);  // geometry outside the timing
  nerx::G_sngHwbLevel = 0.8f;
  nerx::G_sngHwbSpan = 102.4f;
  nerx::G_sngHwbSpeed = 1.0f;
  nerx::HueDiscImage image;
  const nerx::ConeValues cone{100, 30, 120, 30};
  for (auto _ : state) {
    nerx::DrawHueDisc(cone, size, size, 0x00C0C0C0u, image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
  nerx::G_sngHwbLevel = 0.0f;
  nerx::G_sngHwbSpan = 0.0f;
  nerx::ResetHueDiscGeometry();
}
BENCHMARK(BM_DrawHueCone)->Arg(110)->Arg(165)->Unit(benchmark::kMillisecond);

void BM_HueDiscGeometry(benchmark::State& state) {
  const auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    auto g = nerx::ComputeHueDiscGeometry(size, size);
    benchmark::DoNotOptimize(g.points.data());
  }
}
BENCHMARK(BM_HueDiscGeometry)->Arg(110)->Arg(165)->Unit(benchmark::kMillisecond);

}  // namespace
