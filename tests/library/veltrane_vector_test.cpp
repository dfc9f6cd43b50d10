// The AVX2 form of the particle kernel against the scalar form: the same
// particle bits, the same plot list and the same frame for particle sets of
// odd sizes with NaN, infinities and particles sitting on an attractor, over
// every hue and level source, level wrap, stereo and glow setting.
#include "internal.h"
#include "nerxpix.h"
#include "vector_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

float Uniform(uint32_t& state, float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(Next(state) >> 8) / 16777216.0f;
}

float FloatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct Scene {
  static constexpr int kW = 101, kH = 67;
  std::vector<uint32_t> palette = std::vector<uint32_t>(65536);
  std::vector<float> attractors;
  std::vector<float> particles;
  std::vector<uint32_t> frame = std::vector<uint32_t>(size_t(kW) * kH);
};

Scene MakeScene(int particleCount, int attractorCount, uint32_t seed) {
  Scene s;
  for (uint32_t& c : s.palette) c = Next(seed) & 0x00FFFFFFu;
  for (uint32_t& p : s.frame) p = Next(seed) & 0x003F3F3Fu;
  for (int a = 0; a < attractorCount; ++a) {
    s.attractors.insert(s.attractors.end(), {Uniform(seed, -0.5f, 0.5f), Uniform(seed, -0.5f, 0.5f),
                                             Uniform(seed, 0.8f, 2.0f), Uniform(seed, -0.002f, 0.004f)});
  }
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                       FloatFromBits(0x7FC12345u), FloatFromBits(0xFFA00001u),
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f, -0.0f};
  for (int n = 0; n < particleCount; ++n) {
    float p[8] = {Uniform(seed, -1.2f, 1.2f),   Uniform(seed, -1.2f, 1.2f),   Uniform(seed, -0.3f, 3.0f),
                  Uniform(seed, -0.02f, 0.02f), Uniform(seed, -0.02f, 0.02f), Uniform(seed, -0.02f, 0.02f),
                  Uniform(seed, 0.0f, 0.03f),   Uniform(seed, 0.0f, 0.03f)};
    const uint32_t pick = Next(seed) >> 24;
    if (pick < 24) p[Next(seed) % 8] = odd[Next(seed) % 8];  // about one particle in ten
    if (pick == 200 && attractorCount > 0) std::memcpy(p, s.attractors.data(), 3 * sizeof(float));  // on an attractor
    s.particles.insert(s.particles.end(), p, p + 8);
  }
  return s;
}

struct Settings {
  int hueSource, levelSource, levelWrap, stereo, glow;
};

void RunFrames(Scene& s, const Settings& k, bool vector, int frames) {
  for (int f = 0; f < frames; ++f) {
    const int count = static_cast<int>(s.particles.size() / 8);
    const int attractors = static_cast<int>(s.attractors.size() / 4);
    auto run = vector ? nerxpix::SetBrightVeltraneAvx2 : nerxpix::SetBrightVeltraneScalar;
    run(50, 33, Scene::kW - 1, Scene::kW, Scene::kH - 2, s.frame.data(), s.palette.data(), attractors,
        s.attractors.data(), count, s.particles.data(), 1000 + f * 7, 37, 900, k.hueSource, k.levelSource, k.levelWrap,
        40.0f, k.glow, k.stereo, 45, 0.05f);
  }
}

std::vector<nerxpix::PlotRecord> PlotListNow() {
  return std::vector<nerxpix::PlotRecord>(nerxpix::PlotList, nerxpix::PlotList + nerxpix::PlotListCursor);
}

bool SameRecords(const std::vector<nerxpix::PlotRecord>& a, const std::vector<nerxpix::PlotRecord>& b) {
  if (a.size() != b.size()) return false;
  return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(nerxpix::PlotRecord)) == 0;
}

TEST(VeltraneVector, SameParticlesListAndFrameAsTheScalarForm) {
  if (!nerxpix::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this machine";
  const Settings settings[] = {
      {0, 0, 0, 0, 0}, {1, 1, 1, 1, 4}, {2, 2, 0, 1, 0}, {3, 3, 1, 0, 9}, {4, 7, 0, 1, 2},
      {0, 3, 1, 1, 1}, {3, 0, 0, 0, 0}, {1, 2, 1, 0, 0}, {2, 1, 0, 0, 3},
  };
  uint32_t seed = 5;
  for (int count : {1, 7, 8, 9, 15, 17, 1001}) {
    for (int attractors : {1, 4, 9}) {
      for (const Settings& k : settings) {
        Scene scalar = MakeScene(count, attractors, ++seed), vector = scalar;
        const std::string what = std::to_string(count) + " particles, " + std::to_string(attractors) +
                                 " attractors, sources " + std::to_string(k.hueSource) + "/" +
                                 std::to_string(k.levelSource) + " stereo " + std::to_string(k.stereo);
        RunFrames(scalar, k, false, 3);
        const auto scalarList = PlotListNow();
        RunFrames(vector, k, true, 3);
        const auto vectorList = PlotListNow();
        ASSERT_EQ(scalar.particles.size(), vector.particles.size());
        EXPECT_EQ(std::memcmp(scalar.particles.data(), vector.particles.data(), scalar.particles.size() * 4), 0)
            << what;
        EXPECT_TRUE(SameRecords(scalarList, vectorList)) << what;
        EXPECT_EQ(scalar.frame, vector.frame) << what;
      }
    }
  }
}

TEST(VeltraneVector, ExportMatchesTheScalarForm) {
  const Settings k{3, 1, 1, 1, 4};
  Scene scalar = MakeScene(333, 9, 77), exported = scalar;
  RunFrames(scalar, k, false, 2);
  const auto scalarList = PlotListNow();
  for (int f = 0; f < 2; ++f) {
    SetBrightVeltrane(50, 33, Scene::kW - 1, Scene::kW, Scene::kH - 2, exported.frame.data(), exported.palette.data(),
                      9, exported.attractors.data(), 333, exported.particles.data(), 1000 + f * 7, 37, 900,
                      k.hueSource, k.levelSource, k.levelWrap, 40.0f, k.glow, k.stereo, 45, 0.05f);
  }
  EXPECT_EQ(std::memcmp(scalar.particles.data(), exported.particles.data(), scalar.particles.size() * 4), 0);
  EXPECT_TRUE(SameRecords(scalarList, PlotListNow()));
  EXPECT_EQ(scalar.frame, exported.frame);
}

TEST(VeltraneVector, AttractorsInsideTheParticleArrayFollowTheScalarOrder) {
  // The attractors are read from particle memory that the step changes: only
  // the scalar form's order (all particles move, then all are drawn) applies.
  if (!nerxpix::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this machine";
  Scene scalar = MakeScene(40, 0, 9), vector = scalar;
  for (Scene* s : {&scalar, &vector}) {
    auto run = s == &vector ? nerxpix::SetBrightVeltraneAvx2 : nerxpix::SetBrightVeltraneScalar;
    run(50, 33, Scene::kW - 1, Scene::kW, Scene::kH - 2, s->frame.data(), s->palette.data(), 3,
        s->particles.data() + 8 * 20, 40, s->particles.data(), 1000, 37, 900, 0, 0, 0, 40.0f, 0, 1, 45, 0.05f);
  }
  EXPECT_EQ(std::memcmp(scalar.particles.data(), vector.particles.data(), scalar.particles.size() * 4), 0);
  EXPECT_EQ(scalar.frame, vector.frame);
}

}  // namespace
