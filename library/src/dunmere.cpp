// Dunmere: a scene of turning groups seen through a movable camera, each
// filled with members of one of eight kinds (spiral arms, discs, shells,
// jets, bursts, satellite clusters, path points, spline points). Every
// member is drawn twice, point-mirrored through its group's centre, and
// apparently larger groups get more members, as in Saffrel, whose scene
// tables Dunmere shares.
//
// Member state (8 int32): countdown (negative while flying), group, colour,
// brightness, hue, motion class (0 stays, 1 orbits, 2 moves), two spare.
// Member position (8 floats): x, y, z relative to the group; then either a
// velocity (moving and flying members) or angular speed and height (orbiting
// members); then orbit radius and angle, or level and level step (flying).
#include "internal.h"
#include "nerxpix.h"

#include <cmath>
#include <cstddef>

namespace nerxpix {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr double kPi = 3.141592653589793;

enum { kStays = 0, kOrbits = 1, kMoves = 2 };

float Orientation[kFamilyMaxEmitters][9];
float GroupShare[kFamilyMaxEmitters];  // w^0.3 + 2: scales the lifetimes

struct Frame {
  const float* radius;
  const int32_t* kind;
  const int32_t* hueBase;
  const float* hueFactor;
  const float* speedOffsets;
  float orbitSpeed, velocityFactor, halfWave, speedBase;
  int32_t pathCount;
  float pathStep, timeUnit, twoPiOverCount;
  int32_t splineCount;
  int32_t satelliteCount;
  const float* angles;  // 8 floats per group
  const int32_t* satelliteChoice;
  const float* satelliteHue;
  const float* clusterRadius;
  const float* satelliteHeight;
  const float* satelliteAngle;
  const float* satelliteRadius;
};

Frame F;

double Unit() { return RandUnit(); }

void Apply(const float* m, const float* v, float* out) {
  out[0] = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
  out[1] = m[3] * v[0] + m[4] * v[1] + m[5] * v[2];
  out[2] = m[6] * v[0] + m[7] * v[1] + m[8] * v[2];
}

// Turn about the vertical axis by a, tilt about x by b, then undo the turn:
// M = Ry(-a) * Rx(b) * Ry(a), with the rotations of RotateByTwoAngles
// (about y: x' = x cos - z sin, z' = z cos + x sin; about x: y' = y cos -
// z sin, z' = y sin + z cos). The group's axis tilts towards the heading a.
void BuildOrientation(float a, float b, float* m) {
  const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  const float ry[9] = {ca, 0, -sa, 0, 1, 0, sa, 0, ca};
  const float ryInv[9] = {ca, 0, sa, 0, 1, 0, -sa, 0, ca};
  const float rx[9] = {1, 0, 0, 0, cb, -sb, 0, sb, cb};
  float t[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[r * 3 + c] = rx[r * 3 + 0] * ry[c] + rx[r * 3 + 1] * ry[3 + c] + rx[r * 3 + 2] * ry[6 + c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      m[r * 3 + c] = ryInv[r * 3 + 0] * t[c] + ryInv[r * 3 + 1] * t[3 + c] + ryInv[r * 3 + 2] * t[6 + c];
}

void SpherePoint(float radius, float* v) {
  v[0] = v[1] = v[2] = 0.0f;
  RandomPointOnShape(&v[0], &v[1], &v[2], radius, 0);
}

int32_t WaveHue(int32_t base, double phase) {
  const double w = F.halfWave;
  return AddWrap(base, TruncToInt(w - w * std::cos(phase * 6.283185307179586))) & 1023;
}

// Path members: a point of the shared path at a biased random time, scaled
// to (0.35 * offset + 0.15) * speed base.
void EmitPath(int32_t k, float* p, int32_t* hue, int32_t* level) {
  const float base = static_cast<float>(TruncToInt(RandInt() * F.timeUnit));
  const float bias = SharedScene.bias[RandInt() & 2047];
  const float tau = ReducePathTime((base + bias) * F.pathStep, F.pathCount);
  const int32_t i = TruncToInt(tau);
  float q[3];
  EvalPathSpline(&q[0], &q[1], &q[2], tau - static_cast<float>(i), i, i + 1, i + 2, i + 3);
  const int32_t entry = RandInt();
  const float speed = (0.35f * F.speedOffsets[entry & 4095] + 0.15f) * F.speedBase;
  const float scale = speed / (VecLength(q) + 1e-9f);
  for (int c = 0; c < 3; ++c) p[c] = q[c] * scale;
  // The same wave as Saffrel's path emitters, in float.
  *hue = AddWrap(F.hueBase[k], TruncToInt(F.halfWave - F.halfWave * std::cos(tau * F.twoPiOverCount))) & 1023;
  *level = 63 - ((entry >> 6) & 63);
}

// Spline members: one of the caller's splines of 10 points (7 segments).
void EmitSpline(int32_t k, float* p, int32_t* hue, int32_t* level) {
  const int32_t count = F.splineCount;
  const int32_t number = ClampInt(TruncToInt(Unit() * count), 0, count > 0 ? count - 1 : 0);
  const double along = Unit() * 7.0;
  const int32_t segment = ClampInt(TruncToInt(along), 0, 6);
  p[0] = p[1] = p[2] = 0.0f;
  if (count > 0) {
    const int32_t i = number * 10 + segment;
    DunmereEvalPathSpline(&p[0], &p[1], &p[2], static_cast<float>(along - segment), i, i + 1, i + 2, i + 3);
  }
  *hue = WaveHue(F.hueBase[k], along / 7.0);
  *level = TruncToInt(along * 9.0);
}

// Satellite j in the orientation of group 0.
void SatellitePoint(int32_t j, float* out) {
  const float a = F.satelliteAngle[j];
  const float R = F.satelliteRadius[j];
  const float v[3] = {R * std::cos(a), F.satelliteHeight[j], R * std::sin(a)};
  Apply(Orientation[0], v, out);
}

uint32_t TopColour(int32_t hue) { return FamilyColour(hue, 63); }

void NewMember(int32_t* st, float* p) {
  const int32_t k = SharedScene.choice[RandInt()];
  const float r = F.radius[k];
  const float s = F.speedOffsets[RandInt() & 4095] * r;
  const float inv = SharedScene.inverseRadius[k];
  const float f = (r - s) * inv;
  const double g = GroupShare[k];
  const float* m = Orientation[k];
  const int32_t hueBase = F.hueBase[k];
  const int32_t kind = F.kind[k];
  st[1] = k;

  // Orbiting starts: kinds 0 to 2 and the flattened shells of kind 3.
  bool orbit = false;
  float height = 0.0f, R = 0.0f, a = 0.0f, d = 0.0f;
  int32_t hue = 0, level = 0;
  auto sphereStart = [&](float squash) {
    float v[3];
    SpherePoint(s, v);
    height = v[1] * squash;
    R = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    a = static_cast<float>(6.283185307179586 * Unit());
    d = s;
    orbit = true;
  };
  auto flying = [&](int32_t countdown, float startLevel) {
    st[0] = countdown;
    st[4] = hueBase;
    st[5] = kMoves;
    p[6] = startLevel;
    p[7] = startLevel / static_cast<float>(countdown);
    // Its first frame shows level 63 of the hue base; then the level falls.
    const uint32_t colour = TopColour(hueBase);
    st[2] = static_cast<int32_t>(colour);
    st[3] = BrightnessOf(colour);
  };
  auto living = [&](int32_t cls) {
    st[0] = TruncToInt((5.0 * Unit() + 2.0) * g);
    st[4] = hue;
    st[5] = cls;
    const uint32_t colour = FamilyColour(hue, level);
    st[2] = static_cast<int32_t>(colour);
    st[3] = BrightnessOf(colour);
  };

  switch (kind) {
    case 0:
    case 1: {
      const double u1 = std::pow(Unit(), 1.5);
      const double h = (std::cos(kPi * std::pow(1.0 - f, static_cast<double>(f))) + 1.0) * u1 * r * 0.1;
      const double dd = std::sqrt(h * h + static_cast<double>(s) * s);
      if (0.2 * r > dd) {  // near the centre: a sphere
        sphereStart(1.0f);
      } else {
        orbit = true;
        height = static_cast<float>(h);
        R = s;
        d = static_cast<float>(dd);
        if (kind == 1) {
          a = static_cast<float>(6.283185307179586 * Unit());
        } else {
          // On one of A arms that wind further out.
          const double arms = F.angles[static_cast<ptrdiff_t>(k) * 8 + 6];
          const double offset = F.angles[static_cast<ptrdiff_t>(k) * 8 + 7];
          const double t = ((Unit() - 0.5) * 0.1666 + offset) * f;
          const double arm = TruncToInt(Unit() * arms);
          a = static_cast<float>((arm / arms + t) * 6.283185307179586);
        }
      }
      break;
    }
    case 2:
      sphereStart(1.0f);
      break;
    case 3:
      if ((RandInt() & 1) == 0) {
        sphereStart(0.25f);
      } else {  // a jet from the centre along the group's axis
        p[0] = p[1] = p[2] = 0.0f;
        const double u = Unit();
        const double v = (4.0 * (1.0 - u) + 1.0) * r * 0.003;
        const double w = 0.32 * u * v;
        const double theta = 6.283185307179586 * Unit();
        const float dir[3] = {static_cast<float>(w * std::cos(theta)), static_cast<float>(std::sqrt(v * v - w * w)),
                              static_cast<float>(w * std::sin(theta))};
        Apply(m, dir, &p[3]);
        flying(-TruncToInt((1.0 - u) * 63.0 + 16.0), 63.0f);
      }
      break;
    case 4: {  // a burst out of the group
      float q[3];
      SpherePoint(r, q);
      const float push = (r - s) * F.velocityFactor * 0.002f;
      const float place = s / r;
      for (int c = 0; c < 3; ++c) p[3 + c] = push * q[c], p[c] = place * q[c];
      // Negated with wrap-around: f is not a number for a group of radius 0.
      const int32_t countdown = SubWrap(0, TruncToInt((std::sin(f * kPi) * 5.0 + 2.0) * g));
      flying(countdown, 63.0f * f);
      break;
    }
    case 5: {  // a cluster around a satellite of group 0
      int32_t j = F.satelliteChoice[RandInt()];
      if (static_cast<uint32_t>(j) >= static_cast<uint32_t>(F.satelliteCount)) j = 0;
      const float cluster = F.satelliteCount > 0 ? F.clusterRadius[j] : 0.0f;
      const float rho = static_cast<float>(Unit()) * cluster;
      float q[3];
      SpherePoint(rho, q);
      float sat[3] = {0.0f, 0.0f, 0.0f};
      if (F.satelliteCount > 0) SatellitePoint(j, sat);
      for (int c = 0; c < 3; ++c) p[c] = (sat[c] + q[c]) * r, p[3 + c] = 0.0f;
      const float mult = F.satelliteCount > 0 ? F.satelliteHue[j] : 0.0f;
      hue = AddWrap(TruncToInt(F.hueFactor[k] * mult), hueBase) & 1023;
      level = TruncToInt((cluster - rho) * 63.0f / cluster);
      living(kStays);
      break;
    }
    case 6:
    case 7:
      if (kind == 6) {
        EmitPath(k, p, &hue, &level);
      } else {
        EmitSpline(k, p, &hue, &level);
      }
      for (int c = 0; c < 3; ++c) p[3 + c] = F.velocityFactor * p[c];
      living(kMoves);
      break;
    default:
      // A kind no member has: the member shows nothing and waits.
      st[0] = 0;
      st[2] = st[3] = 0;
      st[5] = kStays;
      return;
  }

  if (orbit) {
    p[3] = static_cast<float>(std::pow(1.0 / d, 1.5) * F.orbitSpeed);
    p[4] = height;
    p[6] = R;
    p[7] = a;
    const float v[3] = {R * std::cos(a), height, R * std::sin(a)};
    Apply(m, v, p);
    st[0] = TruncToInt((6.0 * Unit() + 2.0) * g);
    hue = AddWrap(TruncToInt(s * F.hueFactor[k]), hueBase) & 1023;
    level = d <= r ? TruncToInt((r - d) * inv * 63.0f) : 0;
    const int32_t bits = RandInt();
    // Short-circuit: the extra draw only for the one in sixteen.
    if ((bits & 15) == 15 && Unit() * r > s) level = (bits & 63) == 63 ? (level >> 2) + 48 : (level >> 1) + 32;
    st[4] = hue;
    st[5] = kOrbits;
    const uint32_t colour = FamilyColour(hue, level);
    st[2] = static_cast<int32_t>(colour);
    st[3] = BrightnessOf(colour);
  }
}

void MoveMember(int32_t* st, float* p) {
  if (st[0] < 0) {  // flying: jets and bursts
    st[0] += 1;
    for (int c = 0; c < 3; ++c) p[c] += p[3 + c];
    p[6] += p[7];
    const uint32_t colour = FamilyColour(st[4], TruncToInt(p[6]));
    st[2] = static_cast<int32_t>(colour);
    st[3] = BrightnessOf(colour);
    return;
  }
  st[0] -= 1;
  if (st[5] == kOrbits) {
    if (static_cast<uint32_t>(st[1]) >= static_cast<uint32_t>(kFamilyMaxEmitters)) return;
    p[7] += p[3];
    const float v[3] = {p[6] * std::cos(p[7]), p[4], p[6] * std::sin(p[7])};
    Apply(Orientation[st[1]], v, p);
  } else if (st[5] == kMoves) {
    for (int c = 0; c < 3; ++c) p[c] += p[3 + c];
  }
}

}  // namespace

// Exposed for tests.
const float* DunmereOrientation(int32_t group) { return Orientation[group]; }

}  // namespace nerxpix

using namespace nerxpix;

extern "C" NERXPIX_API void SetBrightDunmere(
    int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound, uint32_t* frame,
    const uint32_t* palette, int32_t groupCount, const float* groupX, const float* groupY, const float* groupZ,
    const float* groupRadius, float* angleRecords, const int32_t* groupKind, const int32_t* groupHueBase,
    const float* groupHueFactor, const float* speedOffsets, int32_t memberCount, int32_t* memberStates,
    float* memberPositions, float projection, float orbitSpeed, float velocityFactor, float hueWave,
    float cameraX, float cameraY, float cameraZ, const float* rotation, int32_t pathCount, int32_t pathPeriod,
    int32_t biasExponent, float speedBase, int32_t* biasCounter, const float* pathX, const float* pathY,
    const float* pathZ, int32_t splineCount, const float* splineX, const float* splineY, const float* splineZ,
    int32_t satelliteCount, const int32_t* satelliteChoice, const float* satelliteHue,
    const float* clusterRadius, const float* satelliteHeight, float* satelliteAngle,
    const float* satelliteSpeed, const float* satelliteRadius) {
  BeginPlotFrame(pitch, AddWrap(widthBound, -1), AddWrap(heightBound, -2), palette);
  // The orientation and scene tables hold 1024 groups.
  const int32_t n = ClampInt(groupCount, 0, kFamilyMaxEmitters);
  F.radius = groupRadius;
  F.kind = groupKind;
  F.hueBase = groupHueBase;
  F.hueFactor = groupHueFactor;
  F.speedOffsets = speedOffsets;
  F.orbitSpeed = orbitSpeed;
  F.velocityFactor = velocityFactor;
  F.halfWave = hueWave * 0.5f;
  F.speedBase = speedBase;
  F.pathCount = pathCount;
  F.pathStep = static_cast<float>(pathCount) / static_cast<float>(pathPeriod);
  F.timeUnit = static_cast<float>(pathPeriod) / 32768.0f;
  F.twoPiOverCount = kTwoPi / static_cast<float>(pathCount);
  F.splineCount = splineCount;
  F.angles = angleRecords;
  F.satelliteCount = satelliteCount;
  F.satelliteChoice = satelliteChoice;
  F.satelliteHue = satelliteHue;
  F.clusterRadius = clusterRadius;
  F.satelliteHeight = satelliteHeight;
  F.satelliteAngle = satelliteAngle;
  F.satelliteRadius = satelliteRadius;
  PathX = pathX;
  PathY = pathY;
  PathZ = pathZ;
  DunmerePathX = splineX;
  DunmerePathY = splineY;
  DunmerePathZ = splineZ;
  BuildBiasTable(SharedScene.bias, biasCounter, static_cast<float>(biasExponent));

  FamilyCameraCentres(n, groupX, groupY, groupZ, cameraX, cameraY, cameraZ, rotation);
  for (int32_t i = 0; i < n; ++i) {
    SharedScene.inverseRadius[i] = 1.0f / groupRadius[i];
    // Angles 0..2, then their speeds 3..5.
    float* rec = angleRecords + static_cast<ptrdiff_t>(i) * 8;
    for (int c = 0; c < 3; ++c) {
      rec[c] += rec[3 + c];
      if (rec[c] > kTwoPi) rec[c] -= kTwoPi;
    }
    BuildOrientation(rec[0], rec[1], Orientation[i]);
  }
  for (int32_t j = 0; j < satelliteCount; ++j) {
    satelliteAngle[j] += satelliteSpeed[j];
    if (satelliteAngle[j] >= kTwoPi) satelliteAngle[j] -= kTwoPi;
  }
  if (n > 0) {
    FamilyWeights(n, groupRadius);
    for (int32_t i = 0; i < n; ++i) {
      GroupShare[i] = std::pow(static_cast<float>(SharedScene.weight[i]), 0.3f) + 2.0f;
    }
  }

  for (int32_t i = 0; i < memberCount; ++i) {
    int32_t* st = memberStates + static_cast<ptrdiff_t>(i) * 8;
    float* p = memberPositions + static_cast<ptrdiff_t>(i) * 8;
    if (st[0] == 0) {
      if (n == 0) continue;
      NewMember(st, p);
    } else {
      MoveMember(st, p);
    }
    // A member of a group that no longer exists is not drawn.
    if (static_cast<uint32_t>(st[1]) >= static_cast<uint32_t>(n)) continue;
    FamilyPlotMirrored(SharedScene.centre[st[1]], p, projection, centreX, centreY, st[2], st[3]);
  }
  PlotBrightest(frame + 2 * static_cast<ptrdiff_t>(pitch) + 1, PlotListCursor);
}
