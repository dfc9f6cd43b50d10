// Brisquell: shells rise from the bottom of the view, slow down and burst
// into one of eight kinds of particle bursts whose particles fall, fade and
// die, after which the shell starts again. BrisquellSetProps stores the
// settings; SetBrightBrisquell advances and draws one frame.
//
// Caller records (32-bit fields):
//   shell           state, start delay, alive count, group size, age, glyph
//                   class, countdown (written, never read), spare
//   shell motion    x, y, z, previous x, y, z, vx, vy, vz, spin accumulator,
//                   spin offset, spare
//   particle state  alive flag, age or countdown, hue or colour, level or
//                   brightness
//   particle        x, y, z, vx, vy, vz, and two floats; a kind 7 leader
//                   keeps its two rotation angles in vx, vy, its spin angle
//                   in vz, its radius and radius speed in the last two.
#include "internal.h"
#include "nerxpix.h"

#include <cmath>
#include <cstddef>

namespace nerxpix {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kMaxRings = 99;
// Caps the stack array in Reburst. Once 99 group leaders have been sampled, the remaining leaders
// contribute nothing to the second burst.
constexpr int32_t kMaxSamples = 99;

// Shell record fields.
enum { kState = 0, kDelay, kAlive, kGroup, kAge, kGlyph, kCountdown };
// Shell motion fields.
enum { kPos = 0, kPrev = 3, kVel = 6, kSpinAcc = 9, kSpinOffset = 10 };
// Record strides in elements, not bytes. They fix the layout of the caller's arrays: with 100
// particles per shell, the particle floats of shell 2 start at index 2 * 100 * 8 = 1600.
constexpr int32_t kShellInts = 8;
constexpr int32_t kMotionFloats = 12;
constexpr int32_t kStateInts = 4;
constexpr int32_t kParticleFloats = 8;

// One shared record filled in two stages: BrisquellSetProps writes the settings and derived
// values, and SetBrightBrisquell writes the per-frame values before any shell is touched. The
// frame call also replaces riseProbability, trailCount and trailSparkSpeed. perShell survives
// between frames, and the next settings call reads it for reburstSpeed.
struct Settings {
  // Canvas, kept here so that another drawing export between the settings
  // call and a frame cannot leave Brisquell drawing with its limits.
  int32_t centreX, centreY, pitch, topMargin, xLimit, yLimit;
  float projection;
  float glyph8Factor;
  int32_t riseProbability, trailCount, riseDuration, trailSparkSpeed;
  float trailRateStart, trailRateEnd, riseFactor;
  int32_t pathProbability, pathCount, shapedProbability, shape, lowestLevel;
  int32_t weight3, reburstFrame3, divisor3;
  float glyph3;
  int32_t level3, keepSampleVelocity;
  int32_t weight4, earliestDeath, divisor4, sparkSpeed4, renewal4, startLevel4, reburst4;
  int32_t weight2, groupFactor2;
  float glyph2;
  int32_t level2;
  int32_t weight5, changeFrame5, group5;
  float glyph5;
  int32_t level5;
  int32_t weight6, rings6, thickness6;
  int32_t weight7, divisor7, spin7, sparkSpeed7;
  float radiusFactor7;
  int32_t renewal7, detached7;
  int32_t weight8, divisor8;
  float glyph8Numerator;
  int32_t range8, level8;
  float* pathX;
  float* pathY;
  float* pathZ;
  // Derived by the settings call.
  double riseNormaliser, reburstSpeed;
  float halfWidth, halfHeight, glyph8Scale;
  // Per-frame values of the frame call.
  int32_t shellCount, perShell, minAge, speedRange, hueJitter;
  float speedBase, speedScale;
  int32_t survival;
  float gravity, drag;
  int32_t endMode, baseHue, hueRange;
  int32_t* liveCounter;
};

Settings S;
// Tilt angles of the ring planes of a kind 6 burst. All shells share the two tables, which works
// because one launch fills them and uses them up before it returns; nothing reads them in later
// frames.
float RingAngleA[kMaxRings];
float RingAngleB[kMaxRings];

// One shell and its blocks of records, as one frame sees them.
struct Shell {
  // The four pointers lead into the caller's arrays; a Shell owns nothing and is rebuilt for each
  // shell in each frame.
  int32_t* rec;
  float* motion;
  int32_t* state;  // P records of 4
  float* pos;      // P records of 8
};

// The index is widened before the multiplication so that a large particle index does not overflow
// 32 bits.
int32_t* StateOf(const Shell& s, int32_t i) { return s.state + static_cast<ptrdiff_t>(i) * kStateInts; }
float* PosOf(const Shell& s, int32_t i) { return s.pos + static_cast<ptrdiff_t>(i) * kParticleFloats; }

float Unit() { return static_cast<float>(RandUnit()); }

// Moves by one frame's velocity. The shell states call Decay afterwards, so gravity and drag first
// show in the next frame's step.
void Step(float* p) {
  p[0] += p[3];
  p[1] += p[4];
  p[2] += p[5];
}

// Gravity is added before drag is applied, so falling speed settles at gravity * drag / (1 -
// drag): with gravity 0.001 and drag 0.9 it tends to 0.009. Positive y is down the screen, so
// positive gravity pulls downwards.
void Decay(float* p, float drag) {
  p[3] *= drag;
  p[4] = (p[4] + S.gravity) * drag;
  p[5] *= drag;
}

bool Inside(int32_t sx, int32_t sy) {
  // The unsigned casts fold the test for negative values into the upper test: -1 becomes
  // 4294967295 and fails. Both limits are exclusive.
  return static_cast<uint32_t>(sx) < static_cast<uint32_t>(S.xLimit) &&
         static_cast<uint32_t>(sy) < static_cast<uint32_t>(S.yLimit);
}

// Projects without a depth test; returns whether the point lies inside.
bool Project(const float* p, int32_t* sx, int32_t* sy) {
  // Perspective division, so callers that may meet points at or behind the eye test for a positive
  // z first. With projection 500, depth 2, x 0.4 and centre 320, the column is 250 * 0.4 + 320 =
  // 420.
  const float s = S.projection / p[2];
  *sx = TruncToInt(s * p[0] + static_cast<float>(S.centreX));
  *sy = TruncToInt(s * p[1] + static_cast<float>(S.centreY));
  // The coordinates are written even when the point lies outside; the glyph callers ignore the
  // result and leave the test to the glyph functions.
  return Inside(*sx, *sy);
}

// Spreads points evenly over a sphere of radius r: equal slices of height have equal surface area,
// so a uniform y and a uniform angle around the y axis are enough. A first draw of 16384 gives y =
// 0 and the full radius r for the circle.
void SphereByRand(float r, float* v) {
  const float y = static_cast<float>(RuntimeRand()) / 32768.0f * 2.0f * r - r;
  const float theta = static_cast<float>(RuntimeRand()) / 32768.0f * kTwoPi;
  const float rho = std::sqrt(r * r - y * y);
  v[0] = rho * std::cos(theta);
  v[1] = y;
  v[2] = rho * std::sin(theta);
}

void ShapePoint(float radius, float* v) {
  v[0] = v[1] = v[2] = 0.0f;
  // Shapes outside 0..13 write nothing: the velocity stays 0.
  if (S.shape >= 0 && S.shape <= 13) RandomPointOnShape(&v[0], &v[1], &v[2], radius, S.shape);
}

// Picks a share between speedBase and 1 of the speed s * speedScale. With speedBase 0.4 a draw of
// 0.5 gives 0.4 + 0.5 * 0.6 = 0.7 of it. A speedBase of 1 makes all particles equally fast.
double RandomSpeed(double s) {
  const double b = S.speedBase;
  return (b + RandUnit() * (1.0 - b)) * S.speedScale * s;
}

// The path has count - 2 distinct points followed by copies of the first two,
// so a segment may need one point past the end: it is the third distinct
// point again (index - period).
bool PathUsable() { return S.pathCount >= 3 && S.pathX && S.pathY && S.pathZ; }

// With 10 points the period is 8. The last segment starts at k = 7 and needs points 7, 8, 9 and
// 10; index 10 maps to 2.
int32_t PathIndex(int32_t i) { return i >= S.pathCount ? i - (S.pathCount - 2) : i; }

// Scatters the distinct points within 2 units of the given position on each axis, writing into the
// caller's path arrays. Shells share these arrays, so a later launch may overwrite them; particles
// keep the velocities derived from them and do not read the path again.
void SetPathPoints(const float* at) {
  if (!PathUsable()) return;
  const int32_t n = S.pathCount;
  for (int32_t i = 0; i <= n - 3; ++i) {
    S.pathX[i] = at[0] + (4.0f * Unit() - 2.0f);
    S.pathY[i] = at[1] + (4.0f * Unit() - 2.0f);
    S.pathZ[i] = at[2] + (4.0f * Unit() - 2.0f);
  }
  // The copy of point 0 has to come before the copy of point 1: with 3 points, index 1 is itself n
  // - 2 and holds nothing new until these lines have run.
  S.pathX[n - 2] = S.pathX[0];
  S.pathY[n - 2] = S.pathY[0];
  S.pathZ[n - 2] = S.pathZ[0];
  S.pathX[n - 1] = S.pathX[1];
  S.pathY[n - 1] = S.pathY[1];
  S.pathZ[n - 1] = S.pathZ[1];
}

// Aims at a random point of the spline and takes a fixed share of the distance as velocity, so far
// targets give fast particles and the burst grows into the shape of the curve. With speedScale 1
// and s 0.01 a particle starts with a hundredth of the way per frame. halve is passed by kind 4
// for its leaders.
void VelocityToPath(const float* at, double s, bool halve, float* v) {
  // Needs a usable path, with at least one distinct point. PickMotion guarantees this by choosing
  // mode 1 for no other case.
  const int32_t k = TruncToInt(RandUnit() * (S.pathCount - 2));
  const float t = Unit();
  float p[3];
  EvalPathSpline(&p[0], &p[1], &p[2], t, PathIndex(k), PathIndex(k + 1), PathIndex(k + 2), PathIndex(k + 3));
  const double f = S.speedScale * s * (halve ? 0.5 : 1.0);
  for (int c = 0; c < 3; ++c) v[c] = static_cast<float>((p[c] - at[c]) * f);
}

void ShapedVelocity(int32_t subKind, double s, float* v) {
  // The size d is drawn anew for each particle, so a burst fills nested copies of the shape
  // instead of one thin surface. A speedBase of 1 would leave a single size.
  const double d = RandomSpeed(s) * (2.0 / 3.0);
  const double e = 2.0 * d;
  switch (subKind) {
    case 0: {  // cube surface
      const int32_t face = TruncToInt(RandUnit() * 6.0);
      const double a = RandUnit() * e - d;
      const double b = RandUnit() * e - d;
      // Half the face number names the axis and an odd number the negative side: face 3 pins y to
      // -d, while the other two coordinates stay random within d of 0.
      const double side = (face & 1) ? -d : d;
      double x = a, y = b, z = b;
      if (face <= 1) {
        x = side, y = a, z = b;
      } else if (face <= 3) {
        x = a, y = side, z = b;
      } else {
        x = a, y = b, z = side;
      }
      v[0] = static_cast<float>(x), v[1] = static_cast<float>(y), v[2] = static_cast<float>(z);
      break;
    }
    case 1:    // cone widening downwards
    case 2: {  // and upwards
      const double y = RandUnit() * e - d;
      // The width grows linearly with height and the cross-section is square. For subKind 1, y =
      // -d gives width 0 and y = d gives 2d, which the division by e turns into a factor of 1.
      // Since y grows down the screen, that end is the lower one.
      const double widen = subKind == 1 ? (d + y) : (d - y);
      const double x = (RandUnit() * e - d) * widen / e;
      const double z = (RandUnit() * e - d) * widen / e;
      v[0] = static_cast<float>(x), v[1] = static_cast<float>(y), v[2] = static_cast<float>(z);
      break;
    }
    default: {  // double cone
      const double y = RandUnit() * 4.0 * d - e;
      const double theta = RandInt() * 6.283185307179586 / 32768.0;
      // The radius is d at y = 0 and shrinks to 0 at y = 2d and y = -2d, so the cones meet at
      // their wide ends. With d = 3, y = 4 gives (6 - 4) / 2 = 1.
      const double ring = (e - std::fabs(y)) / 2.0;
      // Bit 1 counted from 0 (the value 2) picks the sign.
      const double sign = (RandInt() & 2) ? 1.0 : -1.0;
      v[0] = static_cast<float>(ring * std::cos(theta));
      v[1] = static_cast<float>(y);
      v[2] = static_cast<float>(sign * ring * std::sin(theta));
      break;
    }
  }
}

// Chosen once per burst and applied to all its particles, so they form one common figure.
struct Motion {
  int32_t mode = 0;  // 0 emitter shape, 1 path around the shell, 2 shaped
  int32_t subKind = 0;
};

// Splits one draw between the modes. With pathProbability 3000 and shapedProbability 5000, draws
// below 3000 pick the path, 3000 to 7999 a shaped burst, and the rest the emitter shape. The sum
// is taken in 64 bits so two large settings cannot overflow. If the path is picked but unusable,
// the emitter shape is used, not a shaped burst.
Motion PickMotion(const float* shellPos) {
  Motion m;
  const int64_t r2 = RandInt();
  if (r2 < S.pathProbability) {
    if (PathUsable()) {
      m.mode = 1;
      SetPathPoints(shellPos);
    }
  } else if (r2 < static_cast<int64_t>(S.pathProbability) + S.shapedProbability) {
    m.mode = 2;
    m.subKind = RandInt() & 3;
  }
  return m;
}

// Mode 0 uses radius (drawn by the caller's rule only when needed).
template <typename Radius>
void VelocityByMode(const Motion& m, double f, const float* at, bool halve, Radius radius, float* v) {
  // halve reaches the path mode alone; a caller wanting slower emitter particles puts that into
  // radius. radius is a callable because it takes a random draw, which the other modes must not
  // consume.
  if (m.mode == 1) {
    VelocityToPath(at, f, halve, v);
  } else if (m.mode == 2) {
    ShapedVelocity(m.subKind, f, v);
  } else {
    ShapePoint(static_cast<float>(radius()), v);
  }
}

// Shifts the hue by up to half of hueJitter either way: with 100, a draw of 0.9 adds 40. The
// result is not masked to 0..1023 here.
int32_t JitterHue(int32_t hue) { return AddWrap(hue, TruncToInt((RandUnit() - 0.5) * S.hueJitter)); }

// The last two fields depend on the kind. Kinds 1, 4, 6 and 7 store a hue and a level and work out
// the colour at each draw; kinds 0, 2, 3, 5 and 8 store a finished colour and its brightness. Code
// that fades a level must not run on the second group.
void SetState(int32_t* st, int32_t alive, int32_t age, int32_t hue, int32_t level) {
  st[0] = alive, st[1] = age, st[2] = hue, st[3] = level;
}

int32_t GroupSize(int64_t g) {
  // At least 1 (every count below divides by it) and at most P.
  const int64_t high = S.perShell > 0 ? S.perShell : 1;
  if (g < 1) return 1;
  if (g > high) return static_cast<int32_t>(high);
  return static_cast<int32_t>(g);
}

// Starts the next phase of a shell. From state 1 it may begin a rise (kind 0); otherwise it picks
// a burst. State 0 means a rise has just ended, so the position is kept and the burst opens where
// the shell arrived; a shell in another state first gets a random new position. EndBurst sets
// state 1 before calling, which makes a new rise possible.
void LaunchShell(const Shell& sh) {
  int32_t* rec = sh.rec;
  float* mo = sh.motion;
  const int32_t P = S.perShell;
  float nx = 0.0f;  // x as a share of the half-width
  if (rec[kState] != 0) {
    nx = Unit() * 1.8f - 0.9f;
    mo[kPos + 0] = nx * S.halfWidth;
    // Ranges from -0.9 to 0.6 of the half-height. As y grows downwards, this favours the upper
    // part of the view.
    mo[kPos + 1] = (Unit() * 1.5f - 0.9f) * S.halfHeight;
    mo[kPos + 2] = Unit() * 0.3f + 0.9f;
  }
  rec[kAge] = 0;

  int32_t kind;
  int32_t group = 1;
  Motion motion;
  double F = 1.0;
  // Short-circuit: the rise draw is taken only for a shell in state 1.
  if (rec[kState] == 1 && RandInt() < S.riseProbability) {
    kind = 0;
    // Trail sparks live in the shell's own particle records, so there can be no more of them than
    // perShell.
    const int32_t slots = ClampInt(S.trailCount, 0, P);
    rec[kAlive] = slots;
    rec[kGroup] = P / (slots > 0 ? slots : 1);
    // The clamp bounds are shares of the half-width, so the jitter is added
    // to the shell's share before scaling. x0 is drawn before the new target y.
    const float x0 = ClampFloat(Unit() * 0.25f - 0.125f + nx, -0.9f, 0.9f) * S.halfWidth;
    // Replaces the y chosen above, while the x and z chosen there stay as the target. The shell
    // starts at depth 1 and y = halfHeight, which projects to row 2 * centreY.
    const float ty = (Unit() * 1.2f - 0.9f) * S.halfHeight;
    const float start[3] = {x0, S.halfHeight, 1.0f};
    const float t[3] = {mo[kPos + 0], ty, mo[kPos + 2]};
    for (int c = 0; c < 3; ++c) {
      mo[kPos + c] = start[c];
      mo[kPrev + c] = start[c];
      // riseNormaliser is the share of the distance covered in the first frame, chosen so that the
      // slowing steps of Rise add up to the whole distance after riseDuration frames.
      mo[kVel + c] = static_cast<float>((t[c] - start[c]) * S.riseNormaliser);
    }
    const float spark = static_cast<float>(S.trailSparkSpeed);
    rec[kCountdown] = -ClampInt(TruncToInt(1.0f / (spark + 0.00025f)), 0, 9999);
  } else {
    // One draw against running totals. With weight2 = 1000 and weight3 = 2000, a draw of 2500
    // passes 1000 and falls below 3000, giving kind 3. Whatever the weights leave over becomes
    // kind 1, and once the total exceeds the largest draw, later kinds cannot occur.
    const int64_t r = RandInt();
    const int32_t weights[7] = {S.weight2, S.weight3, S.weight4, S.weight5, S.weight6, S.weight7, S.weight8};
    int64_t cumulative = 0;
    kind = 1;
    for (int i = 0; i < 7; ++i) {
      cumulative += weights[i];
      if (r < cumulative) {
        kind = i + 2;
        break;
      }
    }
    int32_t alive = P;
    switch (kind) {
      case 2:
        // Yields 5, 9, 13 and so on, the steps at which GlyphA adds points. With groupFactor2 = 10
        // a draw of 0.75 gives 7 * 4 + 5 = 33.
        group = GroupSize(static_cast<int64_t>(TruncToInt(RandUnit() * S.groupFactor2)) * 4 + 5);
        alive = P / group;
        break;
      case 3:
        group = GroupSize(P / S.divisor3);
        alive = P / group;
        break;
      case 4:
        group = GroupSize(P / S.divisor4);
        // Counts the sparks without their leaders, because Fountains and Wheels clear a leader's
        // flag without lowering the count. With 100 particles and divisor 10 there are 10 groups
        // of 10 and 90 counted sparks. A group size of 1 has no sparks, so the count is 0 and the
        // burst ends in its first frame.
        alive = (P / group) * (group - 1);
        break;
      case 5:
        group = GroupSize(S.group5);
        alive = P / group;
        break;
      case 7:
        group = GroupSize(P / S.divisor7);
        alive = (P / group) * (group - 1);
        break;
      case 8:
        group = GroupSize(P / S.divisor8);
        alive = P / group;
        break;
      default:
        break;
    }
    rec[kGroup] = group;
    rec[kAlive] = alive;
    motion = PickMotion(&mo[kPos]);
    const double range = S.speedRange;
    // One speed for the whole burst, between 0.0025 and speedRange times that; RandomSpeed then
    // varies it per particle. With speedRange 4 a draw of 0.5 gives 2.5 * 0.0025 = 0.00625.
    F = (RandUnit() * (range - 1.0) + 1.0) * 0.0025;
    rec[kCountdown] = -ClampInt(TruncToInt((0.0025 - F / range) * 640000.0), 0, 9999);
  }

  // The mask wraps the base hue into 0..1023 for negative sums too: -5 becomes 1019.
  const int32_t hueA = AddWrap(TruncToInt((RandUnit() - 0.5) * S.hueRange), S.baseHue) & 1023;
  rec[kGlyph] = kind;
  mo[kSpinAcc] = 0.0f;
  mo[kSpinOffset] = 0.0f;
  // Kind 6 differs from kind 1 only in its starting velocities, so both run as state 1 in Scatter;
  // the glyph field still holds 6.
  rec[kState] = kind == 6 ? 1 : kind;

  const float* at = &mo[kPos];
  // Clears all records first. Kinds that fill just the leaders, and particles left over when
  // perShell is no multiple of the group, would otherwise keep live flags from the previous phase.
  for (int32_t i = 0; i < P; ++i) SetState(StateOf(sh, i), 0, 0, 0, 0);
  const int32_t leaders = P / group;

  switch (kind) {
    case 0: {
      const int32_t slots = rec[kAlive];
      for (int32_t i = 0; i < slots; ++i) {
        float* p = PosOf(sh, i);
        p[0] = at[0], p[1] = at[1], p[2] = at[2];
        SphereByRand(static_cast<float>(S.trailSparkSpeed), &p[3]);
        SetState(StateOf(sh, i), 1, 0, 0xFFFFFF, 765);
      }
      break;
    }
    case 1:
      for (int32_t i = 0; i < P; ++i) {
        float* p = PosOf(sh, i);
        VelocityByMode(motion, F, at, false, [&] { return RandomSpeed(F); }, &p[3]);
        // Places the particle at a random point of its first step, so the opening frame shows a
        // filled cloud and not a thin shell.
        const float u = Unit();
        for (int c = 0; c < 3; ++c) p[c] = at[c] + u * p[3 + c];
        SetState(StateOf(sh, i), 1, 0, JitterHue(hueA), 63);
      }
      break;
    case 2:
    case 3:
    case 5:
    case 8:
      for (int32_t g = 0; g < leaders; ++g) {
        const int32_t i = g * group;
        float* p = PosOf(sh, i);
        VelocityByMode(motion, F, at, false, [&] { return RandomSpeed(F); }, &p[3]);
        const float u = Unit();
        for (int c = 0; c < 3; ++c) p[c] = at[c] + u * p[3 + c];
        uint32_t colour;
        int32_t countdown = 0;
        if (kind == 2) {
          colour = FamilyColour(JitterHue(hueA), S.level2);
        } else if (kind == 3) {
          colour = FamilyColour(hueA, S.level3);
        } else if (kind == 5) {
          colour = FamilyColour(hueA, S.level5);
        } else {
          colour = FamilyColour(hueA, S.level8);
          // A lifetime of at least 5 frames, which Stars counts down: with range8 = 60 a draw of
          // 0.5 gives 35.
          countdown = AddWrap(TruncToInt(RandUnit() * S.range8), 5);
        }
        SetState(StateOf(sh, i), 1, countdown, static_cast<int32_t>(colour), BrightnessOf(colour));
      }
      break;
    case 4:
      for (int32_t g = 0; g < leaders; ++g) {
        const int32_t lead = g * group;
        float* p = PosOf(sh, lead);
        VelocityByMode(
            motion, F, at, true,
            [&] {
              const double b = S.speedBase;
              // Narrows the spread of leader speeds: with speedBase 0.4 the factor runs from 0.45
              // to 0.75, instead of 0.4 to 1 as in RandomSpeed.
              return ((b + RandUnit() * (1.0 - b)) * 0.5 + 0.25) * S.speedScale * F;
            },
            &p[3]);
        for (int c = 0; c < 3; ++c) p[c] = at[c] + p[3 + c];
        const int32_t hue = JitterHue(hueA);
        // The leader is not drawn, so its level is unused; Sparks takes the hue of the whole group
        // from this record.
        SetState(StateOf(sh, lead), 1, 0, hue, 0);
        for (int32_t j = lead + 1; j < lead + group; ++j) {
          float* q = PosOf(sh, j);
          q[0] = p[0], q[1] = p[1], q[2] = p[2];
          SphereByRand(static_cast<float>(S.sparkSpeed4), &q[3]);
          SetState(StateOf(sh, j), 1, 0, hue, S.startLevel4);
        }
      }
      break;
    case 6: {
      const int32_t rings = S.rings6;
      for (int32_t k = 0; k < rings; ++k) {
        RingAngleA[k] = kTwoPi * Unit();
        RingAngleB[k] = kTwoPi * Unit();
      }
      // Turns the thickness from degrees into radians. phi below takes half of it on either side
      // of the ring plane: 30 degrees gives a spread of 0.5236 and angles up to 0.2618.
      const float spread = static_cast<float>(S.thickness6) * (1.0f / 180.0f) * 3.1415927f;
      for (int32_t i = 0; i < P; ++i) {
        float* p = PosOf(sh, i);
        // A shaped motion has no effect on this kind: all modes but the path give rings.
        if (motion.mode == 1) {
          VelocityToPath(at, F, false, &p[3]);
        } else {
          const float s = static_cast<float>(RandomSpeed(F));
          const float theta = kTwoPi * Unit();
          const float phi = (Unit() - 0.5f) * spread;
          const int32_t k = ClampInt(TruncToInt(RandUnit() * rings), 0, rings - 1);
          // Builds a point close to the flat x-z circle, with phi as its height angle, and then
          // tilts it into the plane of ring k.
          RotateByTwoAngles(s * std::cos(theta) * std::cos(phi), s * std::sin(phi),
                            s * std::cos(phi) * std::sin(theta), RingAngleA[k], RingAngleB[k], &p[3], &p[4],
                            &p[5]);
        }
        for (int c = 0; c < 3; ++c) p[c] = at[c] + p[3 + c];
        SetState(StateOf(sh, i), 1, 0, JitterHue(hueA), 63);
      }
      break;
    }
    case 7:
      for (int32_t g = 0; g < leaders; ++g) {
        const int32_t lead = g * group;
        float* p = PosOf(sh, lead);
        p[0] = at[0], p[1] = at[1], p[2] = at[2];
        // These fields hold angles, not a velocity, so Step and Decay must not be applied to a
        // kind 7 leader.
        p[3] = kTwoPi * Unit();
        p[4] = kTwoPi * Unit();
        p[5] = kTwoPi * Unit();  // the third angle starts the spin
        p[6] = 0.0f;             // radius
        p[7] = static_cast<float>(RandomSpeed(F) * (S.detached7 == 1 ? 1.0 : 0.5));  // radius speed
        const int32_t hue = JitterHue(hueA);
        SetState(StateOf(sh, lead), 1, 0, hue, 0);
        for (int32_t j = lead + 1; j < lead + group; ++j) {
          float* q = PosOf(sh, j);
          q[0] = p[0], q[1] = p[1], q[2] = p[2];
          SphereByRand(static_cast<float>(S.sparkSpeed7), &q[3]);
          SetState(StateOf(sh, j), 1, 0, hue, 63);
        }
      }
      break;
    default:
      break;
  }
}

// Turns a kind 3 or kind 4 burst into a second one whose particles start at the places of the
// former leaders. It leaves the shell in state 1, so Scatter takes over in the next frame and no
// further Reburst follows until a new launch.
void Reburst(const Shell& sh) {
  int32_t* rec = sh.rec;
  float* mo = sh.motion;
  const int32_t P = S.perShell;
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  float sample[kMaxSamples][6];
  int32_t count = 0;
  // Leaders are copied before anything is written, since the loop below overwrites the same
  // records. The old group size is needed for the stride and so is read before the record is reset
  // to 1. Leaders that have died are sampled too, at their last position.
  for (int32_t i = 0; i < P / group && count < kMaxSamples; ++i, ++count) {
    const float* p = PosOf(sh, i * group);
    for (int c = 0; c < 6; ++c) sample[count][c] = p[c];
  }
  if (count == 0) {  // no leader to sample: burst from the shell itself
    for (int c = 0; c < 3; ++c) sample[0][c] = mo[kPos + c], sample[0][3 + c] = 0.0f;
    count = 1;
  }
  rec[kState] = 1;
  rec[kAlive] = P;
  rec[kGroup] = 1;
  rec[kAge] = 0;
  rec[kGlyph] = 1;
  rec[kCountdown] = 0;
  const Motion motion = PickMotion(&mo[kPos]);
  const double e = RandUnit();
  const int32_t hue = AddWrap(TruncToInt((e - 0.5) * S.hueRange), S.baseHue) & 1023;
  const double f = S.reburstSpeed;
  for (int32_t i = 0; i < P; ++i) {
    const int32_t k = ClampInt(TruncToInt(RandUnit() * count), 0, count - 1);
    float* p = PosOf(sh, i);
    p[0] = sample[k][0], p[1] = sample[k][1], p[2] = sample[k][2];
    // The velocity is worked out from the particle's own start, so in path mode particles from
    // different leaders still head for the one curve around the shell.
    VelocityByMode(motion, f, p, false, [&] { return RandomSpeed(f); }, &p[3]);
    if (S.keepSampleVelocity == 1) {
      for (int c = 0; c < 3; ++c) p[3 + c] += sample[k][3 + c];
    }
    SetState(StateOf(sh, i), 1, 0, JitterHue(hue), 63);
  }
}

// With endMode 1 the shell is retired: state -1 matches no case in AdvanceShell, so it stays dark,
// and the caller's counter drops by one if there is one. Otherwise state 1 is set first, because
// LaunchShell needs it to allow a rise and choose a new place.
void EndBurst(const Shell& sh) {
  if (S.endMode == 1) {
    sh.rec[kState] = -1;
    if (S.liveCounter) *S.liveCounter = AddWrap(*S.liveCounter, -1);
  } else {
    sh.rec[kState] = 1;
    LaunchShell(sh);
  }
}

// ---- Burst glyphs ------------------------------------------------------------

struct Glyph {
  int32_t x, y, colour, brightness;
  void Point(int32_t dx, int32_t dy) const { PlotListAdd(AddWrap(x, dx), AddWrap(y, dy), colour, brightness); }
  void Axis(int32_t a) const {  // (±a, 0), (0, ±a)
    Point(-a, 0), Point(a, 0), Point(0, -a), Point(0, a);
  }
  void AxisX(int32_t a) const { Point(-a, 0), Point(a, 0); }
  void AxisY(int32_t a) const { Point(0, -a), Point(0, a); }
  void Quad(int32_t a, int32_t b) const {  // (±a, ±b)
    Point(-a, -b), Point(a, -b), Point(-a, b), Point(a, b);
  }
};

// A glyph offset. Offsets beyond 2^24 pixels put every point off any canvas
// whatever their sign, so holding them there changes no picture and keeps
// the negations and sums below inside int32.
int32_t Offset(float v) { return ClampInt(TruncToInt(v), -(1 << 24), 1 << 24); }

// Whole multiples of the size: mK.
struct Sizes {
  float s;
  // Truncates after multiplying, so m(2) and 2 * m(1) can differ: size 0.7 gives 1 and 0.
  // Replacing one form by the other would change small glyphs.
  int32_t operator()(int32_t k) const { return Offset(static_cast<float>(k) * s); }
};

// Adds points range by range, so a larger cls keeps the points of the smaller ones up to 25. cls
// 13 gives the 2 centre points, two axis crosses and one quad, 14 in all. From 38 on, just the 2
// centre points remain.
void GlyphA(const Glyph& g, float size, int32_t cls) {
  // The test is on the centre: a glyph centred outside is dropped whole, even if some of its
  // points would fall inside.
  if (!Inside(g.x, g.y)) return;
  const Sizes m{size};
  g.Point(0, 0);
  g.Point(0, -1);
  if (cls >= 38) return;
  g.Axis(m(1));
  if (cls <= 5) return;
  g.Axis(m(2));
  if (cls <= 9) return;
  g.Quad(m(4), m(4));
  if (cls <= 13) return;
  g.Axis(m(6));
  if (cls <= 17) return;
  g.Axis(m(10));
  if (cls <= 21) return;
  g.Quad(m(7), m(7));
  if (cls <= 25) return;
  // This range has an outer cross that larger classes do not inherit; they get wide quads in its
  // place.
  if (cls <= 29) {
    g.Axis(m(12));
    return;
  }
  g.Quad(m(11), m(11));
  g.Quad(m(2), m(7));
  if (cls <= 33) return;
  g.Quad(m(7), m(2));
}

// Unlike GlyphA, each range has its own complete pattern, and above 30 just the centre is drawn.
// cls 19 gives 1 + 16 + 4 = 21 points, the last four from the extra cross.
void GlyphB(const Glyph& g, float size, int32_t cls) {
  if (!Inside(g.x, g.y)) return;
  const Sizes m{size};
  g.Point(0, 0);
  const int32_t m1 = m(1);
  if (cls <= 2) {
    g.Point(2 * m1, 0);
  } else if (cls == 3) {
    g.Point(-m1, m1), g.Point(m1, m1);
  } else if (cls <= 5) {
    g.AxisY(m(2)), g.AxisX(m(2));
  } else if (cls <= 7) {
    g.Point(-m1, -m1), g.Point(m1, -m1), g.AxisX(2 * m1), g.Point(-m1, m1), g.Point(m1, m1);
  } else if (cls <= 10) {
    g.Quad(m1, m1), g.Axis(m(4));
  } else if (cls <= 12) {
    g.Quad(m1, m1), g.AxisX(m(5)), g.Quad(m(2), m(3));
  } else if (cls <= 14) {
    g.Quad(m(2), m(2)), g.Axis(m(6)), g.Quad(m(4), m(4));
  } else if (cls <= 22) {
    g.Quad(m(2), m(2)), g.Axis(m(5)), g.Quad(m(3), m(3)), g.Quad(m(6), m(6));
    if (cls >= 19) g.Axis(m(8));
  } else if (cls <= 26) {
    g.Quad(m(2), m(2)), g.Axis(m(5)), g.Quad(m(3), m(3)), g.Quad(m(5), m(5)), g.Quad(m(6), m(6));
    g.Axis(m(9));
  } else if (cls <= 30) {
    g.Quad(m(2), m(2)), g.Axis(m(5)), g.Axis(m(7)), g.Quad(m(3), m(3)), g.Quad(m(5), m(5));
    g.Quad(m(7), m(7)), g.Axis(m(11));
  }
}

// Cumulative like GlyphA: cls 4 gives 3 points in a row, cls 8 a cross of 5, and cls 12 a full 3
// by 3 block at size 1.
void GlyphC(const Glyph& g, float size, int32_t cls) {
  if (!Inside(g.x, g.y)) return;
  const Sizes m{size};
  g.Point(0, 0);
  const int32_t m1 = m(1);
  if (cls <= 2) {
    g.Point(m1, 0);
    return;
  }
  g.AxisX(m1);
  if (cls <= 4) return;
  g.AxisY(m1);
  if (cls <= 8) return;
  g.Quad(m1, m1);
  if (cls <= 12) return;
  g.Axis(m(2));
  if (cls <= 16) return;
  g.Axis(m(3));
  if (cls <= 20) return;
  g.Axis(m(4));
  if (cls <= 24) return;
  g.Quad(m(3), m(3));
  if (cls <= 32) return;
  g.Axis(m(5)), g.Axis(m(8));
}

// Kind 8: the glyph shrinks with the remaining countdown; each range adds to
// the points of the ranges below it.
void GlyphD(const Glyph& g, float z, int32_t countdown) {
  if (!Inside(g.x, g.y)) return;
  // Size follows the countdown and the inverse of the depth. For f = 0.25, h is 8, so all ranges
  // apply, with offsets 8, 4, 2, 3, 0 and 1. In a star's last frame the countdown is 0 and all its
  // points fall on the centre.
  const float f = S.glyph8Scale / z * static_cast<float>(countdown);
  const int32_t h = Offset(32.0f * f);
  g.Point(0, 0);
  g.Axis(h);
  if (h < 2) return;
  g.Axis(Offset(16.0f * f));
  if (h < 4) return;
  const int32_t d8 = Offset(8.0f * f), d12 = Offset(12.0f * f);
  g.Quad(d8, d8), g.Quad(d12, d12);
  if (h < 8) return;
  g.Axis(Offset(f)), g.Axis(Offset(4.0f * f));
}

// ---- Shell states ------------------------------------------------------------

void Kill(int32_t* st, int32_t* rec) {
  // Flag and count change together. Callers test the flag first, so a particle is counted out
  // once; a second call would end the burst too early.
  st[0] = 0;
  rec[kAlive] = AddWrap(rec[kAlive], -1);
}

// Moves the shell, renews or advances its trail sparks, and hands over to LaunchShell once the
// rise time is up.
void Rise(const Shell& sh) {
  int32_t* rec = sh.rec;
  float* mo = sh.motion;
  const int32_t R = S.riseDuration;
  const int32_t A = rec[kAge];
  const float span = S.trailRateEnd - S.trailRateStart;
  // The share of sparks that fly on unrenewed goes from trailRateEnd at age 0 to trailRateStart at
  // age R, scaled to the random range. With start 0.2, end 0.8, R 100 and age 25 it is 0.2 + 75 *
  // 0.6 / 100 = 0.65, or 21299.
  const int32_t threshold = TruncToInt(
      (S.trailRateStart + static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(R) - static_cast<uint32_t>(A))) * span / static_cast<float>(R)) * 32768.0f);
  if (A <= R) {
    for (int c = 0; c < 3; ++c) {
      // The old position is kept for placing sparks, and the velocity is slowed after the move.
      // The first step therefore has full speed, as riseNormaliser assumes.
      mo[kPrev + c] = mo[kPos + c];
      mo[kPos + c] += mo[kVel + c];
      mo[kVel + c] *= S.riseFactor;
    }
  }
  const int32_t slots = ClampInt(S.trailCount, 0, S.perShell);
  for (int32_t i = 0; i < slots; ++i) {
    int32_t* st = StateOf(sh, i);
    if (st[0] != 1) continue;
    float* p = PosOf(sh, i);
    if (threshold < RandInt()) {
      // In the last frame sparks due for renewal die instead.
      if (A >= R) {
        Kill(st, rec);
        continue;
      }
      if (A == 0) {
        for (int c = 0; c < 3; ++c) p[c] = mo[kPos + c];
      } else {
        const float u = Unit();
        // Restarts the spark somewhere on the stretch the shell covered in this frame, so a fast
        // shell leaves an unbroken trail and not clumps.
        for (int c = 0; c < 3; ++c) p[c] = mo[kPrev + c] + u * (mo[kPos + c] - mo[kPrev + c]);
      }
      SphereByRand(static_cast<float>(S.trailSparkSpeed), &p[3]);
    } else {
      Step(p);
    }
    int32_t sx, sy;
    Project(p, &sx, &sy);
    PlotListAdd(sx, sy, st[2], st[3]);
    Decay(p, S.drag);
  }
  // The state is still 0 here, which makes LaunchShell burst at the position just reached.
  if (A >= R) LaunchShell(sh);
}

// Ages, moves and draws single particles until the alive count reaches 0, then ends the burst.
void Scatter(const Shell& sh) {  // state 1 (kinds 1 and 6)
  int32_t* rec = sh.rec;
  for (int32_t i = 0; i < S.perShell; ++i) {
    int32_t* st = StateOf(sh, i);
    if (st[0] != 1) continue;
    st[1] = AddWrap(st[1], 1);
    // The draw comes first, so young particles consume one as well. minAge shields them from
    // random death, but not from dying when they leave the view below.
    const bool lives = RandInt() <= S.survival || st[1] < S.minAge;
    if (lives) {
      float* p = PosOf(sh, i);
      Step(p);
      int32_t sx, sy;
      if (p[2] > 0.0f && Project(p, &sx, &sy)) {
        const uint32_t colour = FamilyColour(st[2], st[3]);
        // The colour is taken before the level drops, so the first frame shows the starting level.
        // Fading stops at lowestLevel.
        if (st[3] > S.lowestLevel) st[3] -= 1;
        PlotListAdd(sx, sy, static_cast<int32_t>(colour), BrightnessOf(colour));
        Decay(p, S.drag);
        continue;
      }
    }
    Kill(st, rec);
  }
  if (rec[kAlive] <= 0) EndBurst(sh);
}

// Kind 2 and the late phase of kind 5: groups that show in fewer frames as
// they age. The draw test wraps in 32 bits and compares signed.
void Flicker(const Shell& sh, bool late) {
  int32_t* rec = sh.rec;
  const int32_t A = rec[kAge];
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  // Since 98304 is 3 * 32768, this moves the limit three quarters of the way from survival to
  // 32768, leaving about a quarter of the death rate of Scatter: survival 30000 gives 128304 / 4 =
  // 32076.
  const int64_t dieAbove = (static_cast<int64_t>(S.survival) + 98304) / 4;
  for (int32_t i = 0; i + group <= S.perShell; i += group) {
    int32_t* st = StateOf(sh, i);
    if (st[0] != 1) continue;
    if (dieAbove < RandInt()) {
      Kill(st, rec);
      continue;
    }
    const uint32_t a = static_cast<uint32_t>(A);
    // Unsigned arithmetic makes the wrap well defined. Widening the products to 64 bits would
    // change which frames show a group.
    const uint32_t lhs = a * 32768u;
    const uint32_t rnd = static_cast<uint32_t>(RandInt());
    const uint32_t rhs = late ? rnd * (static_cast<uint32_t>(S.survival) + a * 512u) * 64u
                              : rnd * (static_cast<uint32_t>(S.survival) + a * 1024u) * 32u;
    // Movement and decay sit inside the test, so a group that is hidden in a frame also stands
    // still in it.
    if (static_cast<int32_t>(lhs) < static_cast<int32_t>(rhs)) {
      float* p = PosOf(sh, i);
      Step(p);
      if (p[2] > 0.0f) {
        Glyph g{0, 0, st[2], st[3]};
        // The result is ignored because the glyph functions test the centre themselves. A group
        // outside the view stays alive and may come back.
        Project(p, &g.x, &g.y);
        if (late) {
          GlyphB(g, S.glyph5 / p[2], S.group5);
        } else {
          GlyphA(g, S.glyph2 / p[2], group);
        }
      }
      Decay(p, S.drag);
    }
  }
  if (rec[kAlive] <= 0) EndBurst(sh);
}

// Moves and draws whole groups as one glyph each. No group dies here: the phase ends by age alone,
// when the shell reaches reburstFrame3.
void Clusters(const Shell& sh) {  // kind 3
  int32_t* rec = sh.rec;
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  for (int32_t i = 0; i + group <= S.perShell; i += group) {
    int32_t* st = StateOf(sh, i);
    if (st[0] != 1) continue;
    float* p = PosOf(sh, i);
    Step(p);
    if (p[2] > 0.0f) {
      Glyph g{0, 0, st[2], st[3]};
      Project(p, &g.x, &g.y);
      GlyphC(g, S.glyph3 / p[2], group);
    }
    Decay(p, S.drag);
  }
  if (rec[kAge] == S.reburstFrame3) Reburst(sh);
}

// The members of a kind 4 or kind 7 group: sparks renewed at a source while
// their leader lives.
void Sparks(const Shell& sh, int32_t lead, int32_t group, const float* source, int32_t renewal, int32_t speed,
            int32_t startLevel, int32_t fall) {
  int32_t* rec = sh.rec;
  // The leader's flag is read after the caller has updated it for this frame, so the caller must
  // handle the leader first.
  const int32_t* leader = StateOf(sh, lead);
  const bool leaderAlive = leader[0] == 1;
  const int32_t floorLevel = S.lowestLevel / 2;
  for (int32_t j = lead + 1; j < lead + group; ++j) {
    int32_t* st = StateOf(sh, j);
    if (st[0] != 1) continue;
    float* p = PosOf(sh, j);
    // A draw above renewal restarts the spark at the source while the leader lives, but kills it
    // once the leader is dead. The sparks of a dead leader therefore thin out over several frames
    // instead of vanishing at once.
    if (RandInt() > renewal) {
      if (!leaderAlive) {
        Kill(st, rec);
        continue;
      }
      p[0] = source[0], p[1] = source[1], p[2] = source[2];
      SphereByRand(static_cast<float>(speed), &p[3]);
      st[3] = startLevel;
    }
    Step(p);
    int32_t sx, sy;
    // A spark outside the view is just not drawn. It stays counted, as it may be renewed at the
    // source later.
    if (p[2] > 0.0f && Project(p, &sx, &sy)) {
      const uint32_t colour = FamilyColour(leader[2], st[3]);
      // The floor is tested before subtracting, so with a fall of 2 the level can end one below
      // it: floor 10 and level 11 give 9.
      if (st[3] > floorLevel) st[3] -= fall;
      PlotListAdd(sx, sy, static_cast<int32_t>(colour), BrightnessOf(colour));
    }
    Decay(p, S.drag);
  }
}

bool LeaderDiesByAge(int32_t age) {
  // The survival draw is taken only once leaders may die.
  return age >= S.earliestDeath && RandInt() > S.survival;
}

// Moves the unseen leaders and lets their sparks stream from them. The burst lasts until the last
// spark has died, then goes to Reburst or EndBurst.
void Fountains(const Shell& sh) {  // kind 4
  int32_t* rec = sh.rec;
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  // A quarter of the normal slowing, so leaders travel farther than their sparks: drag 0.96
  // becomes 0.99.
  const float mild = (S.drag + 3.0f) / 4.0f;
  for (int32_t lead = 0; lead + group <= S.perShell; lead += group) {
    int32_t* st = StateOf(sh, lead);
    float* p = PosOf(sh, lead);
    if (st[0] == 1) {
      Step(p);
      int32_t sx, sy;
      if (!(p[2] > 0.0f && Project(p, &sx, &sy)) || LeaderDiesByAge(rec[kAge])) {
        st[0] = 0;  // only the members are counted
      } else {
        Decay(p, mild);
      }
    }
    // Runs for dead leaders as well; otherwise their remaining sparks would freeze and the count
    // would never reach 0.
    Sparks(sh, lead, group, p, S.renewal4, S.sparkSpeed4, S.startLevel4, 1);
  }
  if (rec[kAlive] <= 0) {
    if (S.reburst4 == 1) {
      Reburst(sh);
    } else {
      EndBurst(sh);
    }
  }
}

// First phase: each group flies as a single point and dies on leaving the view. At age
// changeFrame5 the survivors switch to state 999, where Flicker draws them as glyphs.
void Comets(const Shell& sh) {  // kind 5
  int32_t* rec = sh.rec;
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  for (int32_t i = 0; i + group <= S.perShell; i += group) {
    int32_t* st = StateOf(sh, i);
    if (st[0] != 1) continue;
    float* p = PosOf(sh, i);
    Step(p);
    int32_t sx, sy;
    if (p[2] > 0.0f && Project(p, &sx, &sy)) {
      PlotListAdd(sx, sy, st[2], st[3]);
      Decay(p, S.drag);
    } else {
      Kill(st, rec);
    }
  }
  // The alive count is checked in this one frame, so a burst whose points have all gone earlier
  // stays dark until then.
  if (rec[kAge] == S.changeFrame5) {
    if (rec[kAlive] > 0) {
      rec[kState] = 999;
    } else {
      EndBurst(sh);
    }
  }
}

// Each leader carries a turning wheel, and its sparks are renewed at a point on the rim. Positions
// are rebuilt from angles and radii in each frame instead of being stepped.
void Wheels(const Shell& sh) {  // kind 7
  int32_t* rec = sh.rec;
  float* mo = sh.motion;
  const int32_t A = rec[kAge];
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  // Despite their names, these two fields hold the fall of the whole burst: a downward speed and
  // the distance fallen so far, added to y below. Updating them once per frame keeps all wheels
  // falling together.
  mo[kSpinAcc] = (mo[kSpinAcc] + S.gravity) * S.drag;
  mo[kSpinOffset] += mo[kSpinAcc];
  const float mild = (S.drag + 3.0f) / 4.0f;
  for (int32_t lead = 0; lead + group <= S.perShell; lead += group) {
    int32_t* st = StateOf(sh, lead);
    float* p = PosOf(sh, lead);
    float source[3] = {p[0], p[1], p[2]};
    if (st[0] == 1) {
      if (LeaderDiesByAge(A)) {
        st[0] = 0;
      } else {
        // spin7 is in degrees per frame; the constant converts it to radians.
        p[5] += static_cast<float>(S.spin7) * 0.017453292f;
        p[6] += p[7];
        float a;
        if (S.detached7 == 1) {
          // Detached wheels keep the x and z of the launch point and just fall, while the rim
          // itself widens with the growing radius.
          p[1] = mo[kPos + 1] + mo[kSpinOffset];
          p[7] *= S.drag;
          a = p[6];
        } else {
          float o[3];
          // Moves the leader out along the tilted y axis. The rim point below uses the same tilt
          // on the x-z plane, so each wheel stands square to its line of flight.
          RotateByTwoAngles(0.0f, p[6], 0.0f, p[3], p[4], &o[0], &o[1], &o[2]);
          p[0] = mo[kPos + 0] + o[0];
          p[1] = mo[kPos + 1] + o[1] + mo[kSpinOffset];
          p[2] = mo[kPos + 2] + o[2];
          p[7] *= mild;
          const int32_t capped = A < 48 ? A : 48;
          // The rim grows and then shrinks with age: the factor on radiusFactor7 is 16 / 32 = 0.5
          // at age 16, peaks at 48 / 64 = 0.75 at age 48, and is back to 48 / 96 = 0.5 at age 80.
          a = static_cast<float>(capped) * S.radiusFactor7 / static_cast<float>(AddWrap(A, 16));
        }
        float o[3];
        RotateByTwoAngles(a * std::cos(p[5]), 0.0f, a * std::sin(p[5]), p[3], p[4], &o[0], &o[1], &o[2]);
        for (int c = 0; c < 3; ++c) source[c] = p[c] + o[c];
      }
    }
    Sparks(sh, lead, group, source, S.renewal7, S.sparkSpeed7, 63, 2);
  }
  if (rec[kAlive] <= 0) EndBurst(sh);
}

// Each group lives for the countdown drawn at launch, and its glyph shrinks with it. Leaving the
// view does not end it early.
void Stars(const Shell& sh) {  // kind 8
  int32_t* rec = sh.rec;
  const int32_t group = rec[kGroup] >= 1 ? rec[kGroup] : 1;
  for (int32_t i = 0; i + group <= S.perShell; i += group) {
    int32_t* st = StateOf(sh, i);
    if (st[0] != 1) continue;
    if (st[1] <= 0) {
      Kill(st, rec);
      continue;
    }
    st[1] -= 1;
    float* p = PosOf(sh, i);
    Step(p);
    if (p[2] > 0.0f) {
      Glyph g{0, 0, st[2], st[3]};
      Project(p, &g.x, &g.y);
      GlyphD(g, p[2], st[1]);
    }
    Decay(p, S.drag);
  }
  if (rec[kAlive] <= 0) EndBurst(sh);
}

void AdvanceShell(const Shell& sh) {
  switch (sh.rec[kState]) {
    case 0: Rise(sh); break;
    case 1: Scatter(sh); break;
    case 2: Flicker(sh, false); break;
    case 3: Clusters(sh); break;
    case 4: Fountains(sh); break;
    case 5: Comets(sh); break;
    case 7: Wheels(sh); break;
    case 8: Stars(sh); break;
    case 999: Flicker(sh, true); break;
    default: break;  // dead, or a value no burst uses
  }
}

}  // namespace

// Exposed for tests: the derived values of the last settings call, and one
// glyph ('A'..'D') drawn alone on a 1000 x 1000 canvas (kind 8 at depth 1):
// returns the number of points appended.
double BrisquellRiseNormaliser() { return S.riseNormaliser; }
double BrisquellReburstSpeed() { return S.reburstSpeed; }
// Overwrites the shared limits, and for the last glyph its scale, so BrisquellSetProps must run
// again before real frames are drawn. For that glyph, size stands for the scale and cls for the
// countdown.
uint32_t BrisquellGlyphPoints(char glyph, int32_t x, int32_t y, float size, int32_t cls) {
  S.xLimit = S.yLimit = 1000;
  BeginPlotFrame(1000, 1000, 1000, PlotPalette);
  const Glyph g{x, y, 0x00FFFFFF, 765};
  switch (glyph) {
    case 'A': GlyphA(g, size, cls); break;
    case 'B': GlyphB(g, size, cls); break;
    case 'C': GlyphC(g, size, cls); break;
    default:
      S.glyph8Scale = size;
      GlyphD(g, 1.0f, cls);
      break;
  }
  return PlotListCursor;
}

}  // namespace nerxpix

using namespace nerxpix;

// Stores the settings and derives the values the launches need. It has to run before the first
// SetBrightBrisquell, which takes its canvas, path and burst settings from here. The path pointers
// are kept, so the arrays must outlive the frames that use them.
extern "C" NERXPIX_API void BrisquellSetProps(
    int32_t centreX, int32_t centreY, int32_t width, int32_t pitch, int32_t topMargin, int32_t height,
    float projection, float glyph8Factor, int32_t riseProbability, int32_t trailCount, int32_t riseDuration,
    int32_t trailSparkSpeed, float trailRateStart, float trailRateEnd, float riseFactor, int32_t pathProbability,
    int32_t pathCount, int32_t shapedProbability, int32_t shape, int32_t lowestLevel, int32_t weight3,
    int32_t reburstFrame3, int32_t divisor3, float glyph3, int32_t level3, int32_t keepSampleVelocity,
    int32_t weight4, int32_t earliestDeath, int32_t divisor4, int32_t sparkSpeed4, int32_t renewal4,
    int32_t startLevel4, int32_t reburst4, int32_t weight2, int32_t groupFactor2, float glyph2, int32_t level2,
    int32_t weight5, int32_t changeFrame5, int32_t group5, float glyph5, int32_t level5, int32_t weight6,
    int32_t rings6, int32_t thickness6, int32_t weight7, int32_t divisor7, int32_t spin7, int32_t sparkSpeed7,
    float radiusFactor7, int32_t renewal7, int32_t detached7, int32_t weight8, int32_t divisor8,
    float glyph8Numerator, int32_t range8, int32_t level8, float* pathX, float* pathY, float* pathZ) {
  S.centreX = centreX;
  S.centreY = centreY;
  S.pitch = pitch;
  S.topMargin = topMargin;
  // The limits are exclusive: width 640 gives 639, so columns 0 to 638 pass Inside. The shift by
  // one pixel in the frame call places them in columns 1 to 639.
  S.xLimit = AddWrap(width, -1);
  S.yLimit = AddWrap(AddWrap(height, -topMargin), -1);
  S.projection = projection;
  S.glyph8Factor = glyph8Factor;
  S.riseProbability = riseProbability;
  S.trailCount = trailCount;
  S.riseDuration = riseDuration;
  S.trailSparkSpeed = trailSparkSpeed;
  S.trailRateStart = trailRateStart;
  S.trailRateEnd = trailRateEnd;
  S.riseFactor = riseFactor;
  S.pathProbability = pathProbability;
  S.pathCount = pathCount;
  S.shapedProbability = shapedProbability;
  S.shape = shape;
  S.lowestLevel = lowestLevel;
  // Divisors and group sizes of at least 1; the ring table holds 99 pairs.
  S.weight3 = weight3;
  S.reburstFrame3 = reburstFrame3;
  S.divisor3 = divisor3 < 1 ? 1 : divisor3;
  S.glyph3 = glyph3;
  S.level3 = level3;
  S.keepSampleVelocity = keepSampleVelocity;
  S.weight4 = weight4;
  S.earliestDeath = earliestDeath;
  S.divisor4 = divisor4 < 1 ? 1 : divisor4;
  S.sparkSpeed4 = sparkSpeed4;
  S.renewal4 = renewal4;
  S.startLevel4 = startLevel4;
  S.reburst4 = reburst4;
  S.weight2 = weight2;
  S.groupFactor2 = groupFactor2;
  S.glyph2 = glyph2;
  S.level2 = level2;
  S.weight5 = weight5;
  S.changeFrame5 = changeFrame5;
  S.group5 = group5 < 1 ? 1 : group5;
  S.glyph5 = glyph5;
  S.level5 = level5;
  S.weight6 = weight6;
  S.rings6 = ClampInt(rings6, 1, kMaxRings);
  S.thickness6 = thickness6;
  S.weight7 = weight7;
  S.divisor7 = divisor7 < 1 ? 1 : divisor7;
  S.spin7 = spin7;
  S.sparkSpeed7 = sparkSpeed7;
  S.radiusFactor7 = radiusFactor7;
  S.renewal7 = renewal7;
  S.detached7 = detached7;
  S.weight8 = weight8;
  S.divisor8 = divisor8 < 1 ? 1 : divisor8;
  S.glyph8Numerator = glyph8Numerator;
  S.range8 = range8;
  S.level8 = level8;
  S.pathX = pathX;
  S.pathY = pathY;
  S.pathZ = pathZ;

  PlotWidthLimit = S.xLimit;
  PlotPitch = pitch;
  PlotHeightLimit = S.yLimit;
  PathX = pathX;
  PathY = pathY;
  PathZ = pathZ;

  // First-frame velocity of a motion slowed by q per frame that covers a
  // distance in n frames: (1 - q) / (1 - q^n). The closed form divides by
  // 1 - q, so at q = 1 (no slowing) the limit 1/n is used instead.
  const double q = riseFactor;
  const double n = riseDuration;
  if (std::fabs(1.0 - q) < 1e-6) {
    S.riseNormaliser = 1.0 / n;
  } else {
    // Inverse of the sum 1 + q + ... + q^(n-1). For q = 0.5 and n = 2, d is about 2 and the result
    // 1 / (2 - 0.5) = 0.667: steps of two thirds and one third cover the distance.
    const double d = 1.0 / (1.0 - q + 1e-9);
    S.riseNormaliser = 1.0 / (d - std::pow(q, n - 1.0) * (d - 1.0));
  }
  // P of the last frame call; 0 before the first one makes the ratio 0.
  const double ratio = S.perShell > 0 ? std::log(static_cast<double>(S.divisor3)) /
                                            std::log(static_cast<double>(S.perShell))
                                      : 0.0;
  // More clusters make a slower second burst: with divisor3 = 10 and 1000 particles the ratio is
  // 1/3 and the speed 4/9 * 0.0025 = 0.00111. The frame call does not refresh this, so a changed
  // particle count takes effect at the next settings call.
  S.reburstSpeed = (1.0 - ratio) * (1.0 - ratio) * 0.0025;
  // Half the view in world units at depth 1, the inverse of Project: centreX 320 and projection
  // 640 give 0.5.
  S.halfWidth = static_cast<float>(centreX) / projection;
  S.halfHeight = static_cast<float>(centreY) / projection;
  S.glyph8Scale = glyph8Numerator * glyph8Factor / static_cast<float>(range8) * 0.001f;
}

// Copies the per-frame values, resets the canvas, then launches or advances each shell. The shells
// only add points to a common list, which is drawn in one pass at the end. The record arrays carry
// all state between frames, so the caller must pass them back unchanged in layout.
extern "C" NERXPIX_API void SetBrightBrisquell(
    uint32_t* frame, const uint32_t* palette, int32_t shellCount, int32_t perShell, int32_t minAge,
    int32_t speedRange, int32_t hueJitter, float speedBase, float speedScale, int32_t survival, float gravity,
    float drag, int32_t endMode, int32_t baseHue, int32_t hueRange, int32_t riseProbability, int32_t trailCount,
    int32_t trailSparkSpeed, int32_t* liveCounter, int32_t* shells, float* motion, int32_t* states,
    float* particles) {
  S.shellCount = shellCount;
  S.perShell = perShell > 0 ? perShell : 0;
  S.minAge = minAge;
  S.speedRange = speedRange;
  S.hueJitter = hueJitter;
  S.speedBase = speedBase;
  S.speedScale = speedScale;
  S.survival = survival;
  S.gravity = gravity;
  S.drag = drag;
  S.endMode = endMode;
  S.baseHue = baseHue;
  S.hueRange = hueRange;
  // This and the next two values replace those of the settings call, so they can vary from frame
  // to frame.
  S.riseProbability = riseProbability;
  S.trailCount = trailCount;
  S.trailSparkSpeed = trailSparkSpeed;
  S.liveCounter = liveCounter;

  // Brisquell's own canvas and path, whatever another export set meanwhile.
  BeginPlotFrame(S.pitch, S.xLimit, S.yLimit, palette);
  PathX = S.pathX;
  PathY = S.pathY;
  PathZ = S.pathZ;

  const int32_t P = S.perShell;
  const int64_t stagger = static_cast<int64_t>(P >> 6);
  for (int32_t k = 0; k < shellCount; ++k) {
    Shell sh{shells + static_cast<ptrdiff_t>(k) * kShellInts, motion + static_cast<ptrdiff_t>(k) * kMotionFloats,
             states + static_cast<ptrdiff_t>(k) * P * kStateInts,
             particles + static_cast<ptrdiff_t>(k) * P * kParticleFloats};
    // Shell k waits k * (P >> 6) frames and is launched in the frame after,
    // so shell 0 (and every shell when P < 64) starts in the first frame.
    const int64_t wait = static_cast<int64_t>(k) * stagger;
    // With 200 particles the stagger is 3, so shell 2 waits 6 frames: its delay goes from 0 to 7
    // and it launches in the seventh frame. The delay then stays above the wait and this branch is
    // skipped. A negative delay bypasses waiting and launching altogether.
    if (sh.rec[kDelay] >= 0 && sh.rec[kDelay] <= wait) {
      sh.rec[kDelay] = AddWrap(sh.rec[kDelay], 1);
      if (sh.rec[kDelay] > wait) LaunchShell(sh);
      continue;
    }
    // Launching sets the age to 0 and draws nothing, so the state functions see age 1 in the first
    // frame they run.
    sh.rec[kAge] = AddWrap(sh.rec[kAge], 1);
    AdvanceShell(sh);
  }

  // Point (0, 0) lands one column in and one row below the top margin. Computed in 64 bits so that
  // a large margin and pitch do not overflow.
  const int64_t origin = (static_cast<int64_t>(S.topMargin) + 1) * S.pitch + 1;
  PlotBrightest(frame + origin, PlotListCursor);
}
