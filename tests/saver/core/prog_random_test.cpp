/*
 * Checks the program's random table, the draws made from it and the shapes and splines built on
 * them. A draw combines the entry under its cursor with the next one, stores the result back and
 * moves the cursor on. RandomUnit and RandomInt have cursors of their own but share the table, so
 * each sees the other's changes. All of this is one global state, which the fixture saves, zeroes
 * and puts back. Tests that need real values fill the table first.
 */
#include "core/prog_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class ProgramRandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ProgramRandom();
    ProgramRandom() = ProgramRandomState{};
  }
  void TearDown() override { ProgramRandom() = saved; }
  ProgramRandomState saved;
};

TEST_F(ProgramRandomTest, DrawsBeforeFillingReturnZero) {
  EXPECT_EQ(RandomUnit(), 0.0);
  EXPECT_EQ(RandomInt(), 0);
  float x = 1, y = 2, z = 3;
  RandomShapePoint(x, y, z, 1.0f, 0);
  EXPECT_EQ(y, -1.0f);  // (2 * 0 - 1) r
}

TEST_F(ProgramRandomTest, FillStaysWithinRangeAndCursorsStay) {
  // A cursor other than 0 shows that filling the table does not rewind it.
  ProgramRandom().RandomUnitCursor = 7;
  InitRandomTableSeeded(1234);
  std::set<int32_t> seen;
  for (int32_t v : ProgramRandom().RandomTable) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32766);
    seen.insert(v);
  }
  EXPECT_GT(seen.size(), 10000u);
  EXPECT_EQ(ProgramRandom().RandomUnitCursor, 7);
  InitRandomTable();  // clock-seeded
  EXPECT_NE(ProgramRandom().RandomTable, ProgramRandomState{}.RandomTable);
}

TEST_F(ProgramRandomTest, UnitAndIntChangeTheEntryUnderTheirCursor) {
  auto& t = ProgramRandom().RandomTable;
  t[0] = 0x1234;
  t[1] = 0x0F0F;
  t[2] = 0x7000;
  // The exclusive or is 0x1D3B, or 7483, so the draw gives about 0.228.
  EXPECT_DOUBLE_EQ(RandomUnit(), (0x1234 ^ 0x0F0F) / 32768.0);
  EXPECT_EQ(t[0], 0x1234 ^ 0x0F0F);
  EXPECT_EQ(ProgramRandom().RandomUnitCursor, 1);
  // The Int cursor runs separately and sees the entry the Unit draw changed.
  EXPECT_EQ(RandomInt(), (0x1234 ^ 0x0F0F) ^ 0x0F0F);
  EXPECT_EQ(ProgramRandom().RandomIntCursor, 1);

  ProgramRandom().RandomUnitCursor = kRandomTableSize - 1;
  t[kRandomTableSize - 1] = 5;
  // The last entry has no successor and is combined with the first, and the cursor wraps to 0.
  EXPECT_DOUBLE_EQ(RandomUnit(), (5 ^ t[0]) / 32768.0);
  EXPECT_EQ(ProgramRandom().RandomUnitCursor, 0);
}

// Draws every shape many times from a filled table and checks where the
// points can lie.
TEST_F(ProgramRandomTest, ShapePoints) {
  InitRandomTableSeeded(99);
  const float r = 2.0f;
  int onLatitude[5] = {0, 0, 0, 0, 0};  // y = r cos(k pi / 4), k = 0..4
  std::set<long> angles;
  for (int i = 0; i < 4000; ++i) {
    float x = 0, y = 0, z = 0;
    RandomShapePoint(x, y, z, r, 6);  // lines, n = 4
    const double rho = std::hypot(x, z);
    EXPECT_NEAR(rho * rho + double(y) * y, r * r, 1e-4);
    for (int k = 0; k < 5; ++k) {
      // Counts the points that lie on one of the five latitudes. Points on a meridian between them
      // match none.
      if (std::fabs(y - float(r * std::cos(k * M_PI / 4))) < 1e-6) ++onLatitude[k];
    }
    // The angle around the y axis in thousandths of a quarter turn, so the four meridians are 0,
    // 1000, 2000 and -1000. Points at the poles are left out, since their angle means nothing.
    if (rho > 1e-3) angles.insert(std::lround(std::atan2(z, x) / (M_PI / 2) * 1000));
  }
  // Latitude circles at r, 0.707 r, 0, -0.707 r, each about an eighth of the
  // draws; the south pole only comes from a meridian's end, rarely.
  for (int k = 0; k < 4; ++k) EXPECT_GT(onLatitude[k], 300) << k;
  EXPECT_LT(onLatitude[4], 10);
  for (long a : {0L, 1000L, 2000L, -1000L}) EXPECT_TRUE(angles.count(a)) << a;

  std::set<long> pointLatitudes;
  for (int i = 0; i < 2000; ++i) {
    float x = 0, y = 0, z = 0;
    RandomShapePoint(x, y, z, r, 1);  // points, n = 8
    pointLatitudes.insert(std::lround(y / r * 1000));
  }
  EXPECT_EQ(pointLatitudes.size(), 8u);
  EXPECT_TRUE(pointLatitudes.count(1000));
  // Of the eight latitudes the first is the north pole, and the south pole is not among them.
  EXPECT_FALSE(pointLatitudes.count(-1000));

  for (int i = 0; i < 500; ++i) {
    float x = 0, y = 0, z = 0;
    RandomShapePoint(x, y, z, r, -3);  // as the sphere surface
    EXPECT_NEAR(double(x) * x + double(y) * y + double(z) * z, r * r, 1e-4);
    RandomShapePoint(x, y, z, r, 11);
    EXPECT_EQ(y, 0.0f);
    EXPECT_LE(std::hypot(x, z), r + 1e-5);
    RandomShapePoint(x, y, z, r, 12);
    EXPECT_EQ(x, 0.0f);
  }
  int flat[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    // Starts at 1, so a coordinate that is 0 afterwards was set by the call.
    float x = 1, y = 1, z = 1;
    RandomShapePoint(x, y, z, r, 13);
    if (y == 0.0f) ++flat[0];
    else if (x == 0.0f) ++flat[1];
    else if (z == 0.0f) ++flat[2];
  }
  // Shape 13 spreads its points over three planes, about 1000 of 3000 in each.
  for (int n : flat) EXPECT_GT(n, 700);

  float x = 7, y = 8, z = 9;
  const auto before = ProgramRandom().RandomTable;
  RandomShapePoint(x, y, z, r, 14);
  EXPECT_EQ(x, 7.0f);
  EXPECT_EQ(y, 8.0f);
  EXPECT_EQ(z, 9.0f);
  // An unchanged table shows that shape 14 makes no draw at all.
  EXPECT_EQ(ProgramRandom().RandomTable, before);
}

TEST_F(ProgramRandomTest, SplineSegmentsJoinAfterAdvancing) {
  InitRandomTableSeeded(5);
  // Indexed by column, then by the four control points of a segment. The second column has four
  // equal points.
  SplineArray X{{0.5f, -1.25f, 2.0f, 0.75f}, {1, 1, 1, 1}};
  SplineArray Y{{0.25f, 0.5f, -0.5f, 1.0f}, {2, 2, 2, 2}};
  SplineArray Z{{3.0f, 3.5f, 4.0f, 3.25f}, {3, 3, 3, 3}};
  float x, y, z;
  BSplinePoint(x, y, z, 0.0, 0, X, Y, Z);
  // At the start of a segment the weights are 1, 4, 1 and 0 sixths.
  EXPECT_FLOAT_EQ(x, (0.5f + 4 * -1.25f + 2.0f) / 6);
  BSplinePoint(x, y, z, 0.37, 1, X, Y, Z);  // equal points give the point itself
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, 2.0f);
  EXPECT_FLOAT_EQ(z, 3.0f);

  float ex, ey, ez;
  BSplinePoint(ex, ey, ez, 1.0, 0, X, Y, Z);
  EXPECT_FLOAT_EQ(ex, (-1.25f + 4 * 2.0f + 0.75f) / 6);
  const float focal = 1.5f;
  // Moves each column's points down by one and draws a new last point. The new segment then starts
  // with the points that ended the old one, so the curve continues at exactly the same place.
  AdvanceSplinePoints(X, Y, Z, 2, 2.0f, 2.0f, 1.5f, focal);
  BSplinePoint(x, y, z, 0.0, 0, X, Y, Z);
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  EXPECT_EQ(z, ez);
  for (size_t c = 0; c < 2; ++c) {
    EXPECT_GE(X[c][3], -1.0f);
    EXPECT_LT(X[c][3], 1.0f);
    EXPECT_GE(Z[c][3], focal);
    EXPECT_LT(Z[c][3], focal + 1.5f);
  }
  EXPECT_EQ(X[0][2], 0.75f);

  // A count beyond the arrays skips the missing columns and draws on.
  const int32_t cursor = ProgramRandom().RandomUnitCursor;
  AdvanceSplinePoints(X, Y, Z, 3, 2.0f, 2.0f, 1.5f, focal);
  // Three columns with three coordinates each make nine draws, although only two columns exist.
  EXPECT_EQ(ProgramRandom().RandomUnitCursor, cursor + 9);
  EXPECT_EQ(X.size(), 2u);
}

}  // namespace
