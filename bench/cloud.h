// The benchmarks' particle cloud: the saver's heaviest settings, made the
// same way in every run.
#ifndef NERX_BENCH_CLOUD_H
#define NERX_BENCH_CLOUD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "blend_scalar.h"
#include "internal.h"
#include "nerxpix.h"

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

  // The kernel (its exported form) into a frame of another size.
  void StepInto(uint32_t* into, int32_t width, int32_t height) {
    SetBrightVeltrane(width / 2, height / 2, width - 1, width, height - 2, into, palette.data(), kAttractors,
                      attractors.data(), count, particles.data(), 100, 3600, 2000, 0, 1, 1, 1000.0f, 20, 1, 120, 0.01f);
  }

  template <bool kScalar>
  void Step() {
    auto kernel = kScalar ? nerxpix::SetBrightVeltraneScalar : SetBrightVeltrane;
    kernel(kWidth / 2, kHeight / 2, kWidth - 1, kWidth, kHeight - 2, frame.data(), palette.data(), kAttractors,
           attractors.data(), count, particles.data(), 100, 3600, 2000, 0, 1, 1, 1000.0f, 20, 1, 120, 0.01f);
  }
};

}  // namespace

#endif
