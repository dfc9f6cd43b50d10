/*
 * Checks the frame statistics and the performance log built from them. UpdatePerfStats adds up
 * blit time and counts frames in windows of G_lWriteLog frames, and a completed window rewrites
 * G_sPerfText. PerformanceReportLines then joins that text with the math, blend and blit totals,
 * and AppendPerformanceLog writes the lines to disk. All of these totals are globals, cleared by
 * the engine reset in the base fixture. The clock, local time and report locale are replaced so
 * that the expected text is fixed.
 */
#include "engine/perf_log.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/globals.h"
#include "engine/canvas.h"
#include "engine/perf_counters.h"
#include "engine/themes.h"
#include "engine_fixture.h"
#include "temp_folder.h"

namespace {

using namespace nerx;

// Month, day, hour and minute all have one digit, so missing zero padding would show.
const LocalDateTime kWhen{2026, 3, 7, 9, 5};

class PerfLogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallClock(&clock);
    SetLocalTimeSource([] { return kWhen; });
    ResetReportLocale();
  }
  void TearDown() override {
    // The clock is a member of this fixture and must not stay installed after it.
    InstallClock(nullptr);
    SetLocalTimeSource(nullptr);
    ResetReportLocale();
    EngineTest::TearDown();
  }
  // One compositor pass at tick t: its blit takes blitMs.
  void Frame(uint32_t t, uint32_t blitMs = 0) {
    clock.now = t;
    // This reads the fake clock and gives t, so the blit appears to take exactly blitMs.
    const uint32_t start = GetTickCount();
    clock.now = t + blitMs;
    UpdatePerfStats(start);
  }
  FakeClock clock;
};

TEST_F(PerfLogTest, NumberFormats) {
  struct Case {
    double v;
    const char* english;
    const char* german;
  } cases[] = {
      {60, "60.00", "60,00"},     {0.5, ".50", ",50"},          {0, ".00", ",00"},
      {0.004, ".00", ",00"},      {0.005, ".01", ",01"},        {60.005, "60.01", "60,01"},
      {0.125, ".13", ",13"},      {99.999, "100.00", "100,00"}, {1234.5678, "1234.57", "1234,57"},
      {-0.5, "-.50", "-,50"},     {1e-300, ".00", ",00"},
  };
  // No zero is written before the separator, so 0.5 is ".50" and -0.5 is "-.50". An exact half
  // moves away from zero, not to even: 0.125 gives ".13". Thousands are not grouped.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatHundredths(c.v, "."), c.english) << c.v;
    EXPECT_EQ(FormatHundredths(c.v, ","), c.german) << c.v;
  }
  // Not-a-number gives an empty text.
  EXPECT_EQ(FormatHundredths(std::numeric_limits<double>::quiet_NaN(), "."), "");
  EXPECT_EQ(FormatTwoDigits(5), "05");
  // Two digits are a minimum; longer numbers are not cut.
  EXPECT_EQ(FormatTwoDigits(123), "123");
  EXPECT_EQ(FormatLogDate(kWhen, "/"), "03/07/2026 09:05");
  EXPECT_EQ(FormatLogDate(kWhen, "."), "03.07.2026 09:05");
  EXPECT_EQ(PadLeft("12", 7), "     12");
  EXPECT_EQ(PadLeft("12345678", 7), "12345678");
}

TEST_F(PerfLogTest, StatisticsLineTimeFields) {
  const ReportLocale english;
  struct Case {
    double seconds;
    const char* time;
  } cases[] = {
      {5, "00:00:00:05"},         {2.5, "00:00:00:02"},      {3.5, "00:00:00:04"},
      {3661, "00:01:01:01"},      {90061, "01:01:01:01"},    {86399.6, "01:00:00:00"},
  };
  // The fields are days, hours, minutes and seconds: 90061 = 86400 + 3600 + 60 + 1. Seconds are
  // rounded before the split, with halves to even, so 2.5 gives 2 and 3.5 gives 4. That order lets
  // 86399.6 carry into a full day instead of showing 60 seconds.
  for (const auto& c : cases) {
    const std::string line = PerfStatsLine(60, 300, c.seconds, kWhen, english);
    EXPECT_EQ(line, std::string("fps: 60.00  F: 300  T: ") + c.time + "  03/07/2026 09:05") << c.seconds;
  }
  const ReportLocale german{",", "."};
  EXPECT_EQ(PerfStatsLine(0.5, 100, 200, kWhen, german), "fps: ,50  F: 100  T: 00:00:03:20  03.07.2026 09:05");
}

TEST_F(PerfLogTest, ThreeWindowsOfAHundredFramesOverFiveSeconds) {
  G_lWriteLog = 100;
  // 300 frames from tick 1000 to tick 6000, each blit taking 2 ms.
  for (uint32_t i = 0; i < 300; ++i) {
    // Integer division spreads the frames evenly and puts the last one, i = 299, exactly on tick
    // 6000.
    Frame(1000 + i * 5000 / 299, 0);
    // i = 98 is the 99th frame, one short of a full window.
    if (i == 98) {
      EXPECT_EQ(G_sPerfText, "") << "no line before the first window completes";
    }
  }
  // The rate covers the whole run: 300 frames in 5 seconds.
  EXPECT_EQ(G_sPerfText, "fps: 60.00  F: 300  T: 00:00:00:05  03/07/2026 09:05");
  EXPECT_EQ(G_lStatsWindows, 3);
  EXPECT_EQ(G_lStatsTotalMs, 5000);
  EXPECT_EQ(G_lStatsFrames, 0);
  EXPECT_EQ(G_lBlitEndTick, 6000);

  // The frame rate is computed in double: 7 frames in 6 s.
  ResetEngineState();
  G_lWriteLog = 7;
  for (uint32_t i = 0; i < 7; ++i) Frame(1 + i * 1000);  // one window of 6 seconds
  // Seven frames span six gaps of 1000 ms, and 7 / 6 = 1.17; whole-number division would give
  // 1.00.
  EXPECT_EQ(G_sPerfText.substr(0, 14), "fps: 1.17  F: ");
}

TEST_F(PerfLogTest, BlitTimeWindowsThatTakeNoTimeAndTheSwitch) {
  // Off: nothing is measured.
  G_lWriteLog = 0;
  Frame(500, 3);
  EXPECT_EQ(G_lBlitTime, 0);
  EXPECT_EQ(G_lBlitEndTick, 0);

  G_lWriteLog = 2;
  Frame(500, 3);
  EXPECT_EQ(G_lBlitTime, 3);
  // The window starts when the first blit ends, 500 + 3, not when it begins.
  EXPECT_EQ(G_lStatsWindowStart, 503);
  // A window that took no time is not counted; its start stays.
  clock.now = 503;
  UpdatePerfStats(503);
  EXPECT_EQ(G_lStatsWindows, 0);
  // The second frame fills the window of 2 with 0 ms elapsed, which would mean dividing by zero.
  // The frame count starts over all the same.
  EXPECT_EQ(G_lStatsFrames, 0);
  EXPECT_EQ(G_lStatsWindowStart, 503);
  EXPECT_EQ(G_sPerfText, "");
  // Across a wrap of the tick count the blit takes 32 ms, not 4 billion.
  clock.now = 0xFFFFFFF0u;
  const uint32_t start = GetTickCount();
  clock.now = 0x10;
  UpdatePerfStats(start);
  // Blit time adds up over calls: 3 from the first frame, 0 from the second, and 16 ms on each
  // side of the wrap.
  EXPECT_EQ(G_lBlitTime, 3 + 32);
  EXPECT_EQ(AbsTickDiff(5, 9), 4u);
  // The shorter way round the 32-bit range is taken, whichever argument comes first.
  EXPECT_EQ(AbsTickDiff(0x10, 0xFFFFFFF0u), 32u);
}

class PerfReportTest : public PerfLogTest {
 protected:
  void SetUp() override {
    PerfLogTest::SetUp();
    G_lPerfBpp = 32;
    G_lCanvasWidth = G_lCanvasPitch = 1024;
    G_lCanvasHeight = 768;
    G_lBlendMult = 95;
    G_lTimeDelay = 10;
    G_lPerfPixels = 5000;
    // The report copies this line as it stands, so no frames have to be run first.
    G_sPerfText = "fps: 60.00  F: 300  T: 00:00:00:05  03/07/2026 09:05";
  }
};

TEST_F(PerfReportTest, TheEightLines) {
  // 2.5 measured seconds: T = 2, shares are component seconds / 2.
  G_lMathTime = 1500;
  G_lBlendTime = 700;
  G_lBlitTime = 300;
  const std::vector<std::string> expected = {
      std::string(120, '-'),
      "Nerx Veltrane 3.2  3.2.1000  32-bpp   Screen: 1024*768   Pitch: 1024   Blend: 95   Delay: 10   Pixels: 5000",
      "nerx-veltrane",
      "fps: 60.00  F: 300  T: 00:00:00:05  03/07/2026 09:05",
      "   Math     :        1    75.00 %",
      "   Blending :        0    35.00 %",
      "   Blt/Flip :        0    15.00 %",
      "   Total    :        2   100.00 %",
  };
  EXPECT_EQ(PerformanceReportLines("nerx-veltrane"), expected);

  SetReportLocale({",", "."});
  EXPECT_EQ(PerformanceReportLines("nerx-veltrane")[4], "   Math     :        1    75,00 %");
  EXPECT_EQ(PerformanceReportLines("nerx-veltrane")[7], "   Total    :        2   100,00 %");
}

TEST_F(PerfReportTest, SharesOfShortAndLongRuns) {
  // Under one measured second: no shares, the total still written.
  G_lMathTime = 300;
  G_lBlendTime = 200;
  G_lBlitTime = 100;
  std::vector<std::string> lines = PerformanceReportLines("x");
  // 600 ms make T = 0, which cannot be divided by, so the three share lines are left out. Four
  // heading lines and the total remain.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "   Total    :        0   100.00 %");

  // 1.9 s: T = 1, the shares add up to 190.
  G_lMathTime = 1900;
  G_lBlendTime = G_lBlitTime = 0;
  lines = PerformanceReportLines("x");
  ASSERT_EQ(lines.size(), 8u);
  // 1.9 seconds over T = 1 gives 190 %.
  EXPECT_EQ(lines[4], "   Math     :        1   190.00 %");
  EXPECT_EQ(lines[5], "   Blending :        0      .00 %");

  // A long run: hours of milliseconds, the sum past the 32-bit range.
  G_lMathTime = G_lBlendTime = G_lBlitTime = 2000000000;
  lines = PerformanceReportLines("x");
  // The sum is 6,000,000,000 ms, so T is 6,000,000 and each part is a third of it.
  EXPECT_EQ(lines[4], "   Math     :  2000000    33.33 %");
  EXPECT_EQ(lines[7], "   Total    :  6000000   100.00 %");
}

TEST_F(PerfReportTest, AppendedInBinaryWithCarriageReturnLineFeeds) {
  nerxtest::TempFolder dir;
  const std::string path = dir / kPerformanceLogName;
  ASSERT_TRUE(AppendPerformanceLog(path, {"a", "b"}));
  ASSERT_TRUE(AppendPerformanceLog(path, {"c"}));
  // The raw bytes are compared because reading as text could hide the line endings. The second
  // call must keep what the first one wrote.
  const std::vector<uint8_t> bytes = nerxtest::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb\r\nc\r\n");
  // A missing folder is reported as a failure, not created.
  EXPECT_FALSE(AppendPerformanceLog(dir / "missing/NerxPerf.log", {"a"}));
  EXPECT_FALSE(ProgramBaseName().empty());
}

}  // namespace
