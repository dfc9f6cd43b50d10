/*
 * Runs SetBrightSaffrel against buffers that a test owns and checks what the call leaves in the
 * particle records, the shared choice table and the frame. A test builds an Emitters harness,
 * changes some of its fields, calls Frame one or more times and reads the arrays back. The random
 * table, the flash accumulator and the engine's caches live in the library and outlast a harness,
 * so a test that needs exact results puts the ones it depends on into a known state before its
 * first Frame.
 */
#include "family_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace nerxpix;
using namespace family_test;

namespace nerxpix {
int32_t& SaffrelFlashAccumulator();
void SaffrelCachesAsAtLoad();
}

namespace {

constexpr int32_t kWidth = 96, kHeight = 72;
// The low byte is 0xEF = 239, above the highest tagged level of 63, so IsTagged is false for it
// and a flash can't be mistaken for a palette colour.
constexpr uint32_t kFlash = 0x00ABCDEF;  // not a tagged palette entry

// Holds one array entry per emitter, and four integers and eight floats per particle. Of a
// particle's integers the tests read the second as its emitter's index and the third as its
// colour. The engine gets bare pointers, so a test that replaces a vector must keep its length.
struct Emitters {
  int32_t n;
  std::vector<float> x, y, z, radius, hueFactor;
  std::vector<int32_t> kind, flash, hueBase;
  std::vector<float> speedOffsets = std::vector<float>(4096), flashSpeeds = std::vector<float>(4096, 0.5f);
  int32_t particleCount;
  std::vector<int32_t> states;
  std::vector<float> particles;
  std::vector<uint32_t> palette = TaggedPalette();
  GuardedFrame frame{kWidth, kHeight};
  float projection = 60.0f, lifetimeExponent = 0.3f, velocityFactor = 0.05f, flashFactor = 0.05f;
  int32_t flashRate = 0;
  float speedBase = 0.1f, hueWave = 100.0f;
  float camera[3] = {0, 0, -4};
  int32_t pathCount = 6, pathPeriod = 300, biasExponent = 2, pathPhase = 0, spin = 30, biasCounter = 0;
  std::vector<float> px, py, pz;
  // Starts at 1 so that the first Frame is a reset; the engine writes 0 back through the pointer,
  // and a test sets it to 1 again to ask for another.
  int32_t reset = 1;

  Emitters(int32_t count, int32_t particles_, int32_t kindFlags)
      : n(count), x(count), y(count), z(count), radius(count, 0.6f), hueFactor(count, 200.0f), kind(count, kindFlags),
        flash(count, static_cast<int32_t>(kFlash)), hueBase(count), particleCount(particles_),
        states(4 * particles_, 0), particles(8 * particles_, 0.0f) {
    for (int32_t i = 0; i < count; ++i) {
      x[i] = static_cast<float>(i % 5) - 2.0f;
      y[i] = static_cast<float>(i % 3) - 1.0f;
      hueBase[i] = 100 * i;
    }
    for (int32_t i = 0; i < 4096; ++i) speedOffsets[i] = static_cast<float>(i) / 4096.0f;
    // A closed path: count points and the first three again.
    for (int32_t i = 0; i < pathCount + 3; ++i) {
      const float a = static_cast<float>(i % pathCount) * 6.2831855f / static_cast<float>(pathCount);
      px.push_back(std::cos(a)), py.push_back(std::sin(a)), pz.push_back(0.2f);
    }
  }
  void Frame() {
    SetBrightSaffrel(kWidth / 2, kHeight / 2, kWidth - 1, kWidth, kHeight - 2, frame.data(), palette.data(), n,
                     x.data(), y.data(), z.data(), radius.data(), kind.data(), flash.data(), hueBase.data(),
                     hueFactor.data(), speedOffsets.data(), flashSpeeds.data(), particleCount, states.data(),
                     particles.data(), projection, lifetimeExponent, velocityFactor, flashFactor, flashRate,
                     speedBase, hueWave, camera[0], camera[1], camera[2], Rotation, pathCount, pathPeriod,
                     biasExponent, pathPhase, spin, &biasCounter, px.data(), py.data(), pz.data(), &reset);
  }
  uint32_t Colour(int32_t i) const { return static_cast<uint32_t>(states[4 * i + 2]); }
};

}  // namespace

TEST(Saffrel, ChoiceTableFollowsTheWeights) {
  InitRandomArray();
  Emitters one(1, 10, 0);
  one.Frame();
  for (uint32_t i = 0; i < kFamilyChoiceSize; ++i) ASSERT_EQ(SharedScene.choice[i], 0) << i;
  EXPECT_EQ(one.reset, 0) << "the reset flag is cleared";
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(one.states[4 * i + 1], 0);

  // Two emitters at the same distance with radii 1 : 3 (weights 1 : 9).
  Emitters two(2, 10, 0);
  // The two lie half a unit to either side of the camera's x = 0, so the distances cancel and the
  // weights differ by the squared radii: (0.15 / 0.05)^2 = 9.
  two.x = {-0.5f, 0.5f};
  two.y = {0.0f, 0.0f};
  two.radius = {0.05f, 0.15f};
  two.Frame();
  const int32_t w0 = SharedScene.weight[0], w1 = SharedScene.weight[1];
  EXPECT_NEAR(static_cast<double>(w1) / w0, 9.0, 0.01);
  // Emitter 0 owns the entries below its share of 32768: with weights 1 : 9 that is about 3276,
  // and the rest hold 1. The product is formed in 64 bits because a weight above 65535 times 32768
  // would overflow 32.
  const int64_t first = static_cast<int64_t>(w0) * 32768 / (w0 + w1);
  for (uint32_t i = 0; i < kFamilyChoiceSize; ++i)
    ASSERT_EQ(SharedScene.choice[i], static_cast<int64_t>(i) < first ? 0 : 1) << i;
}

TEST(Saffrel, FlashRateSetsTheShareOfFlashes) {
  struct Case {
    int32_t rate;
    int32_t flashesOf100;
  } cases[] = {{0, 0}, {32768, 100}, {16384, 50}};
  for (const Case& c : cases) {
    InitRandomArray();
    // A remainder carried in from an earlier test could shift the count, and the expected numbers
    // are exact: rate 16384 of 32768 gives 50 of 100 particles.
    SaffrelFlashAccumulator() = 0;
    Emitters e(1, 100, 0);
    e.flashRate = c.rate;
    e.Frame();  // every particle is new in the first call
    int32_t flashes = 0;
    for (int32_t i = 0; i < 100; ++i) {
      if (e.Colour(i) == kFlash) {
        ++flashes;
      } else {
        EXPECT_TRUE(IsTagged(e.Colour(i)));
      }
    }
    EXPECT_EQ(flashes, c.flashesOf100) << "rate " << c.rate;
  }
}

TEST(Saffrel, LevelsStayInsideTheirRow) {
  // Radii of 0 in the spin and ring formulas give level 64, offsets beyond
  // the radius negative levels: every colour must still be an entry of the
  // emitter's own hue row.
  for (int32_t kind : {0x40, 0x80, 0x100, 0x20, 0}) {
    for (float offset : {0.0f, 3.0f}) {
      InitRandomArray();
      SaffrelFlashAccumulator() = 0;  // no flash left over from an earlier run
      Emitters e(3, 60, kind);
      for (float& s : e.speedOffsets) s = offset;
      e.hueFactor = {0.0f, 0.0f, 0.0f};
      e.hueWave = 0.0f;
      e.hueBase = {5000, -7, 1023};
      for (int frame = 0; frame < 5; ++frame) e.Frame();
      for (int32_t i = 0; i < 60; ++i) {
        const uint32_t c = e.Colour(i);
        ASSERT_TRUE(IsTagged(c)) << std::hex << c;
        const int32_t emitter = e.states[4 * i + 1];
        // hueFactor and hueWave are 0, so the row is hueBase alone, wrapped by the mask: 5000
        // gives 904 and -7 gives 1017.
        EXPECT_EQ(RowOf(c), static_cast<uint32_t>(e.hueBase[emitter]) & 1023u) << "kind " << kind;
      }
    }
  }
}

TEST(Saffrel, PathTimesOutsideThePathAreReduced) {
  // A phase offset of many path lengths, either way, must still evaluate
  // inside the control points (the arrays hold exactly count + 3).
  for (int32_t phase : {100000, -100000, 7}) {
    InitRandomArray();
    Emitters e(2, 80, 0x20);
    e.pathPhase = phase;
    for (int frame = 0; frame < 4; ++frame) e.Frame();
    for (int32_t i = 0; i < 80; ++i) ASSERT_TRUE(std::isfinite(e.particles[8 * i])) << phase;
    EXPECT_GT(e.frame.LitCount(), 0);
  }
}

TEST(Saffrel, ParticlesAreDrawnMirroredThroughTheirEmitter) {
  InitRandomArray();
  Emitters e(1, 1, 0);
  // Without velocity the particle stays at its start offset, so the offset read back after the
  // call is the one that was drawn.
  e.velocityFactor = 0.0f;
  e.camera[2] = -10.0f;
  e.radius = {3.0f};
  e.x = {0.0f}, e.y = {0.0f};
  e.Frame();
  // Centre (0, 0, 10): the two points sit symmetrically about the screen centre.
  const float* p = &e.particles[0];
  // The mirrored point has the opposite depth offset and so its own scale. An offset of (1, 1, 2)
  // gives s1 = 60 / 12 = 5 and s2 = 60 / 8 = 7.5, which puts the points at (53, 31) and (40, 43).
  const float s1 = e.projection / (10.0f + p[2]), s2 = e.projection / (10.0f - p[2]);
  const int32_t x1 = TruncToInt(s1 * p[0] + kWidth / 2), y1 = TruncToInt(kHeight / 2 - s1 * p[1]);
  const int32_t x2 = TruncToInt(s2 * -p[0] + kWidth / 2), y2 = TruncToInt(kHeight / 2 - s2 * -p[1]);
  const uint32_t c = e.Colour(0);
  EXPECT_EQ(e.frame.pixels[(y1 + 2) * kWidth + x1 + 1], c);
  EXPECT_EQ(e.frame.pixels[(y2 + 2) * kWidth + x2 + 1], c);
}

TEST(Saffrel, ResetRebuildsRingsButNotSpinsOrLattices) {
  // One particle, new every frame (lifetime 1), standing at its start point;
  // a reset in frame 5. A spin emitter's radius keeps decaying through it
  // (so the level keeps rising), and a lattice keeps its shape and its
  // eased point: every start is the previous one eased towards a corner.
  auto run = [](int32_t kind) {
    InitRandomArray();
    // Spin radius and lattice state survive a harness, so without this the second run would start
    // from what the first or an earlier test left.
    SaffrelCachesAsAtLoad();
    SaffrelFlashAccumulator() = 0;
    Emitters e(1, 1, kind);
    e.lifetimeExponent = -20.0f;
    e.velocityFactor = 0.0f;
    e.pathCount = 1000;  // no restart of the spin within the run
    e.pathPeriod = 100;  // spin decay 0.9 per new particle
    std::vector<std::vector<float>> starts;
    std::vector<uint32_t> levels;
    for (int frame = 0; frame < 8; ++frame) {
      if (frame == 5) e.reset = 1;
      e.Frame();
      EXPECT_EQ(e.reset, 0);
      starts.push_back({e.particles[0], e.particles[1], e.particles[2]});
      levels.push_back(LevelOf(e.Colour(0)));
    }
    return std::make_pair(starts, levels);
  };

  const std::vector<uint32_t> spinLevels = run(0x80).second;
  // Index 5 is the frame with the reset: a restarted spin would drop the level there and break the
  // strict rise.
  for (size_t i = 1; i < spinLevels.size(); ++i) EXPECT_GT(spinLevels[i], spinLevels[i - 1]) << "frame " << i;

  const std::vector<std::vector<float>> starts = run(0x100).first;
  // The corner height is the emitter's radius 0.6 times the last speed offset times 0.63, about
  // 0.378; changing either default in Emitters moves the corners.
  const float h = 0.6f * (4095.0f / 4096.0f) * 0.63f, hh = h / 2.0f;
  const struct {
    float ease;
    std::vector<std::vector<float>> corners;
  } shapes[] = {
      {0.5f, {{0, 0, h}, {0, h, 0}, {h, -hh, 0}, {-h, -hh, 0}}},
      {0.55f, {{0, 0, h}, {h, 0, 0}, {-h, 0, 0}, {0, h, 0}, {0, -h, 0}}},
      {0.6f, {{0, 0, h}, {h, 0, 0}, {-h, 0, 0}, {0, h, 0}, {0, -h, 0}, {0, 0, -hh}}},
      {0.66666f, {{0, 0, h}, {h, h, 0}, {-h, h, 0}, {h, -h, 0}, {-h, -h, 0}, {0, 0, -h}, {0, 0, 0}}},
  };
  // The test does not fix which shape the lattice takes, so it passes if one of the four explains
  // all eight starts.
  bool matched = false;
  for (const auto& shape : shapes) {
    // The point starts at the first corner, before the first step.
    std::vector<float> previous = shape.corners[0];
    bool all = true;
    for (const std::vector<float>& start : starts) {
      bool onCorner = false;
      for (const std::vector<float>& corner : shape.corners) {
        bool same = true;
        // One eased step covers the share ease of the way to a corner: with 0.5 from (0, 0, h)
        // towards (0, h, 0) the next start is (0, h/2, h/2).
        for (int c = 0; c < 3; ++c)
          same = same && std::fabs(previous[c] + (corner[c] - previous[c]) * shape.ease - start[c]) < 1e-5f;
        onCorner = onCorner || same;
      }
      all = all && onCorner;
      previous = start;
    }
    matched = matched || all;
  }
  EXPECT_TRUE(matched) << "the lattice point restarted at the reset";
}

TEST(Saffrel, MoreThan1024EmittersUseTheFirst1024) {
  InitRandomArray();
  Emitters e(1500, 200, 0x40);
  for (int frame = 0; frame < 3; ++frame) e.Frame();
  for (int32_t i = 0; i < 200; ++i) EXPECT_LT(e.states[4 * i + 1], 1024);
}

TEST(Saffrel, SoakWithRandomArguments) {
  std::mt19937 rng(12);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  InitRandomArray();
  const int32_t kinds[] = {0, 5, 11, 13, 14, -1, 0x20, 0x40, 0x80, 0x100, 0x1E0};
  for (int round = 0; round < 3; ++round) {
    Emitters e(pick(1, 40), pick(0, 400), 0);
    for (int32_t i = 0; i < e.n; ++i) {
      // 0x1E0 sets the four kind bits 0x20 to 0x100 at once; the index range must match the 11
      // entries of kinds.
      e.kind[i] = kinds[pick(0, 10)];
      e.radius[i] = real(-0.5f, 2.0f);
      e.z[i] = real(-3.0f, 6.0f);
      e.hueBase[i] = pick(-5000, 5000);
      e.hueFactor[i] = real(-500.0f, 500.0f);
    }
    for (float& s : e.speedOffsets) s = real(-0.5f, 1.5f);
    for (int frame = 0; frame < 100; ++frame) {
      e.projection = real(1.0f, 200.0f), e.lifetimeExponent = real(0.0f, 1.0f);
      e.velocityFactor = real(-0.2f, 0.2f), e.flashFactor = real(-0.2f, 0.2f), e.flashRate = pick(0, 70000);
      e.speedBase = real(0.0f, 1.0f), e.hueWave = real(0.0f, 2000.0f);
      e.camera[0] = real(-2, 2), e.camera[1] = real(-2, 2), e.camera[2] = real(-8, 0);
      // pathCount is not varied with the other path arguments, because px, py and pz hold just the
      // 9 points that belong to a count of 6.
      e.pathPeriod = pick(-10, 1000), e.pathPhase = pick(-5000, 5000), e.spin = pick(-3600, 3600);
      e.biasExponent = pick(0, 5);
      if (pick(0, 30) == 0) e.reset = 1;
      e.Frame();
      ASSERT_TRUE(e.frame.GuardIntact()) << "round " << round << " frame " << frame;
    }
  }
}
