#include "family_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace nerxpix;
using namespace family_test;

namespace nerxpix {
const int32_t* PelloryLifetimes();
}

namespace {

constexpr int32_t kWidth = 80, kHeight = 64, kTop = 3;

struct Dots {
  int32_t count;
  std::vector<int32_t> states;
  std::vector<float> dots;
  std::vector<uint32_t> palette = TaggedPalette();
  GuardedFrame frame{kWidth, kHeight};
  int32_t pathCount = 5;
  std::vector<float> px, py, pz;
  float approach = 0.0f, probability = 0.5f, hueBase = 10.0f, yAccel = 0.0f;
  int32_t hueWave = 0, shape = 0, steps = 0, fade = 0, biasRebuild = 0, timeScale = 200, biasExponent = 1;
  float phase = 0.0f, birthSpeed = 0.0f, push = 0.0f;

  explicit Dots(int32_t n) : count(n), states(4 * n, 0), dots(8 * n, 0.0f) {
    // A closed path in front of the viewer: count points and the first three again.
    for (int32_t i = 0; i < pathCount + 3; ++i) {
      const float a = static_cast<float>(i % pathCount) * 6.2831855f / static_cast<float>(pathCount);
      px.push_back(0.5f * std::cos(a)), py.push_back(0.5f * std::sin(a)), pz.push_back(2.0f);
    }
  }
  void Frame() {
    SetBrightPellory(kWidth / 2, (kHeight - kTop) / 2, kWidth, kWidth, kTop, kHeight, frame.data(), palette.data(),
                     count, states.data(), dots.data(), px.data(), py.data(), pz.data(), approach, probability,
                     hueBase, yAccel, hueWave, shape, steps, fade, biasRebuild, pathCount, timeScale, biasExponent,
                     phase, birthSpeed, push, 0.0f);
  }
  std::vector<int32_t> Table() const { return std::vector<int32_t>(PelloryLifetimes(), PelloryLifetimes() + 64); }
};

}  // namespace

TEST(Pellory, BirthProbabilityShapesTheLifetimes) {
  InitRandomArray();
  Dots certain(4);
  certain.probability = 1.0f;  // m = 32768: dots never die once born
  certain.Frame();
  for (int32_t life : certain.Table()) EXPECT_EQ(life, 1000000);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(certain.states[4 * i], 1000000);
  for (int frame = 0; frame < 10; ++frame) certain.Frame();
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(certain.states[4 * i], 1000000 - 10);

  Dots never(1);
  never.probability = 0.0f;  // every lifetime is 1: reborn every other frame
  std::vector<int32_t> lives;
  for (int frame = 0; frame < 6; ++frame) {
    never.Frame();
    lives.push_back(never.states[0]);
  }
  for (int32_t life : never.Table()) EXPECT_EQ(life, 1);
  EXPECT_EQ(lives, (std::vector<int32_t>{1, 0, 1, 0, 1, 0}));

  Dots likely(1);
  likely.probability = 32740.0f / 32768.0f;  // m >= 32735: 1024 .. 5119
  likely.Frame();
  for (int32_t life : likely.Table()) {
    EXPECT_GE(life, 1024);
    EXPECT_LE(life, 5119);
  }
}

TEST(Pellory, SmallProbabilityChangesKeepTheTable) {
  InitRandomArray();
  Dots d(1);
  d.probability = 16384.0f / 32768.0f;
  d.Frame();
  const std::vector<int32_t> built = d.Table();
  d.probability = (16384.0f + 31.0f) / 32768.0f;
  d.Frame();
  EXPECT_EQ(d.Table(), built);
  d.probability = (16384.0f + 32.0f) / 32768.0f;
  d.Frame();
  EXPECT_NE(d.Table(), built);
  for (int32_t life : d.Table()) {
    EXPECT_GE(life, 1);
    EXPECT_LE(life, 4096);
  }
}

TEST(Pellory, CappedLifetimeCountsItsDraws) {
  // A lifetime is the number of draws up to the first one not below m, at
  // most 4096: a lifetime at the cap has taken 4096 draws, so the next one
  // starts after them. Here the 4096th draw is the only value not below m.
  const RandomState saved = RandomState::Take();
  Dots d(0);
  d.probability = 0.0f;
  d.Frame();
  std::fill(RandomArray, RandomArray + kRandomTableSize, 0);
  RandomArray[4096] = 32767;
  RandIntCursor = 0;
  d.probability = 0.5f;
  d.Frame();
  // The first pass over the table: four lifetimes at the cap.
  const std::vector<int32_t> table = d.Table();
  EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 4), std::vector<int32_t>(4, 4096));
  saved.Restore();
}

TEST(Pellory, BirthPointsStayOnThePath) {
  // Phase offsets far outside the path, either way, are reduced before they
  // index the control points (exactly count + 3 of them).
  for (float phase : {0.0f, 1e6f, -12345.5f, std::nanf("")}) {
    InitRandomArray();
    Dots d(50);
    d.phase = phase;
    d.probability = 1.0f;
    d.Frame();
    for (int32_t i = 0; i < 50; ++i) {
      const float* p = &d.dots[8 * i];
      ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1])) << phase;
      EXPECT_NEAR(p[2], 2.0f, 1e-5f);
      EXPECT_LE(std::hypot(p[0], p[1]), 0.5f + 1e-5f);
    }
  }
}

TEST(Pellory, DrawnColoursComeFromTheDotsRow) {
  // A stale hue row in the caller's records cannot read past the palette.
  InitRandomArray();
  Dots d(30);
  d.probability = 1.0f;
  d.Frame();
  for (int32_t i = 0; i < 30; ++i) d.states[4 * i + 2] = 0x7FFFFFC0 + i;
  d.frame.Clear();
  d.Frame();
  ASSERT_GT(d.frame.LitCount(), 0);
  for (size_t i = 0; i < d.frame.Area(); ++i) {
    const uint32_t c = d.frame.pixels[i];
    if (c != GuardedFrame::kBackground) {
      ASSERT_TRUE(IsTagged(c)) << std::hex << c;
    }
  }
}

TEST(Pellory, SoakWithRandomArguments) {
  std::mt19937 rng(3);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  InitRandomArray();
  for (int round = 0; round < 3; ++round) {
    Dots d(pick(0, 500));
    for (int frame = 0; frame < 150; ++frame) {
      d.approach = real(-0.05f, 0.1f), d.probability = real(-0.2f, 1.2f), d.hueBase = real(-3000, 3000);
      d.yAccel = real(-0.01f, 0.01f), d.hueWave = pick(-100, 100), d.shape = pick(-2, 15), d.steps = pick(-2, 5);
      d.fade = pick(-100, 200), d.biasRebuild = pick(0, 3), d.timeScale = pick(-5, 500);
      d.biasExponent = pick(0, 4), d.phase = real(-100, 100), d.birthSpeed = real(0, 0.2f), d.push = real(-1, 1);
      d.Frame();
      ASSERT_TRUE(d.frame.GuardIntact()) << "round " << round << " frame " << frame;
    }
  }
}
