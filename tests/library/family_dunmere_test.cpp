/*
 * Runs the Dunmere engine on small scenes and checks its member records, its orientation matrices
 * and the pixels it writes. A Scene owns the arrays passed to the export; tests build one,
 * overwrite single fields and then call Frame, which carries the member records and the bias
 * counter on to the next call. The palette is tagged, so a stored colour can be traced back to its
 * hue row and brightness. Rotation and the random table lie outside the Scene and are shared
 * between scenes.
 */
#include "family_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace nerxpix;
using namespace family_test;

namespace nerxpix {
// Gives the nine floats of a group's 3 by 3 matrix. The tests ask for it again after a frame
// instead of keeping the old pointer.
const float* DunmereOrientation(int32_t group);
}

namespace {

constexpr int32_t kWidth = 96, kHeight = 72;

struct Scene {
  int32_t groups, members;
  // One entry per group, except for angles, which holds eight.
  std::vector<float> x, y, z, radius, angles, hueFactor;
  std::vector<int32_t> kind, hueBase;
  std::vector<float> speedOffsets = std::vector<float>(4096);
  // Eight integers per member: index 0 is a countdown that is negative while a burst or jet member
  // flies, 1 the group, 2 the colour and 3 the brightness. The positions below also take eight
  // floats per member, starting with x, y and z.
  std::vector<int32_t> states;
  std::vector<float> positions;
  std::vector<uint32_t> palette = TaggedPalette();
  GuardedFrame frame{kWidth, kHeight};
  float projection = 50.0f, orbitSpeed = 0.001f, velocityFactor = 0.5f, hueWave = 50.0f;
  float camera[3] = {0, 0, -5};
  // The constructor sizes the path arrays from pathCount, so it must not be raised afterwards.
  // biasCounter is passed by address and lasts across frames.
  int32_t pathCount = 5, pathPeriod = 200, biasExponent = 1, biasCounter = 0;
  float speedBase = 0.5f;
  std::vector<float> px, py, pz;
  int32_t splineCount = 2;
  std::vector<float> sx = std::vector<float>(20), sy = std::vector<float>(20), sz = std::vector<float>(20);
  int32_t satellites = 3;
  std::vector<int32_t> satelliteChoice = std::vector<int32_t>(32768);
  std::vector<float> satelliteHue = {1.0f, 2.0f, 3.0f}, cluster = {0.2f, 0.3f, 0.4f};
  std::vector<float> satHeight = {0.1f, 0.0f, -0.1f}, satAngle = {0.0f, 2.0f, 4.0f}, satSpeed = {0.01f, 0.02f, 0.03f},
                     satRadius = {0.5f, 0.6f, 0.7f};

  Scene(int32_t g, int32_t m, int32_t groupKind)
      : groups(g), members(m), x(g), y(g), z(g), radius(g, 0.8f), angles(8 * g), hueFactor(g, 100.0f),
        kind(g, groupKind), hueBase(g), states(8 * m, 0), positions(8 * m, 0.0f) {
    for (int32_t i = 0; i < g; ++i) {
      // Spreads the groups over x = -1, 0 and 1 in turn; y and z stay 0, five units in front of
      // the camera.
      x[i] = static_cast<float>(i % 3) - 1.0f;
      hueBase[i] = 200 * i;
      float* a = &angles[8 * i];
      a[3] = 0.01f, a[4] = 0.02f, a[5] = 0.03f, a[6] = 3.0f, a[7] = 0.5f;
    }
    for (int32_t i = 0; i < 4096; ++i) speedOffsets[i] = static_cast<float>(i) / 4096.0f;
    // Three points more than pathCount, repeating the first three: with 5 points, index 5 equals
    // index 0 and index 7 equals index 2, which closes the path.
    for (int32_t i = 0; i < pathCount + 3; ++i) {
      const float a = static_cast<float>(i % pathCount) * 6.2831855f / static_cast<float>(pathCount);
      px.push_back(std::cos(a)), py.push_back(std::sin(a)), pz.push_back(0.1f);
    }
    for (int32_t i = 0; i < 20; ++i) sx[i] = 0.05f * static_cast<float>(i), sy[i] = 0.02f * static_cast<float>(i);
    // Cycles through 0, 1 and 2, the valid indices of the three-entry satellite arrays.
    for (int32_t i = 0; i < 32768; ++i) satelliteChoice[i] = i % 3;
  }
  void Frame() {
    SetBrightDunmere(kWidth / 2, kHeight / 2, kWidth - 1, kWidth, kHeight - 2, frame.data(), palette.data(), groups,
                     x.data(), y.data(), z.data(), radius.data(), angles.data(), kind.data(), hueBase.data(),
                     hueFactor.data(), speedOffsets.data(), members, states.data(), positions.data(), projection,
                     orbitSpeed, velocityFactor, hueWave, camera[0], camera[1], camera[2], Rotation, pathCount,
                     pathPeriod, biasExponent, speedBase, &biasCounter, px.data(), py.data(), pz.data(), splineCount,
                     sx.data(), sy.data(), sz.data(), satellites, satelliteChoice.data(), satelliteHue.data(),
                     cluster.data(), satHeight.data(), satAngle.data(), satSpeed.data(), satRadius.data());
  }
  int32_t Group(int32_t m) const { return states[8 * m + 1]; }
  uint32_t Colour(int32_t m) const { return static_cast<uint32_t>(states[8 * m + 2]); }
};

}  // namespace

TEST(Dunmere, EveryKindFillsItsOnlyGroup) {
  for (int32_t kind = 0; kind < 8; ++kind) {
    InitRandomArray();
    Scene s(1, 300, kind);
    for (int frame = 0; frame < 30; ++frame) s.Frame();
    for (int32_t m = 0; m < 300; ++m) {
      ASSERT_EQ(s.Group(m), 0);
      ASSERT_TRUE(IsTagged(s.Colour(m))) << "kind " << kind;
      // The brightness kept in the record must agree with the one encoded in the stored colour.
      ASSERT_EQ(BrightnessOf(s.Colour(m)), s.states[8 * m + 3]);
    }
    EXPECT_GT(s.frame.LitCount(), 0) << "kind " << kind;
    EXPECT_TRUE(s.frame.GuardIntact());
  }
}

TEST(Dunmere, GroupBehindTheCameraGetsMembersButDrawsNothing) {
  InitRandomArray();
  Scene s(1, 200, 2);
  s.z = {-20.0f};  // 15 units behind the camera, radius 0.8
  for (int frame = 0; frame < 10; ++frame) s.Frame();
  EXPECT_EQ(s.frame.LitCount(), 0);
  // A group out of view must still give its members a group and a running countdown, so skipping
  // the drawing must not skip the records.
  for (int32_t m = 0; m < 200; ++m) {
    EXPECT_EQ(s.Group(m), 0);
    EXPECT_NE(s.states[8 * m], 0) << "started";
  }
}

TEST(Dunmere, ClusterMembersKeepTheirPlaceInTheirGroup) {
  // A satellite cluster member does not move with its own group's turning.
  InitRandomArray();
  Scene s(1, 50, 5);
  s.Frame();
  const std::vector<float> born = s.positions;
  std::vector<int32_t> countdown(50);
  for (int32_t m = 0; m < 50; ++m) countdown[m] = s.states[8 * m];
  s.Frame();
  s.Frame();
  for (int32_t m = 0; m < 50; ++m) {
    // Two frames have passed since the countdown was stored, so a member with 2 or less may have
    // restarted elsewhere and cannot be compared.
    if (countdown[m] <= 2) continue;  // reborn meanwhile
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s.positions[8 * m + c], born[8 * m + c]) << m;
  }
}

TEST(Dunmere, BurstAndJetColoursStayInTheirHueRow) {
  // Hue bases beyond 1023 and offsets beyond the radius (negative burst
  // levels) must still read the group's own row of the palette.
  for (int32_t kind : {3, 4}) {
    InitRandomArray();
    Scene s(2, 200, kind);
    s.hueBase = {5000, -3};
    for (float& o : s.speedOffsets) o = 1.7f;
    for (int frame = 0; frame < 12; ++frame) {
      s.Frame();
      for (int32_t m = 0; m < 200; ++m) {
        if (s.states[8 * m] >= 0) continue;  // only the flying ones
        const uint32_t c = s.Colour(m);
        ASSERT_TRUE(IsTagged(c)) << std::hex << c;
        // The base is reduced to 1024 rows by masking: 5000 gives 904, and -3 gives 1021 because
        // the unsigned conversion wraps.
        EXPECT_EQ(RowOf(c), static_cast<uint32_t>(s.hueBase[s.Group(m)]) & 1023u);
      }
    }
  }
}

TEST(Dunmere, BurstOfAGroupWithoutRadiusDrawsNothing) {
  // Radius 0 makes the burst's share of the radius 0/0: its countdown and
  // position are not numbers. The member flies on undrawn; nothing overflows.
  InitRandomArray();
  Scene s(1, 40, 4);
  s.radius = {0.0f};
  for (int frame = 0; frame < 3; ++frame) s.Frame();
  EXPECT_EQ(s.frame.LitCount(), 0);
  EXPECT_TRUE(s.frame.GuardIntact());
  // A negative countdown means still flying, so the undrawn members were neither reset nor
  // restarted.
  for (int32_t m = 0; m < 40; ++m) EXPECT_LT(s.states[8 * m], 0) << m;
}

TEST(Dunmere, OrientationTurnsTheGroupAxis) {
  // Angles (a, b): a turn by a, a tilt by b, the turn undone. With b = 0 the
  // matrix is the identity; the vertical axis always tilts by b.
  InitRandomArray();
  Scene s(1, 1, 2);
  float* a = &s.angles[0];
  // Zero in entries 3 to 5 keeps the angles from advancing, so the matrix depends only on the
  // values set here.
  a[0] = 0.7f, a[1] = 0.0f, a[3] = a[4] = a[5] = 0.0f;
  s.Frame();
  const float* m = DunmereOrientation(0);
  // Indices 0, 4 and 8 are the diagonal, the ones divisible by 4.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
  a[1] = 0.4f;
  s.Frame();
  m = DunmereOrientation(0);
  EXPECT_NEAR(m[4], std::cos(0.4f), 1e-6f);  // y of the turned up vector
  // A determinant of 1 rules out mirroring and a change of volume, which the single cosine above
  // would not reveal.
  const float det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                    m[2] * (m[3] * m[7] - m[4] * m[6]);
  EXPECT_NEAR(det, 1.0f, 1e-5f);
}

TEST(Dunmere, SoakWithRandomArguments) {
  std::mt19937 rng(21);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  InitRandomArray();
  for (int round = 0; round < 3; ++round) {
    // The last round allows up to 1300 groups, far more than the other rounds, and a scene may
    // have no members at all.
    Scene s(pick(1, round == 2 ? 1300 : 30), pick(0, 500), 0);
    for (int32_t i = 0; i < s.groups; ++i) {
      // Includes one value below and one above the kinds 0 to 7 tested earlier; the satellite
      // choices below likewise step outside 0 to 2.
      s.kind[i] = pick(-1, 8);
      s.radius[i] = real(-0.5f, 2.0f);
      s.z[i] = real(-3.0f, 6.0f);
      s.hueBase[i] = pick(-5000, 5000);
      s.hueFactor[i] = real(-500.0f, 500.0f);
      s.angles[8 * i + 6] = real(0.0f, 6.0f);
    }
    for (float& o : s.speedOffsets) o = real(-0.5f, 1.5f);
    for (int32_t& c : s.satelliteChoice) c = pick(-1, 3);
    s.cluster = {real(0, 1), 0.0f, real(0, 1)};
    for (int frame = 0; frame < 100; ++frame) {
      s.projection = real(1, 200), s.orbitSpeed = real(-0.01f, 0.01f), s.velocityFactor = real(-2, 2);
      s.hueWave = real(0, 3000), s.camera[2] = real(-8, 0), s.pathPeriod = pick(-5, 500);
      // The spline and satellite counts go down to zero but never above the constructor's values,
      // because the arrays behind them keep their size.
      s.biasExponent = pick(0, 4), s.speedBase = real(0, 2), s.splineCount = pick(0, 2);
      s.satellites = pick(0, 3);
      s.Frame();
      ASSERT_TRUE(s.frame.GuardIntact()) << "round " << round << " frame " << frame;
    }
  }
}
