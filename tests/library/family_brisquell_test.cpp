/*
 * Drives the Brisquell engine through its two exports and checks the records, pixels and helper
 * results it leaves behind. A test usually fills the random table, applies a Props object, builds
 * a Shells object and then calls Frame repeatedly, reading shell states between calls. The
 * settings live in the engine and not in Shells, so Apply has to come before the frames that
 * depend on them. The random table, its cursors and the settings are shared by all tests in the
 * process, which is why cases set them up again.
 */
#include "family_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace nerxpix;
using namespace family_test;

namespace nerxpix {
// These helpers are declared here so that the tests can call them directly. A changed parameter
// list shows up as a link error, but a changed return type does not, because it is not part of the
// linked name.
double BrisquellRiseNormaliser();
double BrisquellReburstSpeed();
uint32_t BrisquellGlyphPoints(char glyph, int32_t x, int32_t y, float size, int32_t cls);
}  // namespace nerxpix

namespace {

constexpr int32_t kWidth = 80, kHeight = 60, kTop = 2;

// Every setting of BrisquellSetProps, defaulting to a calm kind 1 burst.
struct Props {
  // The defaults put the centre at (40, 29), since (60 - 2) / 2 is 29. With a projection of 40
  // this gives half extents of 1.0 and 0.725 units, which the rise test relies on.
  int32_t centreX = kWidth / 2, centreY = (kHeight - kTop) / 2, width = kWidth, pitch = kWidth, top = kTop,
          height = kHeight;
  float projection = 40.0f, glyph8Factor = 1.0f;
  // Shells has fields of the same name for riseProb, trailCount and trailSparkSpeed, passed with
  // each frame. Changing one object leaves the other as it was.
  int32_t riseProb = 0, trailCount = 8, riseDuration = 20, trailSparkSpeed = 0;
  float rateStart = 0.5f, rateEnd = 0.5f, riseFactor = 0.95f;
  int32_t pathProb = 0, pathCount = 8, shapedProb = 0, shape = 0, lowest = 10;
  // The weights w2 to w8 start at zero, so a test enables a kind by raising its weight; the other
  // numbered fields tune the kind with the same digit.
  int32_t w3 = 0, reburst3 = 30, div3 = 4;
  float glyph3 = 2.0f;
  int32_t level3 = 50, keepVelocity = 0;
  int32_t w4 = 0, earliestDeath = 10, div4 = 4, spark4 = 0, renewal4 = 16000, startLevel4 = 60, reburst4 = 0;
  int32_t w2 = 0, factor2 = 3;
  float glyph2 = 2.0f;
  int32_t level2 = 50;
  int32_t w5 = 0, change5 = 20, group5 = 4;
  float glyph5 = 2.0f;
  int32_t level5 = 50;
  int32_t w6 = 0, rings6 = 3, thickness6 = 10;
  int32_t w7 = 0, div7 = 4, spin7 = 5, spark7 = 0;
  float radius7 = 0.2f;
  int32_t renewal7 = 16000, detached7 = 0;
  int32_t w8 = 0, div8 = 4;
  float glyph8 = 1.0f;
  int32_t range8 = 20, level8 = 50;
  // Eight entries match the default pathCount. A larger count needs larger vectors, as only the
  // raw pointers are passed on.
  std::vector<float> px = std::vector<float>(8), py = std::vector<float>(8), pz = std::vector<float>(8);

  // Hands over all settings by position. Many neighbours share a type, so the compiler will not
  // notice two swapped arguments. A field changed later has no effect until Apply runs again, and
  // the path vectors must outlive the frames that write paths into them.
  void Apply() {
    BrisquellSetProps(centreX, centreY, width, pitch, top, height, projection, glyph8Factor, riseProb, trailCount,
                      riseDuration, trailSparkSpeed, rateStart, rateEnd, riseFactor, pathProb, pathCount,
                      shapedProb, shape, lowest, w3, reburst3, div3, glyph3, level3, keepVelocity, w4,
                      earliestDeath, div4, spark4, renewal4, startLevel4, reburst4, w2, factor2, glyph2, level2,
                      w5, change5, group5, glyph5, level5, w6, rings6, thickness6, w7, div7, spin7, spark7,
                      radius7, renewal7, detached7, w8, div8, glyph8, range8, level8, px.data(), py.data(),
                      pz.data());
  }
};

// The frame arguments and the caller's records.
struct Shells {
  int32_t shells, perShell;
  int32_t minAge = 0, speedRange = 4, hueJitter = 40;
  float speedBase = 0.5f, speedScale = 1.0f;
  int32_t survival = 32000;
  float gravity = 0.0001f, drag = 0.98f;
  int32_t endMode = 0, baseHue = 100, hueRange = 200, riseProb = 0, trailCount = 8, trailSparkSpeed = 0;
  // Passed by address and kept between frames; in end mode 1 the engine counts it down as shells
  // finish.
  int32_t live;
  std::vector<uint32_t> palette = TaggedPalette();
  GuardedFrame frame{kWidth, kHeight};
  // Eight integers per shell: index 0 is the state, 1 the start counter, 2 the number alive, 3 the
  // group size, and 5 the glyph class.
  std::vector<int32_t> shell;
  // Twelve floats per shell, starting with its position.
  std::vector<float> motion;
  // Four integers per particle, next to eight floats per particle in the vector below.
  std::vector<int32_t> states;
  std::vector<float> particles;

  // Sizes every record vector from the two counts and zeroes it. Either count may be zero, which
  // leaves the matching vectors empty.
  Shells(int32_t n, int32_t p)
      : shells(n), perShell(p), live(n), shell(8 * n, 0), motion(12 * n, 0.0f), states(4 * n * p, 0),
        particles(8 * n * p, 0.0f) {
    for (int32_t k = 0; k < n; ++k) shell[8 * k] = 1;  // ready to launch
  }
  // Advances the scene by one frame. The records and live are passed as they stand, so consecutive
  // calls continue the same animation, while changed scalar fields take effect at the next call.
  void Frame() {
    SetBrightBrisquell(frame.data(), palette.data(), shells, perShell, minAge, speedRange, hueJitter, speedBase,
                       speedScale, survival, gravity, drag, endMode, baseHue, hueRange, riseProb, trailCount,
                       trailSparkSpeed, &live, shell.data(), motion.data(), states.data(), particles.data());
  }
  // Reads -1 once a shell has ended in end mode 1. After a burst it normally holds the burst kind,
  // except that kind 6 runs in state 1. No accessor here checks k.
  int32_t State(int32_t k) const { return shell[8 * k]; }
  int32_t Alive(int32_t k) const { return shell[8 * k + 2]; }
  int32_t Glyph(int32_t k) const { return shell[8 * k + 5]; }
  const float* Position(int32_t k) const { return &motion[12 * k]; }
};

}  // namespace

// A weight of 32768 lies above the largest draw, 32767, so each case has one possible outcome
// whatever the random table holds. In the fourth case w3 already covers the whole range and w4 is
// never reached.
TEST(Brisquell, BurstKindFollowsTheCumulativeWeights) {
  struct Case {
    int32_t w2, w3, w4, w5, w6, w7, w8;
    int32_t kind;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 1},              // no weights: only kind 1
      {32768, 0, 0, 0, 0, 0, 0, 2},
      {0, 0, 0, 0, 0, 0, 32768, 8},
      {0, 32768, 32768, 0, 0, 0, 0, 3},      // the earlier kind takes the whole range
      {0, 0, 0, 0, 32768, 0, 0, 6},          // kind 6 keeps glyph class 6, state 1
  };
  for (const Case& c : cases) {
    InitRandomArray();
    // A fresh object for each case, so weights from the previous one do not carry over.
    Props props;
    props.w2 = c.w2, props.w3 = c.w3, props.w4 = c.w4, props.w5 = c.w5, props.w6 = c.w6, props.w7 = c.w7,
    props.w8 = c.w8;
    props.Apply();
    // With 32 particles per shell the start delay is 32 >> 6 = 0 frames, so all six shells have
    // launched after the single frame below.
    Shells run(6, 32);
    run.Frame();
    for (int32_t k = 0; k < 6; ++k) {
      EXPECT_EQ(run.Glyph(k), c.kind) << "shell " << k;
      EXPECT_EQ(run.State(k), c.kind == 6 ? 1 : c.kind);
    }
  }
}

TEST(Brisquell, RiseProbabilityDecidesWhetherShellsRise) {
  for (int32_t probability : {0, 32768}) {
    InitRandomArray();
    Props props;
    // Short enough for a rise and the burst after it to fit into the 60 frames several times.
    props.riseDuration = 5;
    props.Apply();
    Shells run(4, 16);
    run.riseProb = probability;
    run.survival = -1;  // every burst ends after one frame and the shell relaunches
    bool rose = false, burst = false;
    for (int frame = 0; frame < 60; ++frame) {
      run.Frame();
      // Glyph class 0 marks a rising shell. The conditional yields one of the two variables
      // itself, so the assignment sets whichever flag applies.
      for (int32_t k = 0; k < 4; ++k) (run.Glyph(k) == 0 ? rose : burst) = true;
    }
    EXPECT_EQ(rose, probability > 0) << probability;
    EXPECT_TRUE(burst) << probability;  // a rise always ends in a burst
  }
}

TEST(Brisquell, EndModeOneCountsEveryShellDownOnce) {
  InitRandomArray();
  Props props;
  props.Apply();
  Shells run(3, 8);
  run.endMode = 1;
  run.speedScale = 0.0f;  // the particles stay on the canvas
  run.survival = 16384;
  for (int frame = 0; frame < 200; ++frame) {
    run.Frame();
    int32_t dead = 0;
    for (int32_t k = 0; k < 3; ++k) dead += run.State(k) == -1;
    // Checked after each frame, because a shell counted down twice would leave live below 3 - dead
    // even if the final values happened to look right.
    ASSERT_EQ(run.live, 3 - dead) << "frame " << frame;
  }
  EXPECT_EQ(run.live, 0);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(run.State(k), -1);
}

// A particle dies by chance when its draw exceeds the survival threshold and it is old enough. The
// third case uses a minimum age of 100 over 20 frames, so even a threshold of -1 kills nothing.
TEST(Brisquell, SurvivalThresholdAndMinimumAge) {
  struct Case {
    int32_t survival, minAge;
    bool allAlive;
  } cases[] = {
      {32767, 0, true},   // RandInt never exceeds it: no chance deaths
      {-1, 0, false},     // every draw exceeds it
      {-1, 100, true},    // young particles are spared
  };
  for (const Case& c : cases) {
    InitRandomArray();
    Props props;
    props.Apply();
    Shells run(2, 16);
    // In end mode 1 a dead shell stays at -1. Otherwise it would launch again and its state could
    // not tell a survivor from a newcomer.
    run.endMode = 1;
    run.speedScale = 0.0f;  // zero velocities: nothing leaves the canvas
    run.gravity = 0.0f;
    run.survival = c.survival;
    run.minAge = c.minAge;
    for (int frame = 0; frame < 20; ++frame) run.Frame();
    for (int32_t k = 0; k < 2; ++k) {
      if (c.allAlive) {
        EXPECT_EQ(run.State(k), 1);
        EXPECT_EQ(run.Alive(k), 16);
      } else {
        EXPECT_EQ(run.State(k), -1);
      }
    }
  }
}

TEST(Brisquell, KindTwoGroupsAtTheHighestSurvivalThreshold) {
  // (32,767 + 98,304) / 4 truncates to 32,767, which no draw exceeds: even
  // with draws at their top value the groups never die by chance.
  const RandomState saved = RandomState::Take();
  // Every draw now returns the top value, the worst case for survival. The table and cursors are
  // global, so they are saved above and put back at the end.
  std::fill(RandomArray, RandomArray + kRandomTableSize, 32767);
  RandIntCursor = RandUnitCursor = RandPeekCursor = 0;
  Props props;
  props.w2 = 32768;
  props.Apply();
  // 320 particles delay the second shell by 320 >> 6 = 5 frames, so it launches in frame 6 and
  // still has most of the 40 frames to lose a group.
  Shells run(2, 320);
  run.endMode = 1;
  run.speedScale = 0.0f;
  run.gravity = 0.0f;
  run.survival = 32767;
  for (int frame = 0; frame < 40; ++frame) run.Frame();
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(run.State(k), 2);
    // Kind 2 counts living groups and not particles: a group size of 8, for example, would give
    // 320 / 8 = 40.
    EXPECT_EQ(run.Alive(k), 320 / run.shell[8 * k + 3]) << "shell " << k;
  }
  // Reached even after a failed check, because the checks above are EXPECT. An ASSERT would return
  // early and leave the constant table to later tests.
  saved.Restore();
}

TEST(Brisquell, ShellsStartStaggeredByParticleCount) {
  InitRandomArray();
  Props props;
  props.Apply();
  for (int32_t perShell : {16, 128}) {
    Shells run(4, perShell);
    const int32_t wait = perShell >> 6;  // 0 and 2 frames per shell
    // With a delay of 2 the four shells launch in frames 1, 3, 5 and 7, so eight frames cover them
    // all.
    for (int32_t frame = 1; frame <= 8; ++frame) {
      run.Frame();
      for (int32_t k = 0; k < 4; ++k) {
        const bool launched = frame >= k * wait + 1;
        // The counter rises with the frames and stops at launch. With a delay of 2, shell 2 reads
        // 4 after frame 4 and stays at 5 from frame 5 on.
        EXPECT_EQ(run.shell[8 * k + 1], launched ? k * wait + 1 : frame) << perShell << " shell " << k;
        if (frame == k * wait + 1) {
          EXPECT_EQ(run.shell[8 * k + 4], 0) << "launched this frame";
        }
      }
    }
  }
}

// The normaliser is the first velocity that covers a distance of 1 in n frames when each velocity
// is q times the one before. For q = 0.5 and n = 8 that is 0.5 / (1 - 1/256), about 0.50196; for q
// = 1 it must be 1 / n, so 0.05 for 20 frames.
TEST(Brisquell, RiseNormaliserCoversTheDistanceInNFrames) {
  struct Case {
    float q;
    int32_t n;
  } cases[] = {{0.9f, 20}, {0.5f, 8}, {1.0f, 20}, {1.0f, 1}, {1.1f, 10}};
  for (const Case& c : cases) {
    Props props;
    props.riseFactor = c.q;
    props.riseDuration = c.n;
    props.Apply();
    const double v0 = BrisquellRiseNormaliser();
    // Sum of the first n velocities for a distance of 1.
    double sum = 0.0, v = v0;
    // Adds the current velocity before shrinking it, so the first term is v0 unreduced and exactly
    // n terms are summed.
    for (int32_t i = 0; i < c.n; ++i, v *= c.q) sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-4) << "q " << c.q << " n " << c.n;
  }
}

TEST(Brisquell, RiseWithoutSlowingEndsAtItsTarget) {
  // q = 1: the closed form divides by 1 - q. The rise must still end inside
  // the box its target is drawn from, not n times as far.
  InitRandomArray();
  Props props;
  props.riseFactor = 1.0f;
  props.riseDuration = 30;
  props.Apply();
  Shells run(1, 16);
  run.riseProb = 32768;
  // Launches the shell, so the 30 frames that follow cover the whole rise duration.
  run.Frame();
  ASSERT_EQ(run.Glyph(0), 0);
  // The half extents of the canvas in world units: 40 / 40 = 1.0 across and 29 / 40 = 0.725 down.
  const float hw = static_cast<float>(props.centreX) / props.projection;
  const float hh = static_cast<float>(props.centreY) / props.projection;
  for (int frame = 0; frame < 30; ++frame) run.Frame();
  ASSERT_NE(run.Glyph(0), 0) << "the rise ends after its duration";
  // The target box here is x from -0.9 to 0.9, y from -0.6525 to 0.2175 and z from 0.9 to 1.2. The
  // small margin absorbs the rounding of 30 added float steps.
  const float* p = run.Position(0);
  EXPECT_GE(p[0], -0.9f * hw - 1e-4f);
  EXPECT_LE(p[0], 0.9f * hw + 1e-4f);
  EXPECT_GE(p[1], -0.9f * hh - 1e-4f);
  EXPECT_LE(p[1], 0.3f * hh + 1e-4f);
  EXPECT_GE(p[2], 0.9f - 1e-4f);
  EXPECT_LE(p[2], 1.2f + 1e-4f);
}

TEST(Brisquell, ReburstSpeedUsesTheLastParticleCount) {
  Props props;
  props.div3 = 4;
  props.Apply();
  Shells run(1, 0);
  run.Frame();  // P = 0
  // The speed is worked out when settings are applied, from the particle count of the latest
  // frame. A frame therefore has to run before Apply, and the value is read only afterwards. A
  // count of 0 has no usable logarithm and must give the full 0.0025.
  props.Apply();
  EXPECT_DOUBLE_EQ(BrisquellReburstSpeed(), 0.0025);
  Shells run64(1, 64);
  run64.Frame();
  props.Apply();
  // ln 4 / ln 64 is 1/3, so the ratio is 2/3 and the expected speed is 4/9 of 0.0025, about
  // 0.00111.
  const double ratio = 1.0 - std::log(4.0) / std::log(64.0);
  EXPECT_DOUBLE_EQ(BrisquellReburstSpeed(), ratio * ratio * 0.0025);
}

TEST(Brisquell, OtherDrawingExportsDoNotChangeItsCanvas) {
  // Brisquell's frame call must draw with the canvas of its settings even
  // when another export set a larger one in between.
  InitRandomArray();
  const RandomState start = RandomState::Take();
  auto runOnce = [&](bool interleave) {
    // Both runs start from the same table and cursors, so any difference between them comes from
    // the interleaved call.
    start.Restore();
    Shells(0, 40).Frame();  // the same particle count behind the settings
    Props props;
    props.w2 = 8000, props.w3 = 8000, props.w8 = 8000;
    props.Apply();
    if (interleave) {
      // Much larger than the 80 by 60 frame: drawing with this canvas would write past the frame's
      // buffer or place the pixels differently.
      const int32_t w = 400, h = 300;
      std::vector<uint32_t> big(w * h, 0), palette(65536, 0x00808080);
      std::vector<float> attractors = {0, 0, 5, 0, 0};
      std::vector<float> particles = {0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      SetBrightVeltrane(w / 2, h / 2, w - 1, w, h - 2, big.data(), palette.data(), 1, attractors.data(), 1,
                        particles.data(), 0, 0, 100, 0, 0, 0, 100.0f, 0, 0, 0, 0.0f);
      // The other export may have consumed random draws. Without this reset the runs would differ
      // for that reason alone.
      start.Restore();
    }
    Shells run(5, 40);
    run.speedScale = 3.0f;
    for (int frame = 0; frame < 40; ++frame) run.Frame();
    EXPECT_TRUE(run.frame.GuardIntact());
    // Rules out two empty frames comparing equal.
    EXPECT_GT(run.frame.LitCount(), 20);
    return std::make_pair(run.frame.pixels, run.particles);
  };
  const auto alone = runOnce(false);
  const auto interleaved = runOnce(true);
  EXPECT_EQ(alone.first, interleaved.first);
  EXPECT_EQ(alone.second, interleaved.second);
}

TEST(Brisquell, PathsAroundShellsGoToItsOwnPathArrays) {
  // Another engine's path set between the settings and the frame must not
  // be overwritten by Brisquell's paths around its shells.
  InitRandomArray();
  Props props;
  props.pathProb = 32768;
  props.Apply();
  std::vector<float> other(20, 7.0f);
  // All three global path pointers share one array filled with 7, so a write through any of them
  // shows up in the comparison after the frame.
  PathX = PathY = PathZ = other.data();
  Shells run(2, 16);
  run.Frame();
  EXPECT_EQ(other, std::vector<float>(20, 7.0f));
  // The vector starts as zeros, so a difference proves that a path was written to the arrays given
  // in the settings.
  EXPECT_NE(props.px, std::vector<float>(8, 0.0f));
  EXPECT_EQ(props.px[6], props.px[0]);  // closed: the last two repeat the first two
  EXPECT_EQ(props.px[7], props.px[1]);
}

TEST(Brisquell, BrokenCountsStayInsideTheTables) {
  // Ring counts outside 1..99, divisors and group sizes below 1, levels
  // outside 0..63 and a path too short to close: nothing may read or write
  // outside the engine's tables or the caller's records.
  struct Case {
    int32_t weightKind;  // which kind gets all the weight
    // Goes into a different setting for each kind: the ring count for 6, the group size for 5, the
    // factor for 2 and the divisor for the others.
    int32_t value;
  } cases[] = {{6, 0}, {6, 1000}, {6, -5}, {3, 0}, {4, 0}, {7, -3}, {8, 0}, {5, 0}, {2, -100}};
  for (const Case& c : cases) {
    InitRandomArray();
    Props props;
    props.pathProb = 10000, props.pathCount = 2, props.shapedProb = 10000;
    props.level2 = props.level3 = props.level5 = props.level8 = 500;
    props.lowest = -40;
    switch (c.weightKind) {
      case 2: props.w2 = 32768, props.factor2 = c.value; break;
      // The change after 3 frames makes the reburst code run with the broken divisor within the 60
      // frames.
      case 3: props.w3 = 32768, props.div3 = c.value, props.reburst3 = 3; break;
      case 4: props.w4 = 32768, props.div4 = c.value, props.reburst4 = 1; break;
      case 5: props.w5 = 32768, props.group5 = c.value; break;
      case 6: props.w6 = 32768, props.rings6 = c.value; break;
      case 7: props.w7 = 32768, props.div7 = c.value; break;
      case 8: props.w8 = 32768, props.div8 = c.value; break;
    }
    props.Apply();
    Shells run(3, 24);
    for (int frame = 0; frame < 60; ++frame) run.Frame();
    EXPECT_TRUE(run.frame.GuardIntact()) << c.weightKind << " " << c.value;
    // Apart from background, black and white, a pixel must carry the tag of the test palette. A
    // colour fetched from outside the palette would normally lack it.
    for (uint32_t px : run.frame.pixels)
      if (px != GuardedFrame::kBackground && px != 0 && px != 0x00FFFFFF) {
        ASSERT_TRUE(IsTagged(px)) << std::hex << px;
      }
  }
}

// The helper returns the number of points it appended. The classes step through the values where a
// count changes, including just past the largest one: 'A' goes from 38 points at class 37 to 2 at
// class 38, and 'B' from 29 at class 30 to 1 at class 31.
TEST(Brisquell, BurstGlyphsHaveThePointsOfTheirClass) {
  // Size 3 keeps every multiple distinct, so each listed point is appended.
  struct Case {
    char glyph;
    int32_t cls;
    uint32_t points;
  } cases[] = {
      {'A', 5, 6},   {'A', 6, 10},  {'A', 13, 14}, {'A', 14, 18}, {'A', 21, 22}, {'A', 25, 26},
      {'A', 29, 30}, {'A', 30, 34}, {'A', 37, 38}, {'A', 38, 2},   {'B', 2, 2},   {'B', 3, 3},
      {'B', 5, 5},   {'B', 7, 7},   {'B', 10, 9},  {'B', 12, 11}, {'B', 14, 13}, {'B', 18, 17},
      {'B', 22, 21}, {'B', 26, 25}, {'B', 30, 29}, {'B', 31, 1},  {'C', 1, 2},   {'C', 4, 3},
      {'C', 8, 5},   {'C', 12, 9},  {'C', 16, 13}, {'C', 20, 17}, {'C', 24, 21}, {'C', 32, 25},
      {'C', 40, 33},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrisquellGlyphPoints(c.glyph, 500, 500, 3.0f, c.cls), c.points) << c.glyph << " class " << c.cls;
  // Kind 8 at scale 1/32: h equals the countdown.
  const struct {
    int32_t countdown;
    uint32_t points;
  } stars[] = {{0, 5}, {1, 5}, {3, 9}, {7, 17}, {8, 25}, {30, 25}};
  for (const auto& c : stars) EXPECT_EQ(BrisquellGlyphPoints('D', 500, 500, 1.0f / 32.0f, c.countdown), c.points);
  // A centre outside the canvas drops the whole glyph.
  for (char glyph : {'A', 'B', 'C', 'D'}) EXPECT_EQ(BrisquellGlyphPoints(glyph, -1, 500, 3.0f, 10), 0u);
}

TEST(Brisquell, GroupBurstsReburstOrEnd) {
  struct Case {
    int32_t kind, reburst;
    int32_t state;  // right after the change
  } cases[] = {{3, 0, 1}, {4, 1, 1}, {4, 0, -1}};
  for (const Case& c : cases) {
    InitRandomArray();
    Props props;
    if (c.kind == 3) props.w3 = 32768, props.reburst3 = 5;
    if (c.kind == 4) {
      props.w4 = 32768, props.reburst4 = c.reburst, props.earliestDeath = 3;
      props.renewal4 = -1;  // members renew every frame, so they die with their leader
    }
    props.Apply();
    Shells run(1, 32);
    run.endMode = 1;
    // Kind 3 must change by its timer, so no particle may die by chance. Kind 4 ends with its
    // leaders, so they must die as soon as their earliest death allows.
    run.survival = c.kind == 4 ? -1 : 32767;
    run.speedScale = 0.0f;
    run.Frame();
    ASSERT_EQ(run.State(0), c.kind);
    // Counts frames after the launch frame, so the result equals the configured 5 or 3. The limit
    // of 50 keeps a shell that never changes from hanging the test.
    int frames = 0;
    while (run.State(0) == c.kind && frames < 50) run.Frame(), ++frames;
    EXPECT_EQ(run.State(0), c.state) << "kind " << c.kind;
    if (c.state == 1) {
      // After a reburst the particles count singly again, so all 32 are alive and not just one per
      // group.
      EXPECT_EQ(run.Alive(0), 32);
      EXPECT_EQ(run.Glyph(0), 1);
    }
    EXPECT_EQ(frames, c.kind == 3 ? 5 : 3);
  }
}

// Random settings are held for a round while the frame arguments change every frame, so records
// made under one set of arguments meet another. The seed is fixed, which makes a failure
// repeatable with the same compiler and standard library.
TEST(Brisquell, SoakWithRandomArguments) {
  std::mt19937 rng(9);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  InitRandomArray();
  for (int round = 0; round < 4; ++round) {
    Props props;
    props.projection = real(5.0f, 200.0f);
    props.riseDuration = pick(-2, 40);
    props.riseFactor = real(0.8f, 1.05f);
    props.rateStart = real(0.0f, 1.0f), props.rateEnd = real(0.0f, 1.0f);
    props.trailSparkSpeed = pick(0, 1);
    // The path count stops at 8, the length of the path vectors; the shape and level ranges below
    // deliberately go past both ends.
    props.pathProb = pick(0, 12000), props.pathCount = pick(0, 8), props.shapedProb = pick(0, 12000);
    props.shape = pick(-1, 15), props.lowest = pick(-10, 70);
    // Seven weights of up to 5000 usually leave room for kind 1, but their sum can reach 35000 and
    // then fill the whole draw range.
    props.w2 = pick(0, 5000), props.w3 = pick(0, 5000), props.w4 = pick(0, 5000), props.w5 = pick(0, 5000);
    props.w6 = pick(0, 5000), props.w7 = pick(0, 5000), props.w8 = pick(0, 5000);
    props.div3 = pick(-1, 50), props.div4 = pick(-1, 50), props.div7 = pick(-1, 50), props.div8 = pick(-1, 50);
    props.group5 = pick(-1, 40), props.factor2 = pick(-5, 10), props.rings6 = pick(-5, 200);
    props.reburst3 = pick(0, 40), props.reburst4 = pick(0, 1), props.keepVelocity = pick(0, 1);
    props.detached7 = pick(0, 1), props.range8 = pick(0, 40), props.earliestDeath = pick(0, 30);
    props.level2 = pick(-10, 80), props.level3 = pick(-10, 80), props.level5 = pick(-10, 80);
    props.level8 = pick(-10, 80), props.startLevel4 = pick(-10, 80);
    props.Apply();
    // Zero particles per shell is included on purpose.
    Shells run(pick(1, 6), pick(0, 150));
    run.trailCount = pick(-2, 200);
    for (int frame = 0; frame < 100; ++frame) {
      run.minAge = pick(0, 20), run.speedRange = pick(0, 8), run.hueJitter = pick(0, 2000);
      run.speedBase = real(0.0f, 1.0f), run.speedScale = real(0.0f, 4.0f), run.survival = pick(-1, 32767);
      run.gravity = real(-0.001f, 0.001f), run.drag = real(0.8f, 1.0f), run.endMode = pick(0, 1);
      run.baseHue = pick(-3000, 3000), run.hueRange = pick(0, 3000), run.riseProb = pick(0, 32768);
      run.Frame();
      // No exact picture can be predicted for random input, so the check is that nothing was
      // written outside the frame.
      ASSERT_TRUE(run.frame.GuardIntact()) << "round " << round << " frame " << frame;
    }
  }
}
