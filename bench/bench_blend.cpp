// Whole-frame kernels at the program's usual canvas sizes. The table at the
// end of the run shows each as a multiple of BM_MemcpyFrame at the same size.
#include "nerxpix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct Frames {
  int32_t w, h;
  std::vector<uint32_t> frame, out;
  std::vector<uint8_t> desktop, bitmap;
  explicit Frames(const benchmark::State& state)
      : w(static_cast<int32_t>(state.range(0))),
        h(static_cast<int32_t>(state.range(1))),
        frame(size_t(w) * h),
        out(size_t(w) * h),
        desktop(size_t(w) * h * 3),
        bitmap(size_t(w) * h * 3) {
    uint32_t s = 1;
    for (uint32_t& p : frame) p = (s = s * 1664525u + 1013904223u) >> 8;
    for (uint8_t& b : desktop) b = static_cast<uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
  }
  const uint8_t* DesktopLastRow() const { return desktop.data() + size_t(h - 1) * w * 3; }
  void Done(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
  }
};

// The program's arguments: factor 720..820, taps one row up and down.
constexpr int32_t kFactor = 800;

void BM_BlendPixelRGB32(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    BlendPixelRGB32(f.frame.data(), f.w, f.h, kFactor, -4 * f.w, 4 * f.w);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

void BM_BlendPixel32Filter(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    BlendPixel32Filter(f.frame.data(), f.out.data(), f.w, f.h, kFactor, -4 * f.w, 4 * f.w, 2, 0x00FF00FFu);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

void BM_BlendPixelDeskRGB32Mask(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    BlendPixelDeskRGB32Mask(f.frame.data(), f.DesktopLastRow(), f.out.data(), f.w, f.h, kFactor, 128, -4 * f.w,
                            4 * f.w, 0, 0);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

void BM_MultDesktopIntensity(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    // 256 keeps the bytes, so every pass sees the same data.
    MultDesktopIntensity(f.desktop.data(), static_cast<int32_t>(f.desktop.size()), 256);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

void BM_CopyRGBtoBMP(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    CopyRGBtoBMP(f.frame.data(), f.bitmap.data(), f.w, f.w, f.h, 1, 0x00F0F0F0u, 32);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

#define NERX_FRAME_SIZES(b) \
  BENCHMARK(b)->Args({1024, 768})->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond)

NERX_FRAME_SIZES(BM_BlendPixelRGB32);
NERX_FRAME_SIZES(BM_BlendPixel32Filter);
NERX_FRAME_SIZES(BM_BlendPixelDeskRGB32Mask);
NERX_FRAME_SIZES(BM_MultDesktopIntensity);
NERX_FRAME_SIZES(BM_CopyRGBtoBMP);

}  // namespace
