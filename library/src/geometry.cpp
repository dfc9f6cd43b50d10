// Geometry shared by the effect engines: a polar angle, a two-angle rotation,
// a vector length, the biased blend-weight table, the random emitter shapes
// and the uniform cubic B-spline over an engine's control-point arrays.
//
// Everything is single precision with the float constants the engines were
// tuned with (pi/2 as 1.5707964f, 2 pi as 6.2831855f); the one exception is
// the latitude of the lattice shapes, whose quarter-turn offset is a double.
#include "internal.h"

#include <cmath>

namespace nerxpix {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr double kHalfPiDouble = 1.5707963267949;

// The uniform cubic B-spline basis over one coordinate, term by term in the
// order the engines were tuned with (no reassociation, no fused multiply-add).
float SplineCoordinate(const float* c, float t, int32_t i0, int32_t i1, int32_t i2, int32_t i3) {
  const float p0 = c[i0];
  const float p1 = c[i1];
  const float p2 = c[i2];
  const float p3 = c[i3];
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float cubic = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
  const float square = 3.0f * p0 - 6.0f * p1 + 3.0f * p2;
  const float linear = -3.0f * p0 + 3.0f * p2;
  const float constant = p0 + 4.0f * p1 + p2;
  return (cubic * t3 + square * t2 + linear * t + constant) * 0.16666667f;
}

void EvalSpline(const float* xs, const float* ys, const float* zs, float* outX, float* outY, float* outZ,
                float t, int32_t i0, int32_t i1, int32_t i2, int32_t i3) {
  *outX = SplineCoordinate(xs, t, i0, i1, i2, i3);
  *outY = SplineCoordinate(ys, t, i0, i1, i2, i3);
  *outZ = SplineCoordinate(zs, t, i0, i1, i2, i3);
}

// A step index 0..n-1 from a draw 0..32767 (exact in integers, as the
// truncation of R * n / 32768 is).
int32_t StepIndex(int32_t draw, int32_t n) { return (draw * n) >> 15; }

// Latitude of a lattice point: r cos(k a), written as r sin(k a + pi/2) with
// a double offset, so the latitudes repeat over the full turn.
float LatticeLatitude(float r, int32_t k, float stepAngle) {
  const float angle = static_cast<float>(k) * stepAngle;
  return static_cast<float>(static_cast<double>(r) * std::sin(static_cast<double>(angle) + kHalfPiDouble));
}

// A uniform latitude in [-r, r).
float UniformLatitude(float r, int32_t draw) { return static_cast<float>(draw) * r / 16384.0f - r; }

float UniformTurn(int32_t draw) { return static_cast<float>(draw) * kTwoPi / 32768.0f; }

// A point of the circle of latitude y on the sphere of radius r. At the poles
// r*r - y*y can come out a hair below zero by rounding; the radius there is 0.
void PointOnLatitude(float* outX, float* outY, float* outZ, float r, float y, float theta) {
  const float rr = r * r - y * y;
  const float rho = std::sqrt(rr > 0.0f ? rr : 0.0f);
  *outX = rho * std::cos(theta);
  *outY = y;
  *outZ = rho * std::sin(theta);
}

}  // namespace

// Shared path arrays: set by the sibling effect exports before they evaluate.
const float* PathX = nullptr;
const float* PathY = nullptr;
const float* PathZ = nullptr;

float QuorrilPathX[kQuorrilPathSize];
float QuorrilPathY[kQuorrilPathSize];
float QuorrilPathZ[kQuorrilPathSize];

const float* DunmerePathX = nullptr;
const float* DunmerePathY = nullptr;
const float* DunmerePathZ = nullptr;

float PlanarAngle(float a, float b) {
  const float absA = std::fabs(a);
  const float absB = std::fabs(b);
  // Always the smaller over the larger, so atan stays in [0, pi/4] and never
  // sees an infinite ratio.
  float theta = absA > absB ? std::atan(absB / absA) : kHalfPi - std::atan(absA / absB);
  if (b < 0.0f) theta = kTwoPi - theta;
  if (a < 0.0f) theta = kTwoPi - (theta - kHalfPi) + kHalfPi;
  // Fold into [0, 2 pi): after the mirror above theta lies in (2 pi, 3 pi],
  // and 2 pi minus a tiny angle can round up to 2 pi itself.
  if (theta >= kTwoPi) theta -= kTwoPi;
  if (theta < 0.0f) theta += kTwoPi;
  return theta;
}

void RotateByTwoAngles(float x, float y, float z, float angleA, float angleB, float* outX, float* outY,
                       float* outZ) {
  const float cosA = std::cos(angleA);
  const float sinA = std::sin(angleA);
  const float cosB = std::cos(angleB);
  const float sinB = std::sin(angleB);
  const float y1 = y * cosA - z * sinA;
  const float z1 = y * sinA + z * cosA;
  *outX = x * cosB - z1 * sinB;
  *outZ = z1 * cosB + x * sinB;
  *outY = y1;
}

float VecLength(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void BuildBiasTable(float* table, int32_t* counter, float exponent) {
  if (*counter == 0) {
    for (int32_t c = 1; c <= 1024; ++c) {
      const float t = static_cast<float>(c) / 1024.0f;
      const float e = static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(exponent)));
      const float g = (1.0f - e) * 0.5f;
      table[2 * (c - 1)] = g + 0.5f;
      table[2 * (c - 1) + 1] = 0.5f - g;
    }
  }
  // Stepped in unsigned arithmetic: any counter value wraps instead of overflowing.
  *counter = static_cast<int32_t>((static_cast<uint32_t>(*counter) + 1u) & 3u);
}

void RandomPointOnShape(float* outX, float* outY, float* outZ, float radius, int32_t shape) {
  const float r = radius;
  if (shape == 0) {
    const float y = UniformLatitude(r, RandInt());
    const float theta = UniformTurn(RandInt());
    PointOnLatitude(outX, outY, outZ, r, y, theta);
    return;
  }
  if (shape >= 1 && shape <= 10) {
    static constexpr int32_t kSteps[11] = {0, 8, 12, 16, 24, 32, 4, 6, 10, 16, 24};
    const int32_t n = kSteps[shape];
    const float stepAngle = kTwoPi / static_cast<float>(n);
    if (shape <= 5) {
      // A globe of lattice points.
      const float y = LatticeLatitude(r, StepIndex(RandInt(), n), stepAngle);
      const float theta = static_cast<float>(StepIndex(RandInt(), n)) * stepAngle;
      PointOnLatitude(outX, outY, outZ, r, y, theta);
    } else if (RandInt() < 16384) {
      // A globe of circles: a latitude circle...
      const float y = LatticeLatitude(r, StepIndex(RandInt(), n), stepAngle);
      const float theta = UniformTurn(RandInt());
      PointOnLatitude(outX, outY, outZ, r, y, theta);
    } else {
      // ...or a meridian.
      const float y = UniformLatitude(r, RandInt());
      const float theta = static_cast<float>(StepIndex(RandInt(), n)) * stepAngle;
      PointOnLatitude(outX, outY, outZ, r, y, theta);
    }
    return;
  }
  if (shape >= 11 && shape <= 13) {
    // Flat discs: radius and angle both uniform, so points crowd the centre.
    const float rho = static_cast<float>(RandInt()) * r / 32768.0f;
    const float theta = UniformTurn(RandInt());
    const float u = rho * std::cos(theta);
    const float v = rho * std::sin(theta);
    int32_t plane = shape;
    if (shape == 13) plane = RandPeek() < 10922 ? 11 : (RandPeek() < 16384 ? 12 : 13);
    if (plane == 11) {
      *outX = u;
      *outY = 0.0f;
      *outZ = v;
    } else if (plane == 12) {
      *outX = 0.0f;
      *outY = u;
      *outZ = v;
    } else {
      *outX = u;
      *outY = v;
      *outZ = 0.0f;
    }
  }
  // Any other shape writes nothing.
}

void EvalPathSpline(float* outX, float* outY, float* outZ, float t, int32_t i0, int32_t i1, int32_t i2,
                    int32_t i3) {
  EvalSpline(PathX, PathY, PathZ, outX, outY, outZ, t, i0, i1, i2, i3);
}

void QuorrilEvalPathSpline(float* outX, float* outY, float* outZ, float t, int32_t i0, int32_t i1, int32_t i2,
                           int32_t i3) {
  EvalSpline(QuorrilPathX, QuorrilPathY, QuorrilPathZ, outX, outY, outZ, t, i0, i1, i2, i3);
}

void DunmereEvalPathSpline(float* outX, float* outY, float* outZ, float t, int32_t i0, int32_t i1, int32_t i2,
                           int32_t i3) {
  EvalSpline(DunmerePathX, DunmerePathY, DunmerePathZ, outX, outY, outZ, t, i0, i1, i2, i3);
}

}  // namespace nerxpix
