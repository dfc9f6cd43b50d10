#include "internal.h"
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace nerxpix;

namespace {

// Tagged cone palette: blue = level, green = row & 255, red = row >> 8.
std::vector<uint32_t> TaggedPalette() {
  std::vector<uint32_t> p(65536);
  for (uint32_t i = 0; i < p.size(); ++i) p[i] = ((i >> 6) >> 8) << 16 | ((i >> 6) & 255u) << 8 | (i & 63u);
  return p;
}
uint32_t RowOf(uint32_t c) { return ((c >> 16) & 255u) << 8 | ((c >> 8) & 255u); }
uint32_t LevelOf(uint32_t c) { return c & 255u; }

struct Lit {
  int32_t col, row;
  uint32_t colour;
};

struct Particle {
  float x, y, z, vx, vy, vz, speed, previous;
};

// One call of the kernel on a small canvas, with the program's way of passing
// the bounds (width - 1, height - 2) and an attractor that does not pull.
struct Scene {
  static constexpr int32_t kWidth = 40;
  static constexpr int32_t kHeight = 30;
  std::vector<uint32_t> palette = TaggedPalette();
  std::vector<uint32_t> frame = std::vector<uint32_t>(kWidth * kHeight, 0);
  std::vector<float> attractors = {100.0f, 100.0f, 100.0f, 0.0f, 0.0f};
  std::vector<Particle> particles;
  int32_t centreX = 0, centreY = 0, width = kWidth, height = kHeight;
  int32_t startHue = 5, hueSpread = 0, brightMult = 100, hueSource = 0, levelSource = 1, levelWrap = 0;
  float projScale = 1.0f;
  int32_t glowRadius = 0, stereoOn = 0, stereoHue = 0;
  float stereoSep = 0.0f;

  void Add(float x, float y, float z, float vx = 0, float vy = 0, float vz = 0, float speed = 0) {
    particles.push_back({x, y, z, vx, vy, vz, speed, 0.0f});
  }
  void Run() {
    particles.push_back({});  // the spare record callers keep
    SetBrightVeltraneScalar(centreX, centreY, width - 1, width, height - 2, frame.data(), palette.data(),
                            static_cast<int32_t>(attractors.size() / 4), attractors.data(),
                            static_cast<int32_t>(particles.size() - 1), &particles[0].x, startHue, hueSpread,
                            brightMult, hueSource, levelSource, levelWrap, projScale, glowRadius, stereoOn,
                            stereoHue, stereoSep);
    particles.pop_back();
  }
  std::vector<Lit> LitPixels() const {
    std::vector<Lit> out;
    for (int32_t i = 0; i < static_cast<int32_t>(frame.size()); ++i)
      if (frame[i] != 0) out.push_back({i % width, i / width, frame[i]});
    return out;
  }
};

}  // namespace

TEST(SetBrightVeltrane, BoundaryColumnsAndRows) {
  // z = 1, scale 1, centre 0: the particle's x and y are its screen point,
  // which lands one column right and two rows down.
  const int32_t w = Scene::kWidth, h = Scene::kHeight;
  struct Case { float x, y; bool drawn; int32_t col, row; } cases[] = {
      {0, 0, true, 1, 2},
      {w - 3, 0, true, w - 2, 2},       // last column
      {w - 2, 0, false, 0, 0},          // limit is width - 2
      {0, h - 5, true, 1, h - 3},       // last row
      {0, h - 4, false, 0, 0},          // limit is height - 4
      {-0.5f, -0.5f, true, 1, 2},       // truncation towards zero
      {-1, 0, false, 0, 0},
      {0, -1, false, 0, 0},
      {1e30f, 0, false, 0, 0},          // beyond int32: saturates and fails the test
  };
  for (const Case& c : cases) {
    Scene s;
    s.Add(c.x, c.y, 1.0f);
    s.Run();
    const std::vector<Lit> lit = s.LitPixels();
    ASSERT_EQ(lit.size(), c.drawn ? 1u : 0u) << c.x << "," << c.y;
    if (c.drawn) {
      EXPECT_EQ(lit[0].col, c.col);
      EXPECT_EQ(lit[0].row, c.row);
    }
  }
}

TEST(SetBrightVeltrane, EachCallUsesItsOwnCanvas) {
  Scene wide;
  wide.Add(30, 3, 1.0f);
  wide.Run();
  EXPECT_EQ(wide.LitPixels().size(), 1u);
  Scene narrow;
  narrow.width = 20;
  narrow.frame.assign(20 * Scene::kHeight, 0);
  narrow.Add(30, 3, 1.0f);
  narrow.Run();
  EXPECT_TRUE(narrow.LitPixels().empty());
}

TEST(SetBrightVeltrane, LevelSourcesAndTheWrap) {
  // The particle sits on the axis at z = 1 after its step; speeds in powers of
  // two keep the products exact.
  struct Case {
    int32_t source, mult, wrap;
    float z, vx, vz, speedBefore;
    uint32_t level;
  } cases[] = {
      {1, 1000, 1, 1.0f, 0.07f, 0, 0, 6},            // L = 70 wraps to 6
      {1, 1000, 0, 1.0f, 0.07f, 0, 0, 63},           // or stops at 63
      {1, 1000, 2, 1.0f, 0.07f, 0, 0, 63},           // only 1 wraps
      {1, 100, 0, 1.0f, 0.0625f, 0, 0, 6},           // 6.25
      {0, 3200, 0, 1.0f, 0, 0, 0, 50},               // |p| * M / 64
      {2, 100, 0, 1.0f, 0.0625f, 0, 0.125f, 0},      // slowing down: -50 stops at 0
      {2, 100, 1, 1.0f, 0.0625f, 0, 0.125f, 14},     // or wraps: -50 AND 63
      {2, 100, 0, 1.0f, 0.125f, 0, 0.0625f, 50},     // speeding up: +50
      {3, 100, 0, 1.0625f, 0, -0.0625f, 0, 0},       // approaching: -6 stops at 0
      {3, 100, 1, 1.0625f, 0, -0.0625f, 0, 58},      // or wraps
      {7, 100, 1, 1.0625f, 0, -0.0625f, 0, 58},      // unknown source: radial speed
      {3, 100, 0, 0.9375f, 0, 0.0625f, 0, 6},        // receding: +6
  };
  for (const Case& c : cases) {
    Scene s;
    s.centreX = 20;
    s.centreY = 15;
    s.levelSource = c.source;
    s.brightMult = c.mult;
    s.levelWrap = c.wrap;
    s.Add(-c.vx, 0, c.z, c.vx, 0, c.vz, c.speedBefore);
    s.Run();
    const std::vector<Lit> lit = s.LitPixels();
    ASSERT_EQ(lit.size(), 1u) << "source " << c.source << " mult " << c.mult;
    EXPECT_EQ(LevelOf(lit[0].colour), c.level) << "source " << c.source << " mult " << c.mult << " wrap " << c.wrap;
    EXPECT_EQ(RowOf(lit[0].colour), 5u);
  }
}

TEST(SetBrightVeltrane, HueSourcesPickTheRowAndWrapTheCircle) {
  struct Case {
    int32_t source, spread, startHue;
    float z, vx, vz, speedBefore;
    uint32_t row;
  } cases[] = {
      {0, 0, 5, 1.0f, 0, 0, 0, 5},                   // S = 0: the start hue's row
      {0, 128, 5, 1.0f, 0, 0, 0, 7},                 // |p| * S = 128: two rows on
      {0, 100, 5, 1.0f, 0, 0, 0, 6},                 // 100 / 64 rounds down
      {0, 65536, 5, 1.0f, 0, 0, 0, 5},               // a full turn
      {1, 32, 5, 1.0f, 0.0625f, 0, 0, 7},            // S * 64 * speed
      {2, 2, 5, 1.0f, 0.0625f, 0, 0.125f, 4},        // -64: one row back
      {3, 16, 5, 1.0625f, 0, -0.0625f, 0, 4},        // -64
      {3, 16, 0, 1.0625f, 0, -0.0625f, 0, 1023},     // back past hue 0
      {9, 16, 0, 1.0625f, 0, -0.0625f, 0, 1023},     // unknown source: radial speed
      {0, 0, 1029, 1.0f, 0, 0, 0, 5},                // start hue wraps too
  };
  for (const Case& c : cases) {
    Scene s;
    s.centreX = 20;
    s.centreY = 15;
    s.hueSource = c.source;
    s.hueSpread = c.spread;
    s.startHue = c.startHue;
    s.levelSource = 0;
    s.brightMult = 3200;  // level 50, so every colour is lit
    s.Add(-c.vx, 0, c.z, c.vx, 0, c.vz, c.speedBefore);
    s.Run();
    const std::vector<Lit> lit = s.LitPixels();
    ASSERT_EQ(lit.size(), 1u) << "source " << c.source;
    EXPECT_EQ(RowOf(lit[0].colour), c.row) << "source " << c.source << " spread " << c.spread;
  }
}

TEST(SetBrightVeltrane, StereoSecondImage) {
  struct Case {
    int32_t on;
    float x, sep;
    bool second;
    int32_t col2;
  } cases[] = {
      {1, 10, 4, true, 7},     // shifted left by the separation
      {1, 10, -4, true, 15},
      {1, 5, 30, false, 0},    // second image off the left edge: the first still draws
      {1, 30, -10, false, 0},  // off the right edge
      {0, 10, 4, false, 0},
      {2, 10, 4, false, 0},    // only 1 switches it on
  };
  for (const Case& c : cases) {
    Scene s;
    s.stereoOn = c.on;
    s.stereoSep = c.sep;
    s.stereoHue = 100;
    s.Add(c.x, 3, 1.0f, 0, 0, 0, 0.5f);  // level 50 from speed 0.5 * M 100
    s.particles[0].vx = 0.5f;
    s.particles[0].x -= 0.5f;
    s.Run();
    const std::vector<Lit> lit = s.LitPixels();
    ASSERT_EQ(lit.size(), c.second ? 2u : 1u) << c.on << " " << c.x << " " << c.sep;
    const Lit* first = nullptr;
    const Lit* second = nullptr;
    for (const Lit& l : lit) (l.col == static_cast<int32_t>(c.x) + 1 ? first : second) = &l;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RowOf(first->colour), 5u);
    if (c.second) {
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->col, c.col2);
      EXPECT_EQ(second->row, 5);
      EXPECT_EQ(RowOf(second->colour), 105u);
      EXPECT_EQ(LevelOf(second->colour), 50u);
      // The second record carries the first image's brightness.
      ASSERT_EQ(PlotListCursor, 2u);
      EXPECT_EQ(PlotList[1].brightness, PlotList[0].brightness);
      EXPECT_EQ(PlotList[1].colour, static_cast<int32_t>(second->colour));
    }
  }
}

TEST(SetBrightVeltrane, ParticlesAtOrBehindTheEyeMoveButAreNotDrawn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float z : {0.0f, -0.0f, -0.25f, -5.0f, nan}) {
    Scene s;
    s.Add(3, 3, z - 0.25f, 0, 0, 0.25f, 0.5f);
    s.Run();
    EXPECT_TRUE(s.LitPixels().empty()) << z;
    const Particle& p = s.particles[0];
    EXPECT_EQ(p.previous, 0.5f);
    if (std::isnan(z)) continue;  // a NaN position turns the pull and the speed to NaN as well
    EXPECT_EQ(p.z, z);
    EXPECT_EQ(p.speed, 0.25f);
  }
}

TEST(SetBrightVeltrane, StepPullsWithEveryAttractorBeforeMoving) {
  // A at (2,0,0) strength 4 pulls by (2,0,0); B at (0,0,-1) strength 1 by
  // (0,0,-1), measured from the position before the step.
  Scene s;
  s.attractors = {2, 0, 0, 4, 0, 0, -1, 1, 0};
  s.Add(0, 0, 0, 0.5f, 0, 0, 0.75f);
  s.Run();
  const Particle& p = s.particles[0];
  EXPECT_EQ(p.vx, 2.5f);
  EXPECT_EQ(p.vy, 0.0f);
  EXPECT_EQ(p.vz, -1.0f);
  EXPECT_EQ(p.x, 2.5f);
  EXPECT_EQ(p.z, -1.0f);
  EXPECT_EQ(p.speed, std::sqrt(2.5f * 2.5f + 1.0f));
  EXPECT_EQ(p.previous, 0.75f);
}

TEST(SetBrightVeltrane, ParticleOnAnAttractorBecomesNaNAndIsNeverDrawn) {
  Scene s;
  s.attractors = {3, 3, 1, 1, 0};
  s.Add(3, 3, 1);
  s.Run();
  EXPECT_TRUE(std::isnan(s.particles[0].x));
  EXPECT_TRUE(s.LitPixels().empty());
  s.Run();
  EXPECT_TRUE(s.LitPixels().empty());
}

TEST(SetBrightVeltrane, AttractorGlowByRadius) {
  // Attractor at (0,0,1) over the centre (20,15): size (4 / R) / z.
  struct Case { int32_t radius; float z; uint32_t records; } cases[] = {
      {0, 1.0f, 0},    {-3, 1.0f, 0},  // no glow at R <= 0
      {4, 1.0f, 1},    {2, 1.0f, 1},   {8, 1.0f, 9},  {99, 1.0f, 29},
      {4, 2.0f, 9},    // size exactly 0.5: not below 0.5, so the dot ends after its 0.6 ring
      {4, 0.0f, 0},    // no z test, but the projection fails the bounds test
  };
  for (const Case& c : cases) {
    Scene s;
    s.centreX = 20;
    s.centreY = 15;
    s.glowRadius = c.radius;
    s.attractors = {0, 0, c.z, 0, 0};
    s.Run();
    EXPECT_EQ(PlotListCursor, c.records) << "R " << c.radius << " z " << c.z;
    if (c.records == 1) {
      const std::vector<Lit> lit = s.LitPixels();
      ASSERT_EQ(lit.size(), 1u);
      EXPECT_EQ(lit[0].col, 21);
      EXPECT_EQ(lit[0].row, 17);
      EXPECT_EQ(RowOf(lit[0].colour), 5u);
      EXPECT_EQ(LevelOf(lit[0].colour), 63u);
    }
  }
}

TEST(SetBrightVeltrane, WorstCaseFrameStaysWithinThePlotList) {
  // Stereo, 99,999 visible particles and nine 29-point glows would need
  // 200,259 records; the list keeps its 200,000.
  Scene s;
  s.centreX = 20;
  s.centreY = 15;
  s.glowRadius = 99;
  s.stereoOn = 1;
  s.stereoSep = 1.0f;
  s.attractors.clear();
  for (int a = 0; a < 9; ++a) s.attractors.insert(s.attractors.end(), {1, 1, 1, 0});
  s.attractors.push_back(0);
  for (int n = 0; n < 99999; ++n) s.Add(0, 0, 1);
  s.Run();
  EXPECT_EQ(PlotListCursor, kPlotListCapacity);
  EXPECT_FALSE(s.LitPixels().empty());
}
