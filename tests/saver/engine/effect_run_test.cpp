/*
 * Runs RunEffect against a fake particle kernel that records its arguments, one KernelCall for
 * each frame. The run is a loop that ends on G_bCancel or on its own frame budget, so a fake event
 * pump raises the flag at a chosen frame. Tests set G_tEffect and the run globals first, then read
 * the particle counts, attractors and speeds from calls. Entry n - 1 of calls is frame n.
 */
#include "engine/effect_run.h"

#include <gtest/gtest.h>

#include "core/prog_random.h"
#include "engine/colors.h"
#include "engine/themes.h"
#include "run_fixture.h"

namespace {

// What the particle kernel received in one frame.
struct KernelCall {
  // The fake kernel fills this struct by position, so the order of the fields must match the list
  // in its push_back.
  int32_t centreX, centreY, widthBound, pitch, heightBound;
  int32_t attractorCount, particleCount, startHue, hueSpread, brightMult, hueSource, levelSource, levelWrap;
  float projScale;
  int32_t glowRadius, stereoOn, stereoHue;
  float stereoSep;
  std::vector<float> attractors;
  float firstSpeed;  // speed of particle 0 before the step
};

// Stops the run from inside the event pass of a chosen frame.
class StopAtFrame : public nerx::EventPump {
 public:
  // The frame whose event pass raises the flag has its kernel call recorded too, so stopAt = 1
  // yields one entry.
  void ProcessEvents() override {
    if (++frames >= stopAt) G_bCancel = true;
  }
  int frames = 0, stopAt = 1;
};

class EffectRunTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // A fixed seed makes the emitted particles and paths repeat from run to run.
    InitRandomTableSeeded(7);
    nerx::InstallEventPump(&pump);
    nerx::lib::CalcHueConeBrightness.InstallFake([](auto...) {});
    nerx::lib::InitRandomArray.InstallFake([] {});
    nerx::lib::SetBrightVeltrane.InstallFake(
        [this](int32_t cx, int32_t cy, int32_t wb, int32_t pitch, int32_t hb, uint32_t*, const uint32_t*, int32_t ac,
               const float* a, int32_t pc, float* p, int32_t hue, int32_t spread, int32_t bm, int32_t hs, int32_t ls,
               int32_t lw, float ps, int32_t gr, int32_t so, int32_t sh, float ss) {
          // An attractor takes 4 floats and a particle 8, with the speed at index 6. The speed is
          // read before the loop below overwrites it, so 0 means freshly emitted and 1 means moved
          // by an earlier frame.
          calls.push_back({cx, cy, wb, pitch, hb, ac, pc, hue, spread, bm, hs, ls, lw, ps, gr, so, sh, ss,
                           std::vector<float>(a, a + 4 * ac), p[6]});
          for (int32_t i = 0; i < pc; ++i) p[8 * i + 6] = 1.0f;  // marks particles the kernel has moved
        });
    MakeCanvas(152, 100);
    nerx::G_lClipRight = 151;
    nerx::G_lClipBottom = 98;
    nerx::G_lCenterX = 76;
    nerx::G_lCenterY = 50;
    nerx::G_sngProjScale = 63.0f;
    nerx::G_sngFocalLength = 1.0f;
    nerx::G_lTimeDelay = 0;
    G_lRunMode = 0;
    nerx::G_tEffect = nerx::EffectSettings{};
    nerx::G_tEffect.lPixels = 50;
    nerx::G_tEffect.lAttractors = 2;
    nerx::G_lCycleFrameLimit = 0;
  }
  void TearDown() override {
    // The pump is a member of this fixture, so it is uninstalled before it is destroyed.
    nerx::InstallEventPump(nullptr);
    nerx::G_bRecording = 0;
    RunTest::TearDown();
  }
  // Resets neither pump.frames nor G_bCancel, so a test that runs more than once must do that
  // itself.
  void RunFrames(int frames) {
    pump.stopAt = frames;
    nerx::RunEffect(0);
  }
  StopAtFrame pump;
  std::vector<KernelCall> calls;
};

TEST_F(EffectRunTest, KernelArgumentsOfAFrame) {
  nerx::G_tEffect.sngStereoSep = 500.0f;
  nerx::G_tEffect.lStereoOn = 1;
  nerx::G_tEffect.lStereoHue = 240;
  nerx::G_tEffect.lBrightMult = 1250;
  nerx::G_tEffect.lARadius = 3;
  nerx::G_tEffect.sngGravity = 150.0f;
  RunFrames(1);
  ASSERT_EQ(calls.size(), 1u);
  const KernelCall& k = calls[0];
  EXPECT_EQ(k.centreX, 76);
  EXPECT_EQ(k.centreY, 50);
  EXPECT_EQ(k.widthBound, 151);
  EXPECT_EQ(k.pitch, 152);
  EXPECT_EQ(k.heightBound, 98);
  EXPECT_EQ(k.attractorCount, 2);
  EXPECT_EQ(k.particleCount, 50);
  EXPECT_EQ(k.brightMult, 1250);
  EXPECT_EQ(k.glowRadius, 3);
  EXPECT_EQ(k.stereoOn, 1);
  EXPECT_EQ(k.stereoHue, 240);
  // The setting is divided by 10000 on its way to the kernel: 500 becomes 0.05. Gravity is divided
  // by 1000000.
  EXPECT_FLOAT_EQ(k.stereoSep, 0.05f);
  EXPECT_FLOAT_EQ(k.projScale, 63.0f);
  EXPECT_FLOAT_EQ(k.attractors[3], 0.00015f);  // gravity scaled
  EXPECT_FLOAT_EQ(k.attractors[7], 0.00015f);
  EXPECT_EQ(k.firstSpeed, 0.0f);  // freshly emitted
  EXPECT_TRUE(G_bCancel);
}

// Each value lies outside its range and must arrive at the nearest limit. The separation stops at
// 9999, which scales to 0.9999, and the blend multiplier at 100, which gives the factor 100 + 720
// = 820.
TEST_F(EffectRunTest, SettingsAreClampedToTheirRunStartRanges) {
  nerx::G_tEffect.lEmitters = 0;
  nerx::G_tEffect.lAttractors = 12;
  nerx::G_tEffect.lPixels = 3;
  nerx::G_tEffect.lBrightMult = 5;
  nerx::G_tEffect.lColorComp = 9;
  nerx::G_tEffect.lStereoHue = 400;
  nerx::G_tEffect.sngStereoSep = 12345.6f;
  nerx::G_lBlendMult = 300;
  RunFrames(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].attractorCount, 9);
  EXPECT_EQ(calls[0].particleCount, 10);
  EXPECT_EQ(calls[0].brightMult, 100);
  EXPECT_EQ(calls[0].hueSource, 3);
  EXPECT_EQ(calls[0].stereoHue, 359);
  EXPECT_FLOAT_EQ(calls[0].stereoSep, 0.9999f);
  EXPECT_EQ(nerx::G_lBlendMult, 100);
  EXPECT_EQ(factors.front(), 820);
}

// A refresh of 100 gives 101 frames at full count, then a fade that thins the particles until
// frame 400. Frame 401 emits anew inside the same call, so only the particles start over.
TEST_F(EffectRunTest, RefreshFadesOutAndReEmitsWithinTheCall) {
  nerx::G_tEffect.lRefresh = 100;
  nerx::G_tEffect.lPixels = 1000;
  RunFrames(402);
  ASSERT_EQ(calls.size(), 402u);
  for (int frame = 1; frame <= 101; ++frame) EXPECT_EQ(calls[frame - 1].particleCount, 1000) << frame;
  EXPECT_EQ(calls[101].particleCount, 1000);  // frame 102: step 1 rounds to 1000 for this amplitude
  EXPECT_LT(calls[250].particleCount, 1000);
  for (int frame = 102; frame <= 400; ++frame) EXPECT_GE(calls[frame - 1].particleCount, 1) << frame;
  EXPECT_EQ(calls[399].particleCount, 1);  // frame 400 runs with the last step's 1, then ends with 0
  // Frame 401 starts a fresh emission with all particles.
  EXPECT_EQ(calls[400].particleCount, 1000);
  EXPECT_EQ(calls[400].firstSpeed, 0.0f);
  // One frame later the particles carry the kernel's mark again, so the emission happened once and
  // not on each frame.
  EXPECT_EQ(calls[401].firstSpeed, 1.0f);
  EXPECT_EQ(calls[399].firstSpeed, 1.0f);
  // The attractor paths, the spline parameter and the hue carry on.
  EXPECT_NE(calls[400].attractors, calls[0].attractors);
  EXPECT_NE(calls[400].startHue, calls[0].startHue);
}

// The frame limit of 100 starts the fade long before the refresh of 1500 would, and the call
// returns after 400 frames. While recording, the same fade leads to a new emission instead, and
// the pump has to stop the run.
TEST_F(EffectRunTest, BudgetFadeEndsTheCallUnlessARecordingStarted) {
  nerx::G_tEffect.lRefresh = 1500;
  nerx::G_lCycleFrameLimit = 100;
  pump.stopAt = 100000;
  nerx::RunEffect(0);
  EXPECT_EQ(calls.size(), 400u);
  // The flag is still clear, which proves that the budget ended the call and not the pump.
  EXPECT_FALSE(G_bCancel);

  calls.clear();
  nerx::G_bRecording = 1;
  nerx::G_lCycleFrameCount = 0;
  pump.frames = 0;
  pump.stopAt = 450;
  nerx::LoadEffectSettings(1, 1.0f);
  // Set after the load, so that loading the effect cannot replace it.
  nerx::G_tEffect.lPixels = 50;
  nerx::RunEffect(0);
  EXPECT_EQ(calls.size(), 450u);
  EXPECT_EQ(calls[400].firstSpeed, 0.0f);  // re-emitted at frame 401
}

TEST_F(EffectRunTest, SplineStepsMoveTheAttractors) {
  struct Case {
    int32_t steps;
    bool moveEveryFrame;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    calls.clear();
    pump.frames = 0;
    // The previous case ended by raising this flag, and it would cut the next run short.
    G_bCancel = false;
    nerx::G_tEffect = nerx::EffectSettings{};
    nerx::G_tEffect.lPixels = 20;
    nerx::G_tEffect.lAttractors = 3;
    nerx::G_tEffect.lSplnSteps = c.steps;
    RunFrames(6);
    ASSERT_EQ(calls.size(), 6u);
    for (size_t f = 1; f < calls.size(); ++f) {
      EXPECT_EQ(calls[f].attractors != calls[f - 1].attractors, c.moveEveryFrame) << c.steps << " frame " << f;
    }
  }
}

TEST_F(EffectRunTest, PreviewWithoutHostEndsAtItsFirstFrame) {
  G_lRunMode = 2;
  G_lPreviewParent = 0;
  // Far beyond the one frame expected, so the cancel checked below must come from the run itself.
  pump.stopAt = 1000;
  nerx::RunEffect(0);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(G_bCancel);
}

// Ties go to the even neighbour: 1022.5 gives 1022 where rounding halves up would give 1023, while
// 1023.5 gives 1024 either way.
TEST(HueAngleArgument, RoundsHalfToEven) {
  struct Case {
    double angle;
    int32_t expected;
  } cases[] = {{1023.7, 1024}, {1023.5, 1024}, {1022.5, 1022}, {0.4, 0}, {511.5, 512}, {0.5, 0}};
  for (const auto& c : cases) EXPECT_EQ(nerx::HueAngleArgument(c.angle), c.expected) << c.angle;
}

}  // namespace
