#include "family_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace nerxpix;
using namespace family_test;

namespace {

constexpr int32_t kWidth = 96, kHeight = 72;
constexpr float kTwoPi = 6.2831855f;

struct Tube {
  int32_t count;
  std::vector<int32_t> life, decrement;
  std::vector<float> position, speed, offsetX, offsetY, depth;
  std::vector<uint32_t> palette = TaggedPalette();
  GuardedFrame frame{kWidth, kHeight};
  int32_t pathCount;
  std::vector<float> px, py, pz;
  float projection = 50.0f, camera[3] = {0, 0, -3};
  int32_t reset = 1, spokes = 4, drift = 0;
  float radius = 0.1f, speedScale = 1.0f, spinStep = 0.0f, pulseAmplitude = 0.0f, pulseStep = 0.0f;

  Tube(int32_t n, int32_t points)
      : count(n), life(n, 0), decrement(n, 0), position(n), speed(n), offsetX(n), offsetY(n), depth(n),
        pathCount(points), px(points), py(points), pz(points) {
    for (int32_t i = 0; i < points; ++i) {
      const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(points);
      px[i] = std::cos(a), py[i] = std::sin(a), pz[i] = 0.0f;
    }
  }
  void Frame() {
    SetBrightQuorrilC(kWidth / 2, kHeight / 2, kWidth - 1, kWidth, kHeight - 2, frame.data(), palette.data(),
                      pathCount, px.data(), py.data(), pz.data(), projection, camera[0], camera[1], camera[2],
                      Rotation, reset, count, spokes, drift, radius, speedScale, spinStep, pulseAmplitude, pulseStep,
                      life.data(), decrement.data(), position.data(), speed.data(), offsetX.data(), offsetY.data(),
                      depth.data(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    reset = 0;
  }
};

}  // namespace

TEST(Quorril, ShareThresholdSplitsSpokesAndDrifters) {
  for (int32_t share : {0, 32768}) {
    InitRandomArray();
    Tube t(200, 12);
    t.drift = share;
    t.Frame();
    for (int32_t i = 0; i < 200; ++i) {
      if (share == 0) {
        const int32_t k = (t.decrement[i] - 16) / 16;
        EXPECT_FLOAT_EQ(t.speed[i], static_cast<float>(k + 5) * 1.0f * 0.01f) << i;
      } else {
        EXPECT_FLOAT_EQ(t.speed[i], -0.000125f) << i;
      }
    }
  }
  // Drifters start near the beginning and vanish once they are no longer
  // past it: after a while nothing is drawn.
  InitRandomArray();
  Tube t(200, 12);
  t.drift = 32768;
  for (int frame = 0; frame < 20; ++frame) t.Frame();
  t.frame.Clear();
  for (int32_t& l : t.life) l = 4000;  // no rebirth in this frame
  for (float& p : t.position) p = 0.0f;
  t.Frame();
  EXPECT_EQ(t.frame.LitCount(), 0);
}

TEST(Quorril, SpokeParticlesSitWithinHalfASpoke) {
  // Pulse amplitude 0 gives a uniform spread; odd particles lie on the
  // positive side of their spoke, even ones on the negative side. The spokes
  // turn with the spin angle: with one spoke all particles gather around it.
  const struct {
    int32_t spokes;
    float spinStep;
  } cases[] = {{4, 0.0f}, {1, 0.9f}, {3, 2.5f}};
  for (const auto& c : cases) {
    InitRandomArray();
    Tube t(400, 10);
    t.spokes = c.spokes;
    t.spinStep = c.spinStep;
    t.Frame();  // the reset sets the spin angle to 0, the frame adds one step
    const float spoke = kTwoPi / static_cast<float>(c.spokes);
    for (int32_t i = 0; i < 400; ++i) {
      float a = std::atan2(t.offsetY[i], t.offsetX[i]) - c.spinStep;
      while (a < 0) a += kTwoPi;
      float within = std::fmod(a, spoke) / spoke;  // 0..1 between two spokes
      if (i & 1) {
        EXPECT_LE(within, 0.5f + 1e-4f) << c.spokes << " spokes, particle " << i;
      } else if (within > 1e-4f) {
        EXPECT_GE(within, 0.5f - 1e-4f) << c.spokes << " spokes, particle " << i;
      }
    }
  }
}

TEST(Quorril, PathCountIsHeldToTheStaticPath) {
  for (int32_t points : {0, 1, 3, 1004, 5000}) {
    InitRandomArray();
    Tube t(100, points < 1 ? 1 : points);
    t.pathCount = points;
    for (int frame = 0; frame < 5; ++frame) t.Frame();
    const int32_t n = points < 1 ? 1 : (points > 1004 ? 1004 : points);
    for (int32_t i = 0; i < 100; ++i) {
      ASSERT_GE(t.position[i], -0.001f);
      ASSERT_LT(t.position[i], static_cast<float>(n)) << points;
    }
    // The closing points repeat the path's first ones.
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(QuorrilPathX[n + j], QuorrilPathX[j % n]) << points;
  }
}

TEST(Quorril, BrightnessFollowsTheRemainingLife) {
  // Levels are life >> 6 and stay inside the row even for a caller's stale
  // life beyond 4095.
  InitRandomArray();
  Tube t(50, 10);
  t.Frame();
  for (int32_t& l : t.life) l = 1 << 20;
  t.frame.Clear();
  t.Frame();
  ASSERT_GT(t.frame.LitCount(), 0);
  for (size_t i = 0; i < t.frame.Area(); ++i) {
    const uint32_t c = t.frame.pixels[i];
    if (c != GuardedFrame::kBackground) {
      ASSERT_TRUE(IsTagged(c));
      EXPECT_EQ(LevelOf(c), 63u);
    }
  }
}

TEST(Quorril, UnboundedPathSpeedEndsTheFrame) {
  // Repeated subtraction of the count would never finish for an infinite
  // position; the particle just stops being drawn.
  InitRandomArray();
  Tube t(2, 10);
  t.Frame();
  t.life = {4000, 4000};
  t.speed = {std::numeric_limits<float>::infinity(), 1e30f};
  t.Frame();
  EXPECT_TRUE(std::isnan(t.position[0]));
  EXPECT_LT(t.position[1], 10.0f);
}

TEST(Quorril, SoakWithRandomArguments) {
  std::mt19937 rng(5);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  InitRandomArray();
  for (int round = 0; round < 3; ++round) {
    const int32_t points = pick(1, 60);
    Tube t(pick(0, 600), points);
    for (float& z : t.pz) z = real(-1.0f, 1.0f);
    for (int frame = 0; frame < 150; ++frame) {
      t.pathCount = pick(-3, points);
      t.projection = real(1, 200), t.camera[2] = real(-6, 1);
      t.reset = pick(0, 40) == 0, t.spokes = pick(-1, 12), t.drift = pick(-10, 40000);
      t.radius = real(0, 1), t.speedScale = real(-5, 50), t.spinStep = real(-1, 7);
      t.pulseAmplitude = real(-2, 5), t.pulseStep = real(-1, 7);
      t.Frame();
      ASSERT_TRUE(t.frame.GuardIntact()) << "round " << round << " frame " << frame;
    }
  }
}
