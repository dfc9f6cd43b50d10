/*
 * Checks the library's geometry helpers against values that can be worked out by hand: angles, a
 * two-step rotation, vector length, the bias table, path splines and random points on shapes. The
 * spline tests run once for each of three evaluators, and their fixture points the library's path
 * pointers at its own vectors and clears them afterwards. The shape tests refill the library's
 * random table and rewind its cursors before each test, so what one test draws or overwrites does
 * not reach the next.
 */
#include "internal.h"
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace nerxpix;

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(PlanarAngle, QuadrantsAndAxes) {
  struct Case { float a, b; double angle; } cases[] = {
      {1, 0, 0},           {0, 1, kPi / 2},         {-1, 0, kPi},          {0, -1, 3 * kPi / 2},
      {1, 1, kPi / 4},     {-1, 1, 3 * kPi / 4},    {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4},
      {2, 1, std::atan(0.5)}, {1, 2, kPi / 2 - std::atan(0.5)}, {-2, 1, kPi - std::atan(0.5)},
      {-1, -2, kPi + kPi / 2 - std::atan(0.5)}, {1, -2, 2 * kPi - (kPi / 2 - std::atan(0.5))},
      {3.5f, -0.25f, 2 * kPi - std::atan(0.25 / 3.5)},
  };
  // Angles run from the a axis towards b over a full turn instead of turning negative: (-1, -2) is
  // expected at pi + 1.107 = 4.249, where atan2 would give -2.034.
  for (const Case& c : cases) {
    EXPECT_NEAR(PlanarAngle(c.a, c.b), c.angle, 2e-6) << c.a << ", " << c.b;
  }
}

TEST(PlanarAngle, StaysBelowFullTurn) {
  const float justBelow = PlanarAngle(1.0f, -0.001f);
  // 6.2831855f is the float nearest to 2 pi and lies just above it, so the strict comparison is
  // what keeps a full turn out of the range.
  EXPECT_LT(justBelow, 6.2831855f);
  EXPECT_NEAR(justBelow, 2 * kPi - 0.001, 2e-6);
  // 2 pi minus an angle below half an ulp rounds to 2 pi in float; it folds to 0.
  EXPECT_EQ(PlanarAngle(1.0f, -1e-30f), 0.0f);
  // Every result of a ring of points lies in [0, 2 pi) and agrees with atan2.
  for (int i = 0; i < 360; ++i) {
    const double t = i * kPi / 180.0;
    const float a = static_cast<float>(std::cos(t));
    const float b = static_cast<float>(std::sin(t));
    const float got = PlanarAngle(a, b);
    EXPECT_GE(got, 0.0f) << i;
    EXPECT_LT(got, 6.2831855f) << i;
    double want = std::atan2(static_cast<double>(b), static_cast<double>(a));
    if (want < 0) want += 2 * kPi;
    // remainder measures the difference around the circle: 0 against a value just below 2 pi
    // counts as close, not as a whole turn apart.
    EXPECT_NEAR(std::remainder(got - want, 2 * kPi), 0.0, 3e-6) << i;
  }
}

// The order shows in the case with two quarter turns: (0, 1, 0) goes to z and then to -x, whereas
// turning about y first would leave it alone and end at (0, 0, 1).
TEST(RotateByTwoAngles, AboutXThenAboutY) {
  struct Case { float x, y, z, a, b, ox, oy, oz; } cases[] = {
      {1, 2, 3, 0, 0, 1, 2, 3},                                       // no rotation
      {0, 1, 0, static_cast<float>(kPi / 2), 0, 0, 0, 1},             // y goes to z about x
      {1, 0, 0, 0, static_cast<float>(kPi / 2), 0, 0, 1},             // x goes to z about y
      {0, 0, 1, 0, static_cast<float>(kPi / 2), -1, 0, 0},            // z goes to -x about y
      {0, 1, 0, static_cast<float>(kPi / 2), static_cast<float>(kPi / 2), -1, 0, 0},  // y -> z -> -x
      {0, 0, 2, static_cast<float>(kPi), 0, 0, 0, -2},
  };
  for (const Case& c : cases) {
    // 99 is no expected result, so an output that the function failed to write shows up.
    float ox = 99, oy = 99, oz = 99;
    RotateByTwoAngles(c.x, c.y, c.z, c.a, c.b, &ox, &oy, &oz);
    EXPECT_NEAR(ox, c.ox, 1e-6) << c.x << c.y << c.z;
    EXPECT_NEAR(oy, c.oy, 1e-6) << c.x << c.y << c.z;
    EXPECT_NEAR(oz, c.oz, 1e-6) << c.x << c.y << c.z;
  }
}

TEST(VecLength, EuclideanLength) {
  const float v[] = {3, 4, 12};
  EXPECT_EQ(VecLength(v), 13.0f);
  const float zero[] = {0, 0, 0};
  EXPECT_EQ(VecLength(zero), 0.0f);
  const float neg[] = {-2, 0, 0};
  EXPECT_EQ(VecLength(neg), 2.0f);
}

TEST(BuildBiasTable, RebuildsOnEveryFourthCall) {
  std::vector<float> table(2048, -1.0f);
  int32_t counter = 0;
  BuildBiasTable(table.data(), &counter, 1.0f);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(table[2046], 0.5f);
  EXPECT_EQ(table[2047], 0.5f);

  // Calls 2..4 leave the table alone and bring the counter back to 0.
  std::vector<float> marked(2048, 7.0f);
  for (int call = 2; call <= 4; ++call) BuildBiasTable(marked.data(), &counter, 1.0f);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(marked, std::vector<float>(2048, 7.0f));
  BuildBiasTable(marked.data(), &counter, 1.0f);
  EXPECT_EQ(marked, table);
  EXPECT_EQ(counter, 1);
}

TEST(BuildBiasTable, CounterStepsModuloFourFromAnyValue) {
  // Only a counter of 0 rebuilds; the step wraps like 32-bit arithmetic, so
  // a counter that was never 0..3 still steps without overflowing.
  struct Case { int32_t counter, after; bool rebuilds; } cases[] = {
      {0, 1, true}, {1, 2, false}, {3, 0, false}, {-1, 0, false},
      {INT32_MAX, 0, false}, {INT32_MIN, 1, false},
  };
  // INT32_MAX steps to INT32_MIN, whose low two bits are 0, hence 0; INT32_MIN steps to a value
  // whose low two bits are 1.
  for (const Case& c : cases) {
    std::vector<float> table(2048, 7.0f);
    int32_t counter = c.counter;
    BuildBiasTable(table.data(), &counter, 1.0f);
    EXPECT_EQ(counter, c.after) << c.counter;
    EXPECT_EQ(table[2047] == 0.5f, c.rebuilds) << c.counter;
  }
}

TEST(BuildBiasTable, WeightsByExponent) {
  struct Case { float exponent; int pair; float first, second; } cases[] = {
      {1.0f, 0, 1.0f - 0.5f / 1024, 0.5f / 1024},  // linear: (1 - t/2, t/2)
      {1.0f, 511, 0.75f, 0.25f},
      {1.0f, 1023, 0.5f, 0.5f},
      {2.0f, 511, 0.875f, 0.125f},                 // t^2 = 0.25
      {2.0f, 1023, 0.5f, 0.5f},
      {0.5f, 255, 1.0f - 0.25f, 0.25f},            // sqrt(0.25) = 0.5
  };
  // Pair i uses t = (i + 1) / 1024 and holds 1 - t^exponent / 2 and t^exponent / 2. For pair 511
  // and exponent 2, t = 0.5 gives 0.25 / 2 = 0.125 and 0.875.
  for (const Case& c : cases) {
    std::vector<float> table(2048);
    int32_t counter = 0;
    BuildBiasTable(table.data(), &counter, c.exponent);
    EXPECT_FLOAT_EQ(table[2 * c.pair], c.first) << c.exponent << " " << c.pair;
    EXPECT_FLOAT_EQ(table[2 * c.pair + 1], c.second) << c.exponent << " " << c.pair;
    EXPECT_FLOAT_EQ(table[2 * c.pair] + table[2 * c.pair + 1], 1.0f);
  }
}

// One evaluator per set of path arrays; the fixture points each at its own data.
using SplineFn = void (*)(float*, float*, float*, float, int32_t, int32_t, int32_t, int32_t);

struct PathArrays {
  float* x;
  float* y;
  float* z;
};

// The parameter picks the evaluator: 0 the shared one, 1 Quorril's, 2 Dunmere's. Tests fill the
// points through Arrays and then call Spline, whose result reads that same storage. Quorril's
// arrays belong to the library and keep the points of an earlier test, so a test must write each
// point it evaluates.
class PathSplineTest : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int kPoints = 8;
  std::vector<float> xs_ = std::vector<float>(kPoints), ys_ = std::vector<float>(kPoints),
                     zs_ = std::vector<float>(kPoints);

  PathArrays Arrays() {
    if (GetParam() == 1) return {QuorrilPathX, QuorrilPathY, QuorrilPathZ};
    return {xs_.data(), ys_.data(), zs_.data()};
  }
  // Evaluators 0 and 2 read through global pointers, which have to be set before the first
  // evaluation; Quorril's reads its own arrays and needs no setup.
  SplineFn Spline() {
    switch (GetParam()) {
      case 0: PathX = xs_.data(); PathY = ys_.data(); PathZ = zs_.data(); return EvalPathSpline;
      case 1: return QuorrilEvalPathSpline;
      default:
        DunmerePathX = xs_.data(); DunmerePathY = ys_.data(); DunmerePathZ = zs_.data();
        return DunmereEvalPathSpline;
    }
  }
  // The vectors die with the fixture, so the global pointers are cleared rather than left pointing
  // at freed memory.
  void TearDown() override {
    PathX = PathY = PathZ = nullptr;
    DunmerePathX = DunmerePathY = DunmerePathZ = nullptr;
  }
};

TEST_P(PathSplineTest, FourEqualPointsGiveThatPoint) {
  PathArrays p = Arrays();
  for (int i = 0; i < 4; ++i) { p.x[i] = 3.25f; p.y[i] = -17.5f; p.z[i] = 0.125f; }
  SplineFn spline = Spline();
  for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    float x = 0, y = 0, z = 0;
    spline(&x, &y, &z, t, 0, 1, 2, 3);
    EXPECT_FLOAT_EQ(x, 3.25f) << t;
    EXPECT_FLOAT_EQ(y, -17.5f) << t;
    EXPECT_FLOAT_EQ(z, 0.125f) << t;
  }
}

TEST_P(PathSplineTest, EvenlySpacedPointsGiveTheLine) {
  PathArrays p = Arrays();
  for (int i = 0; i < kPoints; ++i) { p.x[i] = float(i); p.y[i] = 2.0f * i; p.z[i] = -float(i); }
  SplineFn spline = Spline();
  for (float t : {0.0f, 0.5f, 1.0f}) {
    float x, y, z;
    spline(&x, &y, &z, t, 2, 3, 4, 5);
    EXPECT_NEAR(x, 3 + t, 1e-5) << t;  // the segment runs from P1 to P2
    EXPECT_NEAR(y, 2 * (3 + t), 1e-5) << t;
    EXPECT_NEAR(z, -(3 + t), 1e-5) << t;
  }
}

TEST_P(PathSplineTest, SegmentsJoinWithSameValueAndSlope) {
  PathArrays p = Arrays();
  const float pts[kPoints] = {0.0f, 5.0f, -3.0f, 8.0f, 2.0f, 11.0f, -6.0f, 1.0f};
  for (int i = 0; i < kPoints; ++i) { p.x[i] = pts[i]; p.y[i] = pts[kPoints - 1 - i]; p.z[i] = pts[i] * 0.5f; }
  SplineFn spline = Spline();
  const float h = 1.0f / 1024;
  // Neighbouring segments share three points, so segment k at t = 1 must meet segment k + 1 at t =
  // 0. With 8 points k runs from 0 to 3; for k = 0 the join in x is (5 - 12 + 8) / 6 = 1/6.
  for (int k = 0; k + 4 < kPoints; ++k) {
    float endX, endY, endZ, startX, startY, startZ, beforeX, beforeY, beforeZ, afterX, afterY, afterZ;
    spline(&endX, &endY, &endZ, 1.0f, k, k + 1, k + 2, k + 3);
    spline(&beforeX, &beforeY, &beforeZ, 1.0f - h, k, k + 1, k + 2, k + 3);
    spline(&startX, &startY, &startZ, 0.0f, k + 1, k + 2, k + 3, k + 4);
    spline(&afterX, &afterY, &afterZ, h, k + 1, k + 2, k + 3, k + 4);
    // The join is (P1 + 4 P2 + P3) / 6 of the first segment.
    EXPECT_NEAR(endX, (pts[k + 1] + 4 * pts[k + 2] + pts[k + 3]) / 6, 1e-5) << k;
    EXPECT_NEAR(endX, startX, 1e-5) << k;
    EXPECT_NEAR(endY, startY, 1e-5) << k;
    EXPECT_NEAR(endZ, startZ, 1e-5) << k;
    // One-sided slopes agree to the step's order; a corner would differ by the jump.
    EXPECT_NEAR((endX - beforeX) / h, (afterX - startX) / h, 0.05) << k;
    // The two slopes may differ by about h times the second derivative P1 - 2 P2 + P3, at most |2
    // - 22 - 6| / 1024 = 0.025 for these points, so 0.05 leaves room.
    EXPECT_NEAR((endY - beforeY) / h, (afterY - startY) / h, 0.05) << k;
    EXPECT_NEAR((endZ - beforeZ) / h, (afterZ - startZ) / h, 0.05) << k;
  }
}

TEST_P(PathSplineTest, ReadsEachCoordinateFromItsOwnArray) {
  PathArrays p = Arrays();
  for (int i = 0; i < 4; ++i) { p.x[i] = 1; p.y[i] = 2; p.z[i] = 3; }
  float x, y, z;
  Spline()(&x, &y, &z, 0.5f, 0, 1, 2, 3);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 2);
  EXPECT_FLOAT_EQ(z, 3);
}

// A further value would need its own branch in Arrays and Spline, since Spline sends anything but
// 0 and 1 to Dunmere's evaluator.
INSTANTIATE_TEST_SUITE_P(SharedQuorrilDunmere, PathSplineTest, ::testing::Values(0, 1, 2));

}  // namespace

namespace {

struct Point {
  float x, y, z;
};

// Random shapes draw from the library's table: a filled table, cursors at 0.
class ShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RandIntCursor = RandUnitCursor = RandPeekCursor = 0;
    RandFillState = 1;
    InitRandomArray();
  }
  static std::vector<Point> Draw(int32_t shape, float r, int n) {
    std::vector<Point> out;
    for (int i = 0; i < n; ++i) {
      // The huge start values make a coordinate that was never written fail the checks on length.
      Point p{1e9f, 1e9f, 1e9f};
      RandomPointOnShape(&p.x, &p.y, &p.z, r, shape);
      out.push_back(p);
    }
    return out;
  }
  static float Length(const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
  // The multiple of step (in [0, n)) that angle is closest to, or -1
  // (also for the undefined angle of a point on the axis).
  static int StepOf(double angle, int n, double tol) {
    if (!std::isfinite(angle)) return -1;
    const double step = 2 * kPi / n;
    const double k = std::round(angle / step);
    if (std::fabs(angle - k * step) > tol) return -1;
    // An angle just below a full turn rounds to k = n and wraps to 0: with n = 8, 6.28318 /
    // 0.785398 rounds to 8, and 8 % 8 = 0.
    return static_cast<int>(k) % n;
  }
};

TEST_F(ShapeTest, GlobesLieOnTheSphere) {
  for (int32_t shape = 0; shape <= 10; ++shape) {
    for (const Point& p : Draw(shape, 3.0f, 2000)) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "shape " << shape;
      EXPECT_NEAR(Length(p), 3.0f, 1e-5) << "shape " << shape;
      EXPECT_GE(p.y, -3.0f);
      EXPECT_LE(p.y, 3.0f);
    }
  }
}

TEST_F(ShapeTest, LatticeShapesUseTheirSteps) {
  struct Case { int32_t shape, n; } cases[] = {{1, 8}, {2, 12}, {3, 16}, {4, 24}, {5, 32}};
  const float r = 2.0f;
  for (const Case& c : cases) {
    std::vector<int> latitudes(c.n, 0), longitudes(c.n, 0);
    for (const Point& p : Draw(c.shape, r, 4000)) {
      // y = r cos(k a): the latitude index up to the mirror k <-> n - k.
      const double k = std::acos(std::clamp(p.y / r, -1.0f, 1.0f)) / (2 * kPi / c.n);
      // acos is steep near the poles: for n = 32 the float just below 1 already gives 0.000345 /
      // 0.196 = 0.0018 steps instead of 0, which the tolerance of 0.002 still admits.
      EXPECT_NEAR(k, std::round(k), 2e-3) << "shape " << c.shape << " y " << p.y;
      latitudes[static_cast<int>(std::round(k))]++;
      const float rho = std::sqrt(p.x * p.x + p.z * p.z);
      if (rho < 1e-3f) continue;  // a pole has no longitude
      const int step = StepOf(PlanarAngle(p.x, p.z), c.n, 1e-4);
      EXPECT_GE(step, 0) << "shape " << c.shape;
      if (step >= 0) longitudes[step]++;
    }
    for (int k = 0; k <= c.n / 2; ++k) EXPECT_GT(latitudes[k], 0) << "shape " << c.shape << " latitude " << k;
    for (int k = 0; k < c.n; ++k) EXPECT_GT(longitudes[k], 0) << "shape " << c.shape << " longitude " << k;
  }
}

TEST_F(ShapeTest, ShapeSixIsThreeLatitudesAndFourMeridians) {
  const float r = 5.0f;
  int poles = 0, equator = 0, meridians[4] = {0, 0, 0, 0};
  for (const Point& p : Draw(6, r, 4000)) {
    // The poles are sorted out first and the equator next, because points there may have any
    // longitude or none; what remains has to lie on one of the four meridians.
    if (std::fabs(std::fabs(p.y) - r) < 1e-5f) {
      // The poles: the square root sees r*r - y*y <= 0 and gives 0, never NaN.
      EXPECT_EQ(p.x, 0.0f);
      EXPECT_EQ(p.z, 0.0f);
      ++poles;
    } else if (std::fabs(p.y) < 1e-5f) {
      ++equator;
    } else {
      const int step = StepOf(PlanarAngle(p.x, p.z), 4, 1e-5);
      ASSERT_GE(step, 0) << p.x << " " << p.y << " " << p.z;
      meridians[step]++;
    }
  }
  EXPECT_GT(poles, 0);
  EXPECT_GT(equator, 0);
  for (int k = 0; k < 4; ++k) EXPECT_GT(meridians[k], 0) << k;
}

TEST_F(ShapeTest, CircleShapesAreLatitudesOrMeridians) {
  struct Case { int32_t shape, n; } cases[] = {{7, 6}, {8, 10}, {9, 16}, {10, 24}};
  const float r = 1.5f;
  for (const Case& c : cases) {
    int onLatitude = 0, onMeridian = 0;
    for (const Point& p : Draw(c.shape, r, 4000)) {
      const double k = std::acos(std::clamp(p.y / r, -1.0f, 1.0f)) / (2 * kPi / c.n);
      const bool latitude = std::fabs(k - std::round(k)) < 1e-3;
      const bool meridian = StepOf(PlanarAngle(p.x, p.z), c.n, 1e-4) >= 0;
      EXPECT_TRUE(latitude || meridian) << "shape " << c.shape << ": " << p.x << " " << p.y << " " << p.z;
      // A point where a latitude crosses a meridian fits both and says nothing about which was
      // drawn, so it is counted for neither.
      onLatitude += latitude && !meridian;
      onMeridian += meridian && !latitude;
    }
    EXPECT_GT(onLatitude, 1000) << "shape " << c.shape;
    EXPECT_GT(onMeridian, 1000) << "shape " << c.shape;
  }
}

TEST_F(ShapeTest, DiscsLieInTheirPlanes) {
  const float r = 4.0f;
  for (const Point& p : Draw(11, r, 1000)) {
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_LE(Length(p), r);
  }
  for (const Point& p : Draw(12, r, 1000)) {
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_LE(Length(p), r);
  }
  // Shape 13 picks one of the three: a third horizontal, then half of the rest each.
  int planes[3] = {0, 0, 0};
  for (const Point& p : Draw(13, r, 3000)) {
    EXPECT_LE(Length(p), r);
    // The plane is told by the coordinate that is exactly 0: (2, 0, 1) counts as horizontal, (0,
    // 2, 1) for the second plane and (2, 1, 0) for the third.
    if (p.y == 0.0f && p.x != 0.0f) ++planes[0];
    else if (p.x == 0.0f && p.y != 0.0f) ++planes[1];
    else if (p.z == 0.0f) ++planes[2];
    else ADD_FAILURE() << p.x << " " << p.y << " " << p.z;
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(planes[k], 1000, 150) << k;
}

TEST_F(ShapeTest, DrawsPerShapeAndShapesBeyondThirteenWriteNothing) {
  // How many table draws each shape takes, so the engines' random sequences line up.
  struct Case { int32_t shape; uint32_t randInts; bool writes; } cases[] = {
      {0, 2, true}, {3, 2, true}, {6, 3, true}, {10, 3, true}, {11, 2, true}, {12, 2, true},
      {13, 2, true}, {14, 0, false}, {15, 0, false}, {1000, 0, false},
  };
  for (const Case& c : cases) {
    const uint32_t before = RandIntCursor;
    Point p{7.0f, 8.0f, 9.0f};
    RandomPointOnShape(&p.x, &p.y, &p.z, 2.0f, c.shape);
    // The mask keeps the difference right when the cursor wraps at the end of the table, which
    // needs a table size that is a power of two.
    EXPECT_EQ((RandIntCursor - before) & (kRandomTableSize - 1), c.randInts) << "shape " << c.shape;
    if (!c.writes) {
      EXPECT_EQ(p.x, 7.0f) << "shape " << c.shape;
      EXPECT_EQ(p.y, 8.0f) << "shape " << c.shape;
      EXPECT_EQ(p.z, 9.0f) << "shape " << c.shape;
    }
  }
}

TEST_F(ShapeTest, SphereSurfaceFromKnownDraws) {
  // RandInt returns the entry after its cursor: entries 1 and 2 are R1 and R2.
  RandomArray[1] = 0;      // y = -r: the south pole
  // The second draw is a share of 32768 of a full turn, so 8192 is a quarter. At the pole it has
  // no effect, since the circle of latitude there has radius 0.
  RandomArray[2] = 8192;   // a quarter turn
  RandomArray[3] = 16384;  // y = 0
  RandomArray[4] = 16384;  // half a turn
  Point p{};
  RandomPointOnShape(&p.x, &p.y, &p.z, 2.0f, 0);
  EXPECT_EQ(p.y, -2.0f);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  // Shape 0 takes two draws, so this call reads entries 3 and 4: at y = 0 the circle has the full
  // radius 2, and half a turn puts the point at x = -2.
  RandomPointOnShape(&p.x, &p.y, &p.z, 2.0f, 0);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_NEAR(p.x, -2.0f, 1e-6);
  EXPECT_NEAR(p.z, 0.0f, 1e-6);
}

}  // namespace
