#include "internal.h"
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace nerxpix;

namespace {

// A canvas, a palette whose every entry tells its own index, and an empty
// random table (every draw 0) that a test may fill entry by entry.
class CreditsField : public ::testing::Test {
 protected:
  static constexpr int kWidth = 80, kHeight = 60;
  std::vector<uint32_t> frame = std::vector<uint32_t>(kWidth * kHeight, 0);
  std::vector<uint32_t> palette = std::vector<uint32_t>(65536);
  float phase = 1000.0f;
  float angle = 0.5f;

  void SetUp() override {
    for (uint32_t i = 0; i < palette.size(); ++i) palette[i] = 0x00100000u | i;
    std::fill(std::begin(RandomArray), std::end(RandomArray), 0);
    RandIntCursor = RandUnitCursor = RandPeekCursor = 0;
  }
  void TearDown() override {
    std::fill(std::begin(RandomArray), std::end(RandomArray), 0);
    RandIntCursor = RandUnitCursor = RandPeekCursor = 0;
  }

  // The Credits window's arguments: centre at half the canvas, height bound
  // canvas height - 2.
  void Run(std::vector<float>& dots, std::vector<int32_t>& colours, float speed, int width = kWidth) {
    DisplayCreditsPellory(width / 2, kHeight / 2, width, width, kHeight - 2, frame.data(), palette.data(),
                          static_cast<int32_t>(colours.size()), dots.data(), colours.data(), speed, &phase, &angle);
  }
  std::vector<int> Lit() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(frame.size()); ++i)
      if (frame[i] != 0) out.push_back(i);
    return out;
  }
  static std::vector<float> Dot(float x, float y, float z, float dx = 0, float dy = 0) {
    return {x, y, z, dx, dy, 0, 0, 0};
  }
};

TEST_F(CreditsField, HuePhaseAndDriftAdvanceEveryCall) {
  struct Case { float phase, next; } cases[] = {
      {65530.0f, 10.0f}, {65520.0f, 0.0f}, {65519.5f, 65535.5f}, {43253.76f, 43269.76f}, {0.0f, 16.0f},
  };
  for (const Case& c : cases) {
    phase = c.phase;
    angle = 1.0f;
    std::vector<float> dots;
    std::vector<int32_t> colours;
    Run(dots, colours, 0.01f);
    EXPECT_EQ(phase, c.next) << c.phase;
    EXPECT_EQ(angle, 1.0f + 0.0031415927f);
  }
  EXPECT_TRUE(Lit().empty());
}

TEST_F(CreditsField, DotBelowMinimumDepthIsRebornAndDrawnThere) {
  struct Case { int32_t depthDraw; float z; int centre; std::vector<int> lit; } cases[] = {
      // z = 0.95: one point at (40, trunc((0.5 / 0.95 + 1) * 30) = 45), shifted by (1, 2).
      {16384, 0.95f, 47 * kWidth + 41, {47 * kWidth + 41}},
      // z = 0.9 rounds to the float just below 0.9: the first ring joins it at y = 46.
      {0, 0.9f, 48 * kWidth + 41, {48 * kWidth + 40, 48 * kWidth + 41, 48 * kWidth + 42}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::fill(frame.begin(), frame.end(), 0);
    // RandInt reads entries 1, 2, ...; RandUnit, started at 100, reads 101, 102, 103.
    RandUnitCursor = 100;
    RandomArray[1] = 32701;    // not above the random-rebirth threshold
    RandomArray[2] = 5;        // hue row 5 after the phase
    RandomArray[101] = 16384;  // x = 0
    RandomArray[102] = 24576;  // y = 0.5
    RandomArray[103] = c.depthDraw;
    phase = 1000.0f;
    angle = 0.25f;
    std::vector<float> dots = Dot(0.3f, -0.2f, 0.015f, 0.01f, 0.01f);
    std::vector<int32_t> colours = {77};
    Run(dots, colours, 0.01f);  // z falls to 0.005

    const float a = 0.25f + 0.0031415927f;
    EXPECT_EQ(dots[0], 0.0f);
    EXPECT_EQ(dots[1], 0.5f);
    EXPECT_EQ(dots[2], c.z);
    EXPECT_FLOAT_EQ(dots[3], 0.005f * std::cos(a));
    EXPECT_FLOAT_EQ(dots[4], 0.005f * std::sin(a));
    EXPECT_EQ(colours[0], 1016 + 5 * 64);
    // The centre uses level 63 of the dot's hue row (1336 & 0xFFC0 = 1280).
    EXPECT_EQ(frame[c.centre], palette[1280 + 63]) << c.z;
    EXPECT_EQ(Lit(), c.lit) << c.z;
  }
}

TEST_F(CreditsField, RandomRebirthAboveThreshold) {
  RandUnitCursor = 100;    // its draws read the empty part of the table
  RandomArray[1] = 32702;  // above 32,701: reborn though the depth is fine
  std::vector<float> dots = Dot(0.1f, 0.1f, 0.5f);
  std::vector<int32_t> colours = {3};
  Run(dots, colours, 0.0f);
  EXPECT_EQ(dots[0], -1.0f);
  EXPECT_EQ(dots[1], -1.0f);
  EXPECT_EQ(dots[2], 0.9f);
}

TEST_F(CreditsField, DotsProjectedOffTheCanvasAreDropped) {
  // Drift angle a quarter turn after this step: the push only moves y.
  struct Case { float x; int width; bool centreDrawn; } cases[] = {
      {0.5f, 80, false},   // sx = (0.5 / 0.5 + 1) * 40 = 80: past the limit 78, and so is every ring point
      {0.5f, 84, true},    // limit 82: the centre at 80 stays
      {0.47f, 80, true},   // sx = 77, the last column allowed
      {0.48f, 80, false},  // sx = 78
      {-1.0f, 80, false},  // sx = -40
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> wide(c.width * kHeight, 0);
    frame.swap(wide);
    angle = 1.5707964f - 0.0031415927f;
    std::vector<float> dots = Dot(c.x, 0.0f, 0.5f);
    std::vector<int32_t> colours = {64 * 7};
    DisplayCreditsPellory(40, kHeight / 2, c.width, c.width, kHeight - 2, frame.data(), palette.data(), 1,
                          dots.data(), colours.data(), 0.0f, &phase, &angle);
    const int sx = static_cast<int>((c.x / 0.5f + 1.0f) * 40);
    const int sy = static_cast<int>((dots[1] / 0.5f + 1.0f) * 30);
    const bool centreLit = sx >= 0 && sx + 1 < c.width && frame[(sy + 2) * c.width + sx + 1] == palette[7 * 64 + 63];
    EXPECT_EQ(centreLit, c.centreDrawn) << c.x << " on " << c.width;
    for (int i = 0; i < static_cast<int>(frame.size()); ++i) {
      const int column = i % c.width;
      if (frame[i] != 0) {
        EXPECT_LE(column, c.width - 2) << c.x << " on " << c.width;
      }
    }
    if (!c.centreDrawn && c.x == 0.5f) {
      EXPECT_TRUE(Lit().empty());
    }
    frame.swap(wide);
  }
}

TEST_F(CreditsField, UnfilledTableRebirthsDrawNothing) {
  // Every draw is 0: no random rebirth, and the reborn dots all start at
  // (-1, -1) with depth 0.9, which projects off the canvas.
  std::vector<float> dots;
  std::vector<int32_t> colours;
  for (int i = 0; i < 50; ++i) {
    const std::vector<float> d = Dot(0.01f * i, -0.01f * i, 0.001f * (i % 10));
    dots.insert(dots.end(), d.begin(), d.end());
    colours.push_back(i * 64);
  }
  Run(dots, colours, 0.01f);
  EXPECT_TRUE(Lit().empty());
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(dots[i * 8 + 0], -1.0f) << i;
    EXPECT_EQ(dots[i * 8 + 1], -1.0f) << i;
    EXPECT_EQ(dots[i * 8 + 2], 0.9f) << i;
    EXPECT_EQ(colours[i], 1016) << i;
  }
  // A dot that is not due is moved and drawn as usual.
  std::vector<float> near = Dot(0.0f, 0.0f, 0.7f);
  std::vector<int32_t> nearColour = {0};
  Run(near, nearColour, 0.0f);
  EXPECT_FALSE(Lit().empty());
  EXPECT_EQ(near[2], 0.7f);
}

TEST_F(CreditsField, CanvasOfTheParticleKernelDoesNotCarryOver) {
  // The particle kernel on a 200 x 100 canvas (limits 198 and 96), then the
  // dot field on the fixture's 80 x 60 (limits 78 and 56), then the kernel
  // again: each call plots with its own pitch and limits only.
  constexpr int wideW = 200, wideH = 100;
  std::vector<uint32_t> wide(wideW * wideH, 0);
  std::vector<float> attractors = {1000, 1000, 1000, 0, 0};  // pulls with strength 0
  auto particleKernel = [&](float x, float y) {
    std::vector<float> particle = {x, y, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::fill(wide.begin(), wide.end(), 0);
    SetBrightVeltrane(0, 0, wideW - 1, wideW, wideH - 2, wide.data(), palette.data(), 1, attractors.data(), 1,
                      particle.data(), 0, 0, 100, 0, 0, 0, 1.0f, 0, 0, 0, 0.0f);
  };
  particleKernel(150, 80);
  ASSERT_NE(wide[82 * wideW + 151], 0u);

  // Depth 0.95 draws single points: (0.0095, 0.0095) lands on (40, 30); the
  // second dot projects to column 79 and the third to row 57, both inside
  // the wide canvas's limits but outside this one's.
  angle = 0.5f - 0.0031415927f;
  std::vector<float> dots = Dot(0.0095f, 0.0095f, 0.95f);
  for (float v : Dot(0.93575f, 0.0095f, 0.95f)) dots.push_back(v);
  for (float v : Dot(0.0095f, 0.8645f, 0.95f)) dots.push_back(v);
  std::vector<int32_t> colours = {64, 128, 192};
  Run(dots, colours, 0.0f);
  EXPECT_EQ(Lit(), std::vector<int>{32 * kWidth + 41});

  particleKernel(150, 80);
  EXPECT_NE(wide[82 * wideW + 151], 0u);
  EXPECT_EQ(std::count(wide.begin(), wide.end(), 0u), wideW * wideH - 1);
}

TEST_F(CreditsField, NotANumberDepthIsReborn) {
  std::vector<float> dots = Dot(0.0f, 0.0f, std::nanf(""));
  std::vector<int32_t> colours = {0};
  Run(dots, colours, 0.01f);
  EXPECT_EQ(dots[2], 0.9f);
}

}  // namespace
