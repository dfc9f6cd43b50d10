// Whole-frame kernels at the program's usual canvas sizes. The table at the
// end of the run shows each as a multiple of BM_MemcpyFrame at the same size.
#include "blend_scalar.h"
#include "nerxpix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Holds one run's buffers, built before the timed loop starts. w and h are declared first, so they
// are set before the vector sizes are computed from them. At 1024x768 that is 786,432 pixels per
// 32-bit buffer and 2,359,296 bytes per 24-bit one.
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
    // One generator state runs on from frame into desktop without any outside seed, so a given
    // size gets the same data in every run.
    uint32_t s = 1;
    // s keeps all 32 bits; only the pixel is shifted. That leaves its fourth byte 0, as the
    // 0x00RRGGBB layout wants.
    for (uint32_t& p : frame) p = (s = s * 1664525u + 1013904223u) >> 8;
    for (uint8_t& b : desktop) b = static_cast<uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
  }
  // The desktop kernel starts at the last row in memory and steps backwards. At 1024x768 the
  // offset is 767 * 1024 * 3 = 2,356,224, which leaves exactly one row of 3,072 bytes.
  const uint8_t* DesktopLastRow() const { return desktop.data() + size_t(h - 1) * w * 3; }
  void Done(benchmark::State& state) const {
    // Counts four bytes per pixel even for the 24-bit kernels, as BM_MemcpyFrame does, so the
    // rates compare per frame. The 64-bit cast comes first because 1,000 frames of 1920x1080
    // already exceed 32 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
  }
};

// The program's arguments: factor 720..820 (815 here), taps one row up and down.
constexpr int32_t kFactor = 815;

// Each kernel twice: through its export (the AVX2 form where the CPU has it)
// and as the in-order scalar reference, named ...Scalar, for the speed-up.
template <bool kScalar>
void BlendRGB32(benchmark::State& state) {
  // The frame is not refilled between passes, so each one blurs the last one's result. A uniform
  // 200 becomes 5 * 200 * 815 / 4096, truncated to 198.
  Frames f(state);
  for (auto _ : state) {
    // The choice is made at compile time, so no branch on kScalar is timed. The taps are byte
    // offsets: at width 1920 they are -7680 and 7680.
    if constexpr (kScalar)
      nerxpix::BlendPixelRGB32Scalar(f.frame.data(), f.w, f.h, kFactor, -4 * f.w, 4 * f.w);
    else
      BlendPixelRGB32(f.frame.data(), f.w, f.h, kFactor, -4 * f.w, 4 * f.w);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

template <bool kScalar, int32_t kMode>
void BlendFilter(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    // In mode 1 the mask keeps red and blue, so 0x00123456 gives 0x00120056; in mode 2 it inverts
    // them, giving 0x00ED34A9.
    if constexpr (kScalar)
      nerxpix::BlendPixel32FilterScalar(f.frame.data(), f.out.data(), f.w, f.h, kFactor, -4 * f.w, 4 * f.w, kMode,
                                        0x00FF00FFu);
    else
      BlendPixel32Filter(f.frame.data(), f.out.data(), f.w, f.h, kFactor, -4 * f.w, 4 * f.w, kMode, 0x00FF00FFu);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

template <bool kScalar>
void BlendDesk(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    // A frame weight of 128 halves the frame's share: 200 * 128 >> 8 = 100. Mode 0 takes the pixel
    // unmasked, so the final 0 has no effect.
    if constexpr (kScalar)
      nerxpix::BlendPixelDeskRGB32MaskScalar(f.frame.data(), f.DesktopLastRow(), f.out.data(), f.w, f.h, kFactor,
                                             128, -4 * f.w, 4 * f.w, 0, 0);
    else
      BlendPixelDeskRGB32Mask(f.frame.data(), f.DesktopLastRow(), f.out.data(), f.w, f.h, kFactor, 128, -4 * f.w,
                              4 * f.w, 0, 0);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

template <bool kScalar>
void MultDesktop(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    // 256 keeps the bytes, so every pass sees the same data.
    if constexpr (kScalar)
      nerxpix::MultDesktopIntensityScalar(f.desktop.data(), static_cast<int32_t>(f.desktop.size()), 256);
    else
      MultDesktopIntensity(f.desktop.data(), static_cast<int32_t>(f.desktop.size()), 256);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

template <bool kScalar>
void CopyBmp(benchmark::State& state) {
  Frames f(state);
  for (auto _ : state) {
    // The mask clears the low four bits of each channel: 0x00123456 becomes 0x00103050. f.w is
    // passed as both width and pitch because rows have no padding.
    if constexpr (kScalar)
      nerxpix::CopyRGBtoBMPScalar(f.frame.data(), f.bitmap.data(), f.w, f.w, f.h, 1, 0x00F0F0F0u, 32);
    else
      CopyRGBtoBMP(f.frame.data(), f.bitmap.data(), f.w, f.w, f.h, 1, 0x00F0F0F0u, 32);
    benchmark::ClobberMemory();
  }
  f.Done(state);
}

// The result table pairs benchmarks by function name, so each reference must be its kernel's name
// plus "Scalar"; otherwise the speed-up column shows a dash.
void BM_BlendPixelRGB32(benchmark::State& state) { BlendRGB32<false>(state); }
void BM_BlendPixelRGB32Scalar(benchmark::State& state) { BlendRGB32<true>(state); }
void BM_BlendPixel32Filter(benchmark::State& state) { BlendFilter<false, 2>(state); }
void BM_BlendPixel32FilterScalar(benchmark::State& state) { BlendFilter<true, 2>(state); }
void BM_BlendPixel32FilterAnd(benchmark::State& state) { BlendFilter<false, 1>(state); }
void BM_BlendPixel32FilterAndScalar(benchmark::State& state) { BlendFilter<true, 1>(state); }
void BM_BlendPixelDeskRGB32Mask(benchmark::State& state) { BlendDesk<false>(state); }
void BM_BlendPixelDeskRGB32MaskScalar(benchmark::State& state) { BlendDesk<true>(state); }
void BM_MultDesktopIntensity(benchmark::State& state) { MultDesktop<false>(state); }
void BM_MultDesktopIntensityScalar(benchmark::State& state) { MultDesktop<true>(state); }
void BM_CopyRGBtoBMP(benchmark::State& state) { CopyBmp<false>(state); }
void BM_CopyRGBtoBMPScalar(benchmark::State& state) { CopyBmp<true>(state); }

// Each size here must also be registered for BM_MemcpyFrame, since the table looks up the memcpy
// time by identical arguments.
#define NERX_FRAME_SIZES(b) \
  BENCHMARK(b)->Args({1024, 768})->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMillisecond)

NERX_FRAME_SIZES(BM_BlendPixelRGB32);
NERX_FRAME_SIZES(BM_BlendPixelRGB32Scalar);
NERX_FRAME_SIZES(BM_BlendPixel32Filter);
NERX_FRAME_SIZES(BM_BlendPixel32FilterScalar);
NERX_FRAME_SIZES(BM_BlendPixel32FilterAnd);
NERX_FRAME_SIZES(BM_BlendPixel32FilterAndScalar);
NERX_FRAME_SIZES(BM_BlendPixelDeskRGB32Mask);
NERX_FRAME_SIZES(BM_BlendPixelDeskRGB32MaskScalar);
NERX_FRAME_SIZES(BM_MultDesktopIntensity);
NERX_FRAME_SIZES(BM_MultDesktopIntensityScalar);
NERX_FRAME_SIZES(BM_CopyRGBtoBMP);
NERX_FRAME_SIZES(BM_CopyRGBtoBMPScalar);

}  // namespace
