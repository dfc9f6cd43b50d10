/*
 * Draws pseudo-random numbers from one process-wide table and shapes them into emitter points and
 * spline control points. Each draw rewrites the entry it reads, and both cursors walk the same
 * table, so a seeded run repeats only if all draws of either kind keep their order. The table
 * starts as zeros, which XOR leaves as zeros, so every draw gives 0 until the table is filled.
 * Splines are advanced one control point at a time and evaluated separately.
 */
#include "core/prog_random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace {

// Masking wraps an index only because the table size is a power of two; it also brings a negative
// cursor back into range.
constexpr int32_t kMask = kRandomTableSize - 1;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;

// Step counts of the lattice and line shapes 1..10.
constexpr int32_t kShapeSteps[11] = {0, 8, 12, 16, 24, 32, 4, 6, 10, 16, 24};

// With entries 5 and 3 under and after the cursor, 5 ^ 3 = 6 is stored and returned, and the
// cursor moves on to the 3. The last entry pairs with the first. XOR of values below 32768 stays
// below 32768, which keeps RandomUnit under 1.
int32_t Step(int32_t& cursor) {
  auto& t = ProgramRandom().RandomTable;
  int32_t i = cursor & kMask;
  t[static_cast<size_t>(i)] ^= t[static_cast<size_t>((i + 1) & kMask)];
  cursor = (i + 1) & kMask;
  return t[static_cast<size_t>(i)];
}

// y of a lattice latitude: r cos(k pi / n) for k = floor(u n), 0..n-1.
double Latitude(double r, double u, int32_t n) {
  // The sine shifted by half pi is the cosine. With n = 8 and u = 0.3, k is 2 and y is r
  // cos(pi/4), about 0.707 r. k stops at n - 1, so the pole at +r occurs but the one at -r does
  // not.
  return r * std::sin(std::floor(u * n) / n * kPi + kHalfPi);
}

double Rho(double r, double y) {
  // Rounding can put |y| a little above r, and the square root of a negative number would be NaN.
  double d = r * r - y * y;
  return d > 0.0 ? std::sqrt(d) : 0.0;
}

}  // namespace

ProgramRandomState& ProgramRandom() {
  static ProgramRandomState state;
  return state;
}

void InitRandomTableSeeded(uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (auto& entry : ProgramRandom().RandomTable) {
    double v = uniform(generator);
    int32_t e = static_cast<int32_t>(std::floor(v * 32767.0));
    // The clamp also covers a distribution that rounds up to its upper bound of 1.0.
    entry = e < 0 ? 0 : (e > 32766 ? 32766 : e);
  }
}

void InitRandomTable() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  InitRandomTableSeeded(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

double RandomUnit() { return Step(ProgramRandom().RandomUnitCursor) / 32768.0; }

int16_t RandomInt() { return static_cast<int16_t>(Step(ProgramRandom().RandomIntCursor) & 0xFFFF); }

void RandomShapePoint(float& x, float& y, float& z, float r, int32_t shape) {
  const double rd = r;
  // Returns before any draw, so the cursors stay where they are too.
  if (shape >= 14) return;
  if (shape <= 0) {
    double u1 = RandomUnit();
    double u2 = RandomUnit();
    // Equal slices of height cut equal areas from a sphere, so a uniform height spreads the points
    // evenly over the surface.
    double py = (2.0 * u1 - 1.0) * rd;
    double rho = Rho(rd, py);
    double theta = kTwoPi * u2;
    x = static_cast<float>(rho * std::cos(theta));
    y = static_cast<float>(py);
    z = static_cast<float>(rho * std::sin(theta));
    return;
  }
  if (shape <= 10) {
    const int32_t n = kShapeSteps[shape];
    double py, theta;
    if (shape <= 5) {
      double u1 = RandomUnit();
      double u2 = RandomUnit();
      py = Latitude(rd, u1, n);
      theta = std::floor(u2 * n) / n * kTwoPi;
    } else if (RandomInt() < 16384) {
      // Half of the range 0..32767 comes here: latitude circles with a stepped height and a free
      // angle. The other half takes meridians, with a free height and a stepped angle.
      double u1 = RandomUnit();
      double u2 = RandomUnit();
      py = Latitude(rd, u1, n);
      theta = kTwoPi * u2;
    } else {
      double u1 = RandomUnit();
      double u2 = RandomUnit();
      py = (2.0 * u1 - 1.0) * rd;
      theta = std::floor(u2 * n) / n * kTwoPi;
    }
    double rho = Rho(rd, py);
    x = static_cast<float>(rho * std::cos(theta));
    y = static_cast<float>(py);
    z = static_cast<float>(rho * std::sin(theta));
    return;
  }
  double u1 = RandomUnit();
  double u2 = RandomUnit();
  // The distance is linear in u1, so half of the points fall within r/2, a quarter of the area,
  // and density rises towards the centre.
  double rho = u1 * rd;
  double theta = kTwoPi * u2;
  double a = rho * std::cos(theta), b = rho * std::sin(theta);
  int32_t kind = shape;
  if (shape == 13) {
    int16_t v = RandomInt();
    // The limits split 0..32767 into thirds, one for each disc plane.
    kind = v < 10923 ? 11 : (v < 21845 ? 12 : 13);
  }
  if (kind == 11) {
    x = static_cast<float>(a);
    y = 0.0f;
    z = static_cast<float>(b);
  } else if (kind == 12) {
    x = 0.0f;
    y = static_cast<float>(a);
    z = static_cast<float>(b);
  } else {
    x = static_cast<float>(a);
    y = static_cast<float>(b);
    z = 0.0f;
  }
}

namespace {

double SplineAt(const SplineColumn& p, double t) {
  // At t = 0 the sum is (p0 + 4 p1 + p2) / 6 and at t = 1 it is (p1 + 4 p2 + p3) / 6. For 0, 6,
  // 12, 18 that runs from 6 to 12. After AdvanceSplinePoints shifts the rows, the new start equals
  // the old end, so the path has no jump.
  const double p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
  return ((-p0 + 3 * p1 - 3 * p2 + p3) * std::pow(t, 3) + (3 * p0 - 6 * p1 + 3 * p2) * std::pow(t, 2) +
          (-3 * p0 + 3 * p2) * t + (p0 + 4 * p1 + p2)) *
         0.16666666666666666;
}

}  // namespace

void BSplinePoint(float& x, float& y, float& z, double t, int32_t column, const SplineArray& X,
                  const SplineArray& Y, const SplineArray& Z) {
  if (column < 0) return;
  const size_t c = static_cast<size_t>(column);
  // Each array is checked by itself; a coordinate without this column keeps the caller's value.
  if (c < X.size()) x = static_cast<float>(SplineAt(X[c], t));
  if (c < Y.size()) y = static_cast<float>(SplineAt(Y[c], t));
  if (c < Z.size()) z = static_cast<float>(SplineAt(Z[c], t));
}

void AdvanceSplinePoints(SplineArray& X, SplineArray& Y, SplineArray& Z, int32_t count, float a, float b,
                         float c, float d) {
  for (int32_t i = 0; i < count; ++i) {
    const size_t col = static_cast<size_t>(i);
    for (SplineArray* arr : {&X, &Y, &Z}) {
      if (col < arr->size()) {
        auto& p = (*arr)[col];
        // The shift must run from row 0 upwards, or the last point would be copied over the
        // others.
        p[0] = p[1];
        p[1] = p[2];
        p[2] = p[3];
      }
    }
    // The three draws happen whether or not a column exists, as the
    // statements that store them are the ones skipped.
    double ux = RandomUnit();
    if (col < X.size()) X[col][3] = static_cast<float>((ux - 0.5) * a);
    double uy = RandomUnit();
    if (col < Y.size()) Y[col][3] = static_cast<float>((uy - 0.5) * b);
    double uz = RandomUnit();
    if (col < Z.size()) Z[col][3] = static_cast<float>(uz * c + d);
  }
}
