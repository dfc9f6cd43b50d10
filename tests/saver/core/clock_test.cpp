/*
 * Checks that tick differences stay right when the 32-bit counter wraps, with a fake clock and the
 * real one.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(TickCount, DifferencesSurviveTheWrap) {
  EXPECT_EQ(TickDiff(5u, 0xFFFFFFFBu), 10u);
  EXPECT_EQ(TickDiff(1000u, 400u), 600u);
  nerx::FakeClock fake;
  fake.now = 0xFFFFFFF0u;
  nerx::InstallClock(&fake);
  const uint32_t start = GetTickCount();
  Sleep(40);
  EXPECT_EQ(TickDiff(GetTickCount(), start), 40u);
  // 16 ticks reach the wrap and the other 24 give 0x18.
  EXPECT_EQ(GetTickCount(), 0x18u);
  nerx::InstallClock(nullptr);
}

TEST(TickCount, SteadyClockDoesNotGoBack) {
  const uint32_t a = GetTickCount();
  Sleep(2);
  const uint32_t b = GetTickCount();
  EXPECT_GE(TickDiff(b, a), 2u);
  EXPECT_LT(TickDiff(b, a), 0x80000000u);
}

}  // namespace
