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

// Both forms on copies of the same arguments; the particles, the plot list and
// the frame must agree to the bit.
struct Call {
  int32_t centreX, centreY, widthBound, pitch, heightBound;
  int32_t attractorCount, particleCount;
  int32_t hueSource, levelSource, levelWrap;
  float projScale;
  int32_t glow, stereo;
  float stereoSep;
};

void ExpectSameAsScalar(const Call& c, const std::vector<uint32_t>& frame, const std::vector<uint32_t>& palette,
                        const std::vector<float>& attractors, const std::vector<float>& particles,
                        const std::string& what) {
  struct Result {
    std::vector<uint32_t> frame;
    std::vector<float> particles;
    std::vector<nerxpix::PlotRecord> list;
  };
  const auto run = [&](bool vector) {
    Result r{frame, particles, {}};
    (vector ? nerxpix::SetBrightVeltraneAvx2 : nerxpix::SetBrightVeltraneScalar)(
        c.centreX, c.centreY, c.widthBound, c.pitch, c.heightBound, r.frame.data(), palette.data(), c.attractorCount,
        attractors.data(), c.particleCount, r.particles.data(), 300, 37, 900, c.hueSource, c.levelSource,
        c.levelWrap, c.projScale, c.glow, c.stereo, 45, c.stereoSep);
    r.list = PlotListNow();
    return r;
  };
  const Result scalar = run(false), vector = run(true);
  EXPECT_EQ(std::memcmp(scalar.particles.data(), vector.particles.data(), particles.size() * 4), 0) << what;
  EXPECT_TRUE(SameRecords(scalar.list, vector.list)) << what;
  EXPECT_EQ(scalar.frame, vector.frame) << what;
}

TEST(VeltraneVector, ListFillingUpPartWayThroughAGroupDropsTheSameRecords) {
  // Every particle in view with both images: 2 records each, so the list of
  // 200,000 fills while the last groups are appended. The glow dots in front
  // move the point where it fills to different lanes of a group.
  if (!nerxpix::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this machine";
  const int kW = 640, kH = 480, count = 100003;
  uint32_t seed = 11;
  std::vector<uint32_t> palette(65536), frame(size_t(kW) * kH);
  for (uint32_t& c : palette) c = Next(seed) & 0x00FFFFFFu;
  for (uint32_t& p : frame) p = Next(seed) & 0x003F3F3Fu;
  const std::vector<float> attractors = {0.0f, 0.0f, 50.0f, 0.0001f, 0.3f, -0.2f, 40.0f, 0.0002f, 0.0f};
  std::vector<float> particles;
  for (int n = 0; n < count; ++n)
    particles.insert(particles.end(), {Uniform(seed, -0.5f, 0.5f), Uniform(seed, -0.5f, 0.5f),
                                       Uniform(seed, 1.0f, 2.0f), 0.0f, 0.0f, 0.0f, 0.01f, 0.01f});
  particles.resize(particles.size() + 8);
  for (int glow : {0, 1, 3, 9}) {
    const Call c{kW / 2, kH / 2, kW - 1, kW, kH - 2, 2, count, 0, 1, 1, 200.0f, glow, 1, 0.01f};
    ExpectSameAsScalar(c, frame, palette, attractors, particles, "glow " + std::to_string(glow));
    EXPECT_EQ(nerxpix::PlotListCursor, nerxpix::kPlotListCapacity);
  }
}

TEST(VeltraneVector, PointsAtTheCanvasEdgesAreKeptOrDroppedAsInTheScalarForm) {
  // No pull (strength 0) and no velocity: every particle stays where it is
  // and, with z = 1 and scale 1, lands at (centre + x, centre + y) truncated.
  // The columns and rows run from just outside one edge to just outside the
  // other, and the stereo image, one column to the left, falls off the left
  // edge where the first image is still in column 0.
  if (!nerxpix::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this machine";
  const int kW = 37, kH = 23;  // limits: x < 36, y < 21
  uint32_t seed = 3;
  std::vector<uint32_t> palette(65536), frame(size_t(kW) * (kH + 2));
  for (uint32_t& c : palette) c = Next(seed) & 0x00FFFFFFu;
  for (uint32_t& p : frame) p = Next(seed) & 0x001F1F1Fu;
  const std::vector<float> attractors = {100.0f, 100.0f, 100.0f, 0.0f, 0.0f};
  const float xs[] = {-2.0f, -1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 0.99f, 1.0f, 17.0f, 34.5f, 35.0f, 35.99f, 36.0f, 37.0f};
  const float ys[] = {-1.0f, -0.25f, 0.0f, 10.0f, 20.0f, 20.9f, 21.0f, 22.0f};
  std::vector<float> particles;
  for (float y : ys)
    for (float x : xs) particles.insert(particles.end(), {x, y, 1.0f, 0.0f, 0.0f, 0.0f, 0.02f, 0.01f});
  const int count = static_cast<int>(particles.size() / 8);
  particles.resize(particles.size() + 8);
  for (int stereo : {0, 1}) {
    for (int levelSource : {1, 2}) {
      const Call c{0, 0, kW - 1, kW, kH - 2, 1, count, 1, levelSource, 0, 1.0f, 0, stereo, 1.0f};
      ExpectSameAsScalar(c, frame, palette, attractors, particles,
                         "stereo " + std::to_string(stereo) + ", level source " + std::to_string(levelSource));
    }
  }
}

TEST(VeltraneVector, FrameOverlappingTheParticlesIsWrittenAfterEveryParticleMoved) {
  // The particles fill rows 10 to 47 of the frame's memory, where most points
  // land: plotting a point may change a particle not yet moved, so the frame
  // is written only after the last one.
  if (!nerxpix::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this machine";
  const int kW = 64, kH = 64, count = 300;
  Scene s = MakeScene(count, 3, 21);
  std::vector<uint32_t> buffer(size_t(kW) * kH);
  uint32_t seed = 8;
  for (uint32_t& p : buffer) p = Next(seed) & 0x000F0F0Fu;
  const size_t at = size_t(kW) * 10;
  std::vector<uint32_t> frames[2];
  for (bool vector : {false, true}) {
    std::vector<uint32_t>& frame = frames[vector];
    frame = buffer;
    std::memcpy(frame.data() + at, s.particles.data(), s.particles.size() * 4);
    auto run = vector ? nerxpix::SetBrightVeltraneAvx2 : nerxpix::SetBrightVeltraneScalar;
    run(kW / 2, kH / 2, kW - 1, kW, kH - 2, frame.data(), s.palette.data(), 3, s.attractors.data(), count,
        reinterpret_cast<float*>(frame.data() + at), 1000, 37, 900, 0, 1, 1, 30.0f, 4, 1, 45, 0.05f);
  }
  EXPECT_EQ(frames[0], frames[1]);
}

}  // namespace
