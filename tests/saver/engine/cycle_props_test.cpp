/*
 * Checks how a cycled property swings between its limits over time, and how the limits travel
 * between memory and the settings store. Both properties live in the parallel arrays G_aCycleMin,
 * G_aCycleMax and G_aCycleFrames, indexed by property. TransferCycleProps picks its work by an
 * action name: clamp the arrays, write them to the store, read them back, or put factory values in
 * the store. CycledPropertyValue only evaluates the arrays as they stand.
 */
#include "engine/cycle_props.h"

#include <cmath>

#include "engine/template_file.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;

using CyclePropsTest = EngineTest;

constexpr double kPi = 3.14159265358979;

// The value is the midpoint plus half the range times sin(t / frames), with t growing by 2 * pi
// per frame. For 100 to 1000 over 1000 frames, t = 500 * pi gives sin(pi / 2) = 1, so 550 + 450 =
// 1000.
TEST_F(CyclePropsTest, ValueAlongTheSwing) {
  G_aCycleMin[0] = 100.0f;
  G_aCycleMax[0] = 1000.0f;
  G_aCycleFrames[0] = 1000;
  struct Case {
    double t;
    float scale, value;
  } const cases[] = {
      {0.0, 1.0f, 550.0f},
      {500 * kPi, 1.0f, 1000.0f},   // 250 frames
      {1500 * kPi, 1.0f, 100.0f},   // 750 frames
      {2000 * kPi, 1.0f, 550.0f},   // one period
      {500 * kPi, 0.000001f, 0.001f},
  };
  for (const auto& c : cases) EXPECT_NEAR(CycledPropertyValue(0, c.t, c.scale), c.value, c.value * 1e-5) << c.t;
  // Minimum above maximum: starts at the middle and falls first.
  G_aCycleMin[1] = 100.0f;
  // Half the range is now (80 - 100) / 2 = -10, which turns the sine over: one frame in, the value
  // is about 89.4.
  G_aCycleMax[1] = 80.0f;
  G_aCycleFrames[1] = 100;
  EXPECT_FLOAT_EQ(CycledPropertyValue(1, 0.0, 1.0f), 90.0f);
  EXPECT_LT(CycledPropertyValue(1, 2 * kPi, 1.0f), 90.0f);
  // No such property, and a period of 0, give 0 rather than a NaN.
  EXPECT_EQ(CycledPropertyValue(2, 1.0, 1.0f), 0.0f);
  EXPECT_EQ(CycledPropertyValue(-1, 1.0, 1.0f), 0.0f);
  G_aCycleFrames[1] = 0;
  EXPECT_EQ(CycledPropertyValue(1, 1.0, 1.0f), 0.0f);
}

// The limits differ by property: the first maximum stops at 30000, the second at 100. Periods stay
// within 1 to 99999, which also keeps the zero period out.
TEST_F(CyclePropsTest, RangeClamp) {
  G_aCycleMin = {0.0f, 80.0f};
  G_aCycleMax = {40000.0f, 150.0f};
  G_aCycleFrames = {0, 200000};
  TransferCycleProps("CyclePropsSetMinMaxRange");
  EXPECT_EQ(G_aCycleMin, (std::array<float, 2>{1.0f, 80.0f}));
  EXPECT_EQ(G_aCycleMax, (std::array<float, 2>{30000.0f, 100.0f}));
  EXPECT_EQ(G_aCycleFrames, (std::array<int32_t, 2>{1, 99999}));
  // A NaN compares false with both limits, so a plain pair of comparisons would let it through; it
  // has to end at the lower limit.
  G_aCycleMin[0] = std::nanf("");
  TransferCycleProps("CyclePropsSetMinMaxRange");
  EXPECT_EQ(G_aCycleMin[0], 1.0f);
}

// The user's format has a decimal comma, but the store must hold a point, or the text would change
// meaning under another locale.
TEST_F(CyclePropsTest, StoreRoundTripUnderAGermanLocale) {
  SetUserNumberFormat(GermanNumberFormat());
  G_aCycleMin = {2.5f, 90.25f};
  G_aCycleMax = {1000.0f, 96.0f};
  G_aCycleFrames = {1500, 700};
  TransferCycleProps("CyclePropsArraysToReg");
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_00_Min"), "2.5");
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_01_Min"), "90.25");
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_00_Max"), "1000");
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_01_Fra"), "700");
  // Zeroed so that the values checked below can only have come from the store.
  G_aCycleMin = {0, 0};
  G_aCycleMax = {0, 0};
  G_aCycleFrames = {0, 0};
  TransferCycleProps("CyclePropsRegToArrays");
  EXPECT_EQ(G_aCycleMin, (std::array<float, 2>{2.5f, 90.25f}));
  EXPECT_EQ(G_aCycleMax, (std::array<float, 2>{1000.0f, 96.0f}));
  EXPECT_EQ(G_aCycleFrames, (std::array<int32_t, 2>{1500, 700}));
}

TEST_F(CyclePropsTest, FactoryValuesAndDefaults) {
  G_aCycleMin = {1, 2};
  TransferCycleProps("CyclePropsResetToFactory");
  EXPECT_EQ(G_aCycleMin, (std::array<float, 2>{1, 2}));  // the arrays are not changed
  const char* expected[6] = {"600", "600", "3000", "90", "96", "1200"};
  const char* keys[6] = {"PropCycle_00_Min", "PropCycle_00_Max", "PropCycle_00_Fra",
                         "PropCycle_01_Min", "PropCycle_01_Max", "PropCycle_01_Fra"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(store.Get("CycleProps", keys[i]), expected[i]) << keys[i];

  // With the store empty, reading must fall back to the same values that the factory reset writes.
  store.Clear();
  TransferCycleProps("CyclePropsRegToArrays");
  EXPECT_EQ(G_aCycleMin, (std::array<float, 2>{600, 90}));
  EXPECT_EQ(G_aCycleMax, (std::array<float, 2>{600, 96}));
  EXPECT_EQ(G_aCycleFrames, (std::array<int32_t, 2>{3000, 1200}));

  G_aCycleMin = {1, 2};
  TransferCycleProps("NoSuchAction");
  EXPECT_EQ(G_aCycleMin, (std::array<float, 2>{1, 2}));
  EXPECT_FALSE(store.Get("CycleProps", "PropCycle_00_Min").has_value());
}

}  // namespace
