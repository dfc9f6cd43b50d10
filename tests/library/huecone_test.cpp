#include "internal.h"
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace nerxpix;

namespace {

constexpr uint32_t kSentinel = 0xDEADBEEFu;
constexpr size_t kGuard = 64;

// A cone palette followed by a guard row that no build may touch.
struct Cone {
  std::vector<uint32_t> entries = std::vector<uint32_t>(65536 + kGuard, kSentinel);
  uint32_t at(uint32_t hue, uint32_t level) const { return entries[hue * 64 + level]; }
  bool guardIntact() const {
    for (size_t i = 65536; i < entries.size(); ++i)
      if (entries[i] != kSentinel) return false;
    return true;
  }
  bool untouched() const {
    for (uint32_t v : entries)
      if (v != kSentinel) return false;
    return true;
  }
};

// A full channel (255) scaled or whitened by amount k: channel * k >> 8.
uint32_t Channel(uint32_t k) { return (255u * k) >> 8; }

std::vector<uint32_t> Uniform(uint32_t colour) { return std::vector<uint32_t>(1024, colour); }

// Entry h holds h itself, so a whitening of 0 shows which hue a level read.
std::vector<uint32_t> HueIndices() {
  std::vector<uint32_t> t(1024);
  for (uint32_t h = 0; h < 1024; ++h) t[h] = h;
  return t;
}

void ForcedBuild(const std::vector<uint32_t>& hues, Cone& cone, int32_t whiten, int32_t dark, int32_t curve,
                 int32_t twist) {
  CalcHueConeBrightness(hues.data(), cone.entries.data(), 1, whiten, dark, curve, twist, 0.0f, 0.0f, 0.0f);
}

}  // namespace

TEST(HueCone, DarkLevelCountsAndFactors) {
  // Products in double with the float 0.64: 50 gives 31, 25 gives 15. Counts
  // outside 0..100 are held to 0..64 levels and never run past the table.
  struct Case { int32_t dark; int32_t levels; } cases[] = {
      {0, 0}, {25, 15}, {30, 19}, {50, 31}, {100, 63}, {101, 64},
      {-1, 0}, {-100000, 0}, {1000, 64}, {INT32_MAX, 64}, {INT32_MIN, 0},
  };
  const std::vector<uint32_t> white = Uniform(0x00FFFFFF);
  for (const Case& c : cases) {
    Cone cone;
    ForcedBuild(white, cone, 100, c.dark, 100, 0);
    ASSERT_TRUE(cone.guardIntact()) << c.dark;
    for (uint32_t hue : {0u, 511u, 1023u}) {
      for (int32_t level = 0; level < 64; ++level) {
        const uint32_t v = cone.at(hue, static_cast<uint32_t>(level));
        if (level < c.levels) {
          const uint32_t k = Channel(static_cast<uint32_t>((level + 1) * 255 / (c.levels + 1)));
          ASSERT_EQ(v, k << 16 | k << 8 | k) << "dark " << c.dark << " level " << level;
        } else {
          ASSERT_EQ(v, 0x00FFFFFFu) << "dark " << c.dark << " level " << level;
        }
      }
    }
  }
  // The worked factors for 19 dark levels.
  Cone cone;
  ForcedBuild(white, cone, 100, 30, 100, 0);
  EXPECT_EQ(cone.at(7, 0) & 255u, Channel(12));
  EXPECT_EQ(cone.at(7, 1) & 255u, Channel(25));
  EXPECT_EQ(cone.at(7, 2) & 255u, Channel(38));
  EXPECT_EQ(cone.at(7, 18) & 255u, Channel(242));
}

TEST(HueCone, WhiteAmountsFollowThePowerCurve) {
  // On a black hue table a white level shows 255 * amount >> 8 in every channel.
  struct Case { int32_t whiten, dark, curve; uint32_t level; uint32_t amount; } cases[] = {
      {100, 0, 100, 0, 0},     {100, 0, 100, 1, 3},    {100, 0, 100, 63, 251},  // straight ramp to 251
      {100, 0, 50, 32, 63},    {100, 0, 200, 16, 127},                           // exponent 2 and 0.5
      {50, 0, 100, 32, 63},                                                      // top 127.5
      {0, 0, 100, 63, 0},      {100, 0, 0, 63, 0},     {100, 0, 0, 1, 0},       // whiten 0, curve 0
      {100, 100, 100, 63, 0},                                                    // one white level: the pure hue
      {100, 50, 100, 63, 247},                                                   // 33 white levels: 32/33 * 255
      // Outside what callers pass: held to 0..255 instead of spilling into
      // the neighbouring channel.
      {200, 0, 100, 63, 255},  {-50, 0, 100, 63, 0},   {100, 0, -50, 0, 255},  {100, 0, -50, 40, 255},
  };
  const std::vector<uint32_t> black = Uniform(0);
  for (const Case& c : cases) {
    Cone cone;
    ForcedBuild(black, cone, c.whiten, c.dark, c.curve, 0);
    const uint32_t k = Channel(c.amount);
    EXPECT_EQ(cone.at(300, c.level), k << 16 | k << 8 | k)
        << "whiten " << c.whiten << " dark " << c.dark << " curve " << c.curve << " level " << c.level;
    EXPECT_TRUE(cone.guardIntact());
  }
}

TEST(HueCone, WhiteningKeepsTheFourthByteAndDarkeningClearsIt) {
  Cone cone;
  ForcedBuild(Uniform(0xAB102030u), cone, 100, 50, 100, 0);
  EXPECT_EQ(cone.at(5, 0) >> 24, 0u);
  EXPECT_EQ(cone.at(5, 31) >> 24, 0xABu);
  EXPECT_EQ(cone.at(5, 31) & 0x00FFFFFFu, 0x00102030u);  // white level 0 is the pure hue
}

TEST(HueCone, TwistStepWalksTheHueCircleInBothDirections) {
  // Step in 1/256 of a hue step, from the float 725.3333 in a double product:
  // 30 gives 339 (a float product would give 340).
  struct Case { int32_t twist; int32_t step; } cases[] = {{0, 0}, {30, 339}, {90, 1019}, {-30, -339}, {-90, -1019}};
  const std::vector<uint32_t> hues = HueIndices();
  for (const Case& c : cases) {
    Cone cone;
    ForcedBuild(hues, cone, 0, 0, 100, c.twist);
    for (uint32_t hue : {0u, 1u, 700u, 1023u}) {
      for (uint32_t level = 0; level < 64; ++level) {
        const int32_t pos = static_cast<int32_t>(hue) * 256 + static_cast<int32_t>(level) * c.step;
        ASSERT_EQ(cone.at(hue, level), static_cast<uint32_t>((pos >> 8) & 1023))
            << "twist " << c.twist << " hue " << hue << " level " << level;
      }
    }
  }
  // Dark levels drift too: with twist 90, level 1 of row 2 reads hue
  // (512 + 1019) >> 8 = 5, here the only lit hue.
  std::vector<uint32_t> one = Uniform(0);
  one[5] = 0x00FFFFFF;
  Cone cone;
  ForcedBuild(one, cone, 0, 100, 100, 90);
  EXPECT_EQ(cone.at(2, 0), 0u);
  const uint32_t k = Channel(2 * 255 / 64);
  EXPECT_EQ(cone.at(2, 1), k << 16 | k << 8 | k);
  EXPECT_EQ(cone.at(2, 2), 0u);
}

TEST(HueCone, CreditsArgumentsGiveTheWorkedRamp) {
  // (hue table, colour table, 1, 100, 0, 100, 90, 0, 0, 0)
  Cone black;
  CalcHueConeBrightness(Uniform(0).data(), black.entries.data(), 1, 100, 0, 100, 90, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(black.at(0, 0), 0u);
  EXPECT_EQ(black.at(0, 63), 0x00FAFAFAu);  // amount 251: 255 * 251 >> 8 = 250
  Cone drift;
  CalcHueConeBrightness(HueIndices().data(), drift.entries.data(), 1, 0, 0, 100, 90, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(drift.at(10, 63), static_cast<uint32_t>((10 * 256 + 63 * 1019) >> 8));
  EXPECT_EQ(HueConeKey, 0);
}

TEST(HueCone, GateOnBandLevelSpanAndKey) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t force; float level, span, key;
    bool builds; int32_t keyAfter;
  } cases[] = {
      {0, 0.0f, 1.0f, 40.0f, false, 12},   // band level 0: nothing, whatever the key
      {0, 1.0f, 0.0f, 40.0f, false, 12},
      {0, -1.0f, 1.0f, 40.0f, false, 12},
      {0, nan, 1.0f, 40.0f, false, 12},
      {0, 1.0f, nan, 40.0f, false, 12},
      {0, 1.0f, 1.0f, 12.7f, false, 12},   // truncates to the last key
      {0, 1.0f, 1.0f, 13.0f, true, 13},
      {0, 1.0f, 1.0f, -12.9f, true, -12},  // truncation towards zero
      {2, 1.0f, 1.0f, 12.2f, false, 12},   // only 1 forces
      {1, 0.0f, 0.0f, 12.2f, true, 12},    // forced: built even with the same key
      {1, nan, 0.0f, 99.9f, true, 99},     // forced: key taken over
      {1, 0.0f, 0.0f, nan, true, INT32_MIN},
  };
  const std::vector<uint32_t> hues = Uniform(0x00336699);
  for (const Case& c : cases) {
    HueConeKey = 12;  // as after a build with key 12.2
    Cone cone;
    CalcHueConeBrightness(hues.data(), cone.entries.data(), c.force, 100, 30, 100, 0, c.level, c.span, c.key);
    EXPECT_EQ(!cone.untouched(), c.builds) << c.force << " " << c.level << " " << c.span << " " << c.key;
    EXPECT_EQ(HueConeKey, c.keyAfter) << c.key;
    if (c.builds) {
      EXPECT_TRUE(cone.guardIntact());
    }
  }
}
