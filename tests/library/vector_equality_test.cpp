// The AVX2 forms of the kernels against their in-order scalar forms: the same
// bytes for random frames of awkward sizes, every mode, unusual factors and
// taps, buffers that overlap; and the exports (which choose at run time)
// against the scalar forms too.
#include "blend_scalar.h"
#include "internal.h"
#include "nerxpix.h"
#include "vector_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

std::vector<uint32_t> RandomPixels(size_t n, uint32_t seed) {
  std::vector<uint32_t> v(n);
  for (uint32_t& p : v) p = Next(seed);
  return v;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(Next(seed) >> 24);
  return v;
}

// A kernel run on one buffer set; every form gets its own copy of the inputs
// and the results are compared as whole buffers.
using Run = std::function<void(std::vector<uint32_t>& frame, std::vector<uint32_t>& out)>;

struct Forms {
  Run scalar, avx2, exported;
};

void ExpectSame(const Forms& forms, const std::vector<uint32_t>& frame, const std::vector<uint32_t>& out,
                const std::string& what) {
  std::vector<uint32_t> wantFrame = frame, wantOut = out;
  forms.scalar(wantFrame, wantOut);
  {
    std::vector<uint32_t> f = frame, o = out;
    forms.exported(f, o);
    EXPECT_EQ(f, wantFrame) << "export, frame: " << what;
    EXPECT_EQ(o, wantOut) << "export, out: " << what;
  }
  if (nerxpix::CpuHasAvx2()) {
    std::vector<uint32_t> f = frame, o = out;
    forms.avx2(f, o);
    EXPECT_EQ(f, wantFrame) << "avx2, frame: " << what;
    EXPECT_EQ(o, wantOut) << "avx2, out: " << what;
  }
}

struct Size {
  int w, h;
};

// Widths around the narrowest frame the wavefront takes (33: its leading
// triangle, one chunk of 8 columns and the edge) and one chunk more, around
// the first chunk whose copies the band writes itself rather than its end
// (73 and 81, the copies trailing the blur by 48 columns), heights around its
// bands of 8 rows (a last band with every row copied, one row short of that,
// or a few rows), and the degenerate frames.
constexpr Size kSizes[] = {{1, 1},   {2, 9},   {9, 2},   {3, 3},   {16, 5},  {17, 3},  {17, 10}, {18, 11},
                           {24, 9},  {25, 18}, {31, 19}, {32, 10}, {33, 11}, {33, 12}, {34, 10}, {40, 26},
                           {41, 18}, {42, 19}, {49, 12}, {64, 7},  {73, 10}, {81, 12}, {97, 37}, {130, 65},
                           {257, 23}};
constexpr int32_t kFactors[] = {0, 720, 800, 819, 820, 822, 823, 1000, 4095, 4096, 5000, 0x12345, -1};

std::string Describe(Size s, int32_t factor, int extra = 0) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + " factor " + std::to_string(factor) + " #" +
         std::to_string(extra);
}

TEST(VectorEquality, BlendPixelRGB32OverSizesFactorsAndTaps) {
  uint32_t seed = 1;
  for (Size s : kSizes) {
    const int32_t row = 4 * s.w;
    // The program's taps in both orders, and taps the wavefront does not take
    // (they must still give the reference's bytes).
    const int32_t taps[][2] = {{-row, row}, {row, -row}, {-4, 4}, {-row - 4, row + 4}};
    for (int32_t factor : kFactors) {
      for (const auto& tap : taps) {
        const int32_t a = tap[0], b = tap[1];
        Forms forms{
            [&](auto& f, auto&) { nerxpix::BlendPixelRGB32Scalar(f.data(), s.w, s.h, factor, a, b); },
            [&](auto& f, auto&) { nerxpix::BlendPixelRGB32Avx2(f.data(), s.w, s.h, factor, a, b); },
            [&](auto& f, auto&) { BlendPixelRGB32(f.data(), s.w, s.h, factor, a, b); },
        };
        ExpectSame(forms, RandomPixels(size_t(s.w) * s.h, ++seed), {}, Describe(s, factor, a));
      }
    }
  }
}

TEST(VectorEquality, TrailsOnDarkFramesWithFewLitPixels) {
  // The program's frames are mostly black with bright points: long carries of
  // small values through the recursion.
  for (Size s : {Size{97, 37}, Size{1024, 20}}) {
    std::vector<uint32_t> frame(size_t(s.w) * s.h, 0);
    uint32_t seed = 99;
    for (int i = 0; i < 40; ++i) frame[Next(seed) % frame.size()] = 0x00FFFFFFu;
    for (int32_t factor : {720, 820}) {
      Forms forms{
          [&](auto& f, auto&) { for (int k = 0; k < 5; ++k) nerxpix::BlendPixelRGB32Scalar(f.data(), s.w, s.h, factor, -4 * s.w, 4 * s.w); },
          [&](auto& f, auto&) { for (int k = 0; k < 5; ++k) nerxpix::BlendPixelRGB32Avx2(f.data(), s.w, s.h, factor, -4 * s.w, 4 * s.w); },
          [&](auto& f, auto&) { for (int k = 0; k < 5; ++k) BlendPixelRGB32(f.data(), s.w, s.h, factor, -4 * s.w, 4 * s.w); },
      };
      ExpectSame(forms, frame, {}, Describe(s, factor));
    }
  }
}

TEST(VectorEquality, BlendPixel32FilterEveryMode) {
  uint32_t seed = 7;
  for (Size s : kSizes) {
    const int32_t row = 4 * s.w;
    for (int32_t factor : {720, 820, 823, 5000}) {
      for (int32_t mode : {0, 1, 2, 3, -1}) {
        const uint32_t mask = Next(seed);
        Forms forms{
            [&](auto& f, auto& o) {
              nerxpix::BlendPixel32FilterScalar(f.data(), o.data(), s.w, s.h, factor, -row, row, mode, mask);
            },
            [&](auto& f, auto& o) {
              nerxpix::BlendPixel32FilterAvx2(f.data(), o.data(), s.w, s.h, factor, -row, row, mode, mask);
            },
            [&](auto& f, auto& o) { BlendPixel32Filter(f.data(), o.data(), s.w, s.h, factor, -row, row, mode, mask); },
        };
        // out starts random so its untouched rows and columns are checked too.
        const size_t n = size_t(s.w) * s.h;
        const std::vector<uint32_t> frame = RandomPixels(n, ++seed), out = RandomPixels(n, ++seed);
        ExpectSame(forms, frame, out, Describe(s, factor, mode));
      }
    }
  }
}

TEST(VectorEquality, BlendPixelDeskRGB32MaskEveryModeAndWeight) {
  uint32_t seed = 11;
  for (Size s : kSizes) {
    const int32_t row = 4 * s.w;
    const size_t deskRows = s.h > 2 ? size_t(s.h - 2) : 1;
    const std::vector<uint8_t> desktop = RandomBytes(deskRows * s.w * 3, ++seed);
    const uint8_t* last = desktop.data() + (deskRows - 1) * s.w * 3;
    for (int32_t weight : {0, 128, 255, 300, -5, 70000}) {
      for (int32_t mode : {0, 1, 2, 3, 9}) {
        const uint32_t mask = Next(seed);
        const int32_t factor = weight == 300 ? 823 : 790;
        Forms forms{
            [&](auto& f, auto& o) {
              nerxpix::BlendPixelDeskRGB32MaskScalar(f.data(), last, o.data(), s.w, s.h, factor, weight, -row, row,
                                                     mode, mask);
            },
            [&](auto& f, auto& o) {
              nerxpix::BlendPixelDeskRGB32MaskAvx2(f.data(), last, o.data(), s.w, s.h, factor, weight, -row, row, mode,
                                                   mask);
            },
            [&](auto& f, auto& o) {
              BlendPixelDeskRGB32Mask(f.data(), last, o.data(), s.w, s.h, factor, weight, -row, row, mode, mask);
            },
        };
        const size_t n = size_t(s.w) * s.h;
        const std::vector<uint32_t> frame = RandomPixels(n, ++seed), out = RandomPixels(n, ++seed);
        ExpectSame(forms, frame, out, Describe(s, weight, mode));
      }
    }
  }
}

TEST(VectorEquality, OverlappingBuffersKeepTheReferenceOrder) {
  // out one row below the frame in the same buffer: every form must see the
  // copies it wrote itself, exactly as the in-order pass does.
  const Size s{65, 30};
  const size_t n = size_t(s.w) * s.h;
  const int32_t row = 4 * s.w;
  Forms filter{
      [&](auto& f, auto&) { nerxpix::BlendPixel32FilterScalar(f.data(), f.data() + s.w, s.w, s.h - 1, 800, -row, row, 2, 0x123456u); },
      [&](auto& f, auto&) { nerxpix::BlendPixel32FilterAvx2(f.data(), f.data() + s.w, s.w, s.h - 1, 800, -row, row, 2, 0x123456u); },
      [&](auto& f, auto&) { BlendPixel32Filter(f.data(), f.data() + s.w, s.w, s.h - 1, 800, -row, row, 2, 0x123456u); },
  };
  ExpectSame(filter, RandomPixels(n, 5), {}, "filter out inside frame");

  // The desktop image inside the frame buffer (rows 3.. of it, as bytes).
  Forms desk{
      [&](auto& f, auto&) {
        const uint8_t* last = reinterpret_cast<const uint8_t*>(f.data() + 3 * s.w) + (s.h - 3 - 1) * s.w * 3;
        nerxpix::BlendPixelDeskRGB32MaskScalar(f.data(), last, f.data() + 2, s.w, s.h - 6, 800, 100, -row, row, 0, 0);
      },
      [&](auto& f, auto&) {
        const uint8_t* last = reinterpret_cast<const uint8_t*>(f.data() + 3 * s.w) + (s.h - 3 - 1) * s.w * 3;
        nerxpix::BlendPixelDeskRGB32MaskAvx2(f.data(), last, f.data() + 2, s.w, s.h - 6, 800, 100, -row, row, 0, 0);
      },
      [&](auto& f, auto&) {
        const uint8_t* last = reinterpret_cast<const uint8_t*>(f.data() + 3 * s.w) + (s.h - 3 - 1) * s.w * 3;
        BlendPixelDeskRGB32Mask(f.data(), last, f.data() + 2, s.w, s.h - 6, 800, 100, -row, row, 0, 0);
      },
  };
  ExpectSame(desk, RandomPixels(n, 6), {}, "desktop and out inside frame");
}

TEST(VectorEquality, MultDesktopIntensityLengthsAndFactors) {
  uint32_t seed = 3;
  for (int32_t length : {0, 1, 31, 32, 33, 95, 1027}) {
    for (int32_t factor : {0, 1, 128, 255, 256, 300, 65536 + 128, -1}) {
      const std::vector<uint8_t> bytes = RandomBytes(size_t(length) + 8, ++seed);
      std::vector<uint8_t> want = bytes, got = bytes, direct = bytes;
      nerxpix::MultDesktopIntensityScalar(want.data(), length, factor);
      MultDesktopIntensity(got.data(), length, factor);
      EXPECT_EQ(got, want) << length << " " << factor;
      if (nerxpix::CpuHasAvx2()) {
        nerxpix::MultDesktopIntensityAvx2(direct.data(), length, factor);
        EXPECT_EQ(direct, want) << length << " " << factor;
      }
    }
  }
}

TEST(VectorEquality, CopyRGBtoBMPModesBitsPitchesAndOverlap) {
  using Copy = void (*)(const uint32_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t);
  const Copy forms[] = {nerxpix::CopyRGBtoBMPScalar, CopyRGBtoBMP, nerxpix::CpuHasAvx2() ? nerxpix::CopyRGBtoBMPAvx2 : nullptr};
  uint32_t seed = 21;
  for (Size s : {Size{1, 1}, Size{7, 3}, Size{8, 2}, Size{9, 5}, Size{17, 4}, Size{64, 3}, Size{101, 9}}) {
    for (int32_t extra : {0, 5}) {
      for (bool upwards : {false, true}) {
        const int32_t pitch = (s.w + extra) * (upwards ? -1 : 1);
        const std::vector<uint32_t> src = RandomPixels(size_t(s.w + extra) * s.h, ++seed);
        // With a negative pitch the first row is the last in memory.
        const uint32_t* first = upwards ? src.data() + size_t(s.w + extra) * (s.h - 1) : src.data();
        for (int32_t mode : {0, 1, 2, 3}) {
          for (int32_t bits : {32, 24}) {
            const uint32_t mask = Next(seed);
            std::vector<uint8_t> want = RandomBytes(size_t(s.w) * s.h * 3 + 4, ++seed);
            const std::vector<uint8_t> start = want;
            forms[0](first, want.data(), s.w, pitch, s.h, mode, mask, bits);
            for (int f = 1; f < 3; ++f) {
              if (!forms[f]) continue;
              std::vector<uint8_t> got = start;
              forms[f](first, got.data(), s.w, pitch, s.h, mode, mask, bits);
              EXPECT_EQ(got, want) << "form " << f << " " << s.w << "x" << s.h << " pitch " << pitch << " mode "
                                   << mode << " bits " << bits;
            }
          }
        }
      }
    }
  }
  // Converting into the source's own buffer.
  for (int f = 1; f < 3; ++f) {
    if (!forms[f]) continue;
    std::vector<uint32_t> want = RandomPixels(64 * 8, 77), got = want;
    forms[0](want.data(), reinterpret_cast<uint8_t*>(want.data()) + 40, 64, 64, 5, 2, 0xFF00FFu, 32);
    forms[f](got.data(), reinterpret_cast<uint8_t*>(got.data()) + 40, 64, 64, 5, 2, 0xFF00FFu, 32);
    EXPECT_EQ(got, want) << "form " << f << " in place";
  }
}

TEST(VectorEquality, EnvironmentSwitchChoosesTheScalarForms) {
  EXPECT_FALSE(nerxpix::ForceScalarRequested(nullptr));
  EXPECT_FALSE(nerxpix::ForceScalarRequested(""));
  EXPECT_FALSE(nerxpix::ForceScalarRequested("0"));
  EXPECT_TRUE(nerxpix::ForceScalarRequested("1"));
  EXPECT_TRUE(nerxpix::ForceScalarRequested("yes"));
  const char* env = std::getenv("NERXPIX_FORCE_SCALAR");
  EXPECT_EQ(nerxpix::UseAvx2(), nerxpix::CpuHasAvx2() && !nerxpix::ForceScalarRequested(env));
}

}  // namespace
