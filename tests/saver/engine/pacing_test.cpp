/*
 * Checks frame pacing, the warm-up wait and the fade that ends an effect cycle, with the clock,
 * event pump and host window replaced by fakes so that no test waits in real time. A test moves
 * the clock or sets the stop flag from inside the pump to imitate events during a wait.
 * EffectCycleFade keeps its progress in G_lFadeStep and G_lCycleFrameCount between calls, while
 * the caller owns the refresh counter and the output value. Those globals must therefore be zero
 * before a new run is measured.
 */
#include "engine/pacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/clock.h"
#include "core/globals.h"
#include "engine/canvas.h"

namespace {

using nerx::G_lCycleFrameCount;
using nerx::G_lFadeStep;

// Counts passes and lets a test act inside one (a handler that sets the
// stop flag, or time passing while events are handled).
class FakePump : public nerx::EventPump {
 public:
  void ProcessEvents() override {
    ++passes;
    // Calling an empty std::function throws, and most tests set no handler.
    if (onPass) onPass();
  }
  int passes = 0;
  std::function<void()> onPass;
};

class FakeHosts : public nerx::HostWindowProbe {
 public:
  bool IsWindow(int32_t handle) override {
    asked.push_back(handle);
    return alive;
  }
  bool alive = true;
  std::vector<int32_t> asked;
};

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramGlobals();
    nerx::InstallClock(&clock);
    nerx::InstallEventPump(&pump);
    nerx::InstallHostWindowProbe(&hosts);
    nerx::G_lTimeDelay = 10;
    nerx::G_lCycleFrameLimit = 0;
    G_lCycleFrameCount = 0;
    G_lFadeStep = 0;
    // The six waits are counted per process, so the count goes back to zero for each test.
    nerx::G_lWarmupCount = 0;
    nerx::G_fnActiveFormName = nullptr;
  }
  void TearDown() override {
    // The fakes are members of this fixture, so the installed pointers are cleared before the
    // members are destroyed.
    nerx::InstallClock(nullptr);
    nerx::InstallEventPump(nullptr);
    nerx::InstallHostWindowProbe(nullptr);
    nerx::G_fnActiveFormName = nullptr;
    ResetProgramGlobals();
  }
  nerx::FakeClock clock;
  FakePump pump;
  FakeHosts hosts;
};

TEST_F(PacingTest, SleepsForTheRestOfTheFrame) {
  struct Case {
    int32_t delay;
    uint32_t start, now;
    uint64_t slept;
  } cases[] = {
      {10, 1000, 1003, 7},            // 3 ms frame
      {10, 1000, 1012, 0},            // frame longer than the delay
      {10, 1000, 1010, 0},            // exactly used up
      {2000, 500, 500, 0},            // a rest of 1000 ms or more never sleeps
      {1000, 500, 501, 999},          // the largest rest that sleeps
      {10, 0xFFFFFFFEu, 1, 7},        // the tick count wrapped during the frame
      {10, 0x80000000u, 0, 0},        // the farthest difference: no overflow
      {0, 1000, 1000, 0},             // no delay configured
      {-5, 1000, 1000, 0},
  };
  // The rest is the delay less the time since the frame start, and only 1 to 999 ms are slept. In
  // the first wrap row, 1 - 0xFFFFFFFE is 3 in 32-bit unsigned arithmetic, which leaves 10 - 3 =
  // 7.
  for (const auto& c : cases) {
    nerx::G_lTimeDelay = c.delay;
    nerx::G_lFrameStart = c.start;
    clock.now = c.now;
    clock.slept = 0;
    EXPECT_FALSE(nerx::PaceFrame());
    EXPECT_EQ(clock.slept, c.slept) << c.delay << " " << c.start << " " << c.now;
  }
  // Events are handled once in each of the nine calls, also in those that do not sleep.
  EXPECT_EQ(pump.passes, 9);
}

TEST_F(PacingTest, StopSetByAHandlerIsReportedInTheSameCall) {
  pump.onPass = [] { G_bCancel = true; };
  clock.now = 100;
  nerx::G_lFrameStart = 100;
  EXPECT_TRUE(nerx::PaceFrame());
  // The frame had its full 10 ms left, so no sleep means the stop flag skipped it.
  EXPECT_EQ(clock.slept, 0u);
}

TEST_F(PacingTest, PreviewEndsWhenTheHostIsGone) {
  G_lRunMode = 2;
  G_lPreviewParent = 4242;
  EXPECT_FALSE(nerx::PaceFrameInPreview());
  hosts.alive = false;
  EXPECT_TRUE(nerx::PaceFrameInPreview());
  // A lost host also sets the shared stop flag, which is why it is cleared before the next check.
  EXPECT_TRUE(G_bCancel);
  EXPECT_EQ(hosts.asked, (std::vector<int32_t>{4242, 4242}));

  // Outside the preview the host is never asked.
  G_bCancel = false;
  G_lRunMode = 1;
  EXPECT_FALSE(nerx::PaceFrameInPreview());
  EXPECT_EQ(hosts.asked.size(), 2u);
}

TEST_F(PacingTest, WarmupWaitsTwentyMillisecondsSixTimesPerProcess) {
  // Time moves only inside the pump here, so the wait can end only by handling events. Six passes
  // reach 18 ms, which is too short; the seventh reaches 21.
  pump.onPass = [this] { clock.now += 3; };
  for (int call = 1; call <= 8; ++call) {
    const uint32_t before = clock.now;
    const int passes = pump.passes;
    nerx::WarmupDelay();
    if (call <= 6) {
      EXPECT_GE(clock.now - before, 20u);
      EXPECT_EQ(pump.passes - passes, 7);  // 21 ms in steps of 3
    } else {
      // From the seventh call on it returns at once, without even handling events.
      EXPECT_EQ(clock.now, before);
      EXPECT_EQ(pump.passes, passes);
    }
  }
  EXPECT_EQ(nerx::G_lWarmupCount, 6);
}

TEST_F(PacingTest, FadeFollowsAHalfCosine) {
  // Amplitude 50,000, faded every frame (refresh counter already past 1).
  int32_t counter = 5, out = -1;
  std::vector<int32_t> seen(301);
  for (int step = 1; step <= 300; ++step) {
    // With a refresh of 1 and the counter at 5 the fade starts on the first call. The values
    // follow 25000 * (1 + cos(pi * step / 300)): about 49998.6 at step 1, exactly 25000 at step
    // 150 and about 1.4 at step 299.
    EXPECT_FALSE(nerx::EffectCycleFade(50000, 1, counter, out));
    seen[step] = out;
  }
  EXPECT_EQ(seen[1], 49999);
  EXPECT_EQ(seen[150], 25000);
  EXPECT_EQ(seen[299], 1);
  EXPECT_EQ(seen[300], 0);
  // Zero is kept for the last step, because callers can take it as the sign that the fade is over.
  for (int step = 1; step < 300; ++step) EXPECT_GE(seen[step], 1) << step;
  // The step returns to zero by itself, ready for the next fade.
  EXPECT_EQ(G_lFadeStep, 0);
}

TEST_F(PacingTest, RefreshFadeAloneReEmitsAndBudgetFadeLeavesTheTheme) {
  struct Case {
    int32_t budget, refresh;
    int firstFadeFrame, endFrame;
    bool result;
  } cases[] = {
      {0, 100, 101, 400, false},   // refresh only: ends with 0 particles, re-emit
      {100, 1500, 101, 400, true}, // budget: leave the theme
      {-5, 100, 101, 400, false},  // a negative budget is none
  };
  for (const auto& c : cases) {
    nerx::G_lCycleFrameLimit = c.budget;
    // Both counters outlive a call, so a case would otherwise start where the last one ended.
    G_lCycleFrameCount = 0;
    G_lFadeStep = 0;
    int32_t counter = 0, out = 50000;
    int firstFade = 0, end = 0;
    bool result = false;
    for (int frame = 1; frame <= 500 && !end; ++frame) {
      const bool r = nerx::EffectCycleFade(50000, c.refresh, counter, out);
      if (!firstFade && out < 50000) firstFade = frame;
      if (out == 0) {
        end = frame;
        result = r;
      } else {
        EXPECT_FALSE(r);
      }
    }
    // A limit of 100 is passed on frame 101, which is also fade step 1; step 300 then falls on
    // frame 101 + 299 = 400. In the budget case the refresh limit of 1500 is never reached.
    EXPECT_EQ(firstFade, c.firstFadeFrame) << c.budget;
    EXPECT_EQ(end, c.endFrame) << c.budget;
    EXPECT_EQ(result, c.result) << c.budget;
  }
}

TEST_F(PacingTest, WithoutRefreshOrBudgetNothingFades) {
  int32_t counter = 0, out = 777;
  for (int frame = 0; frame < 1000; ++frame) EXPECT_FALSE(nerx::EffectCycleFade(777, 0, counter, out));
  EXPECT_EQ(out, 777);
  // With both limits off the frames are not even counted, so switching one on later starts from
  // zero.
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(G_lCycleFrameCount, 0);
}

TEST_F(PacingTest, AFadeEndingWhileTheVideoWindowIsActiveLeavesTheTheme) {
  nerx::G_fnActiveFormName = [] { return std::string("frmVideo"); };
  int32_t counter = 0, out = 0;
  bool last = false;
  // The refresh fade ends on frame 400, the last call, so `last` holds the result of the ending
  // frame. Without the video window that result would be false, as no budget is set.
  for (int frame = 1; frame <= 400; ++frame) last = nerx::EffectCycleFade(100, 100, counter, out);
  EXPECT_TRUE(last);
  EXPECT_EQ(out, 0);
}

TEST_F(PacingTest, BudgetStaysUsedUpUntilADriverResetsTheCount) {
  nerx::G_lCycleFrameLimit = 2;
  EXPECT_FALSE(nerx::EffectCycleDue());
  EXPECT_FALSE(nerx::EffectCycleDue());
  // The third call is the first past the limit of 2. Reporting it does not clear the count, so the
  // fourth call reports it too.
  EXPECT_TRUE(nerx::EffectCycleDue());
  EXPECT_TRUE(nerx::EffectCycleDue());
  G_lCycleFrameCount = 0;
  EXPECT_FALSE(nerx::EffectCycleDue());
}

}  // namespace
