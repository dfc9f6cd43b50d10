// Saffrel: emitters in a 3D scene, seen through a movable camera, send out
// short-lived particles; nearer emitters get more of them and longer lives.
// Every particle is drawn twice, point-mirrored through its emitter's
// centre. Emitters are random shapes, paths, cached rings, spins or
// lattices; now and then a particle is a flash on a circle of fixed colour.
#include "internal.h"
#include "nerxpix.h"

#include <cmath>
#include <cstddef>

namespace nerxpix {
namespace {

constexpr float kTwoPi = 6.2831855f;
// Must stay a power of two, because EmitCached picks an entry by masking a draw with this count
// minus one.
constexpr int32_t kCacheEntries = 64;

struct CachedPoint {
  float x, y, z, spread;
  int32_t hue;
};

// State of one emitter that outlives a frame. A reset rewrites the ring fields and the cache but
// not phase, so the arms go on turning from where they were.
struct EmitterCache {
  float phase;
  float phaseScale;
  int32_t ringCount;
  float ringHalfStep;  // pi / ring count
  float ringStep;      // 2 pi / ring count
  CachedPoint cache[kCacheEntries];
  // Spin emitters.
  float spin[3];
  float spinRadius;
  int32_t spinCalls;
  // Lattice emitters.
  bool latticeChosen;
  int32_t cornerCount;
  float ease;
  float corners[7][3];
  float point[3];
};

EmitterCache Caches[kFamilyMaxEmitters];
// Carried over between frames, so a rate too small to fire within one frame still adds up.
int32_t FlashAccumulator;
// One toggle for all emitters: the alternation runs over the sequence of cached births, not within
// each emitter.
bool CachedToggle;

// The pointers are the caller's and are set anew by each export call, so nothing here may be read
// outside one. The single instance is shared, so two calls must not overlap.
struct Frame {
  const float* radius;
  const int32_t* kind;
  const int32_t* flashColour;
  const int32_t* hueBase;
  const float* hueFactor;
  const float* speedOffsets;
  const float* flashSpeeds;
  float velocityFactor, flashFactor, speedBase, halfWave;
  int32_t pathCount, pathPhase, spinParameter, flashRate;
  float pathStep, timeUnit, twoPiOverCount, invCount, spinDecay, spinCos, spinSin;
};

Frame F;

float Unit() { return static_cast<float>(RandUnit()); }

// A shape outside 0..13 yields the centre itself, which is why the zeroing comes first. A particle
// born there gets zero velocity and stays put.
void ShapePoint(float radius, int32_t shape, float* v) {
  v[0] = v[1] = v[2] = 0.0f;
  if (shape >= 0 && shape <= 13) RandomPointOnShape(&v[0], &v[1], &v[2], radius, shape);
}

float Length(const float* v) { return VecLength(v); }

// A fresh point on one of the emitter's rings, with its hue, level and the
// spread kept when it goes into the cache.
void FreshRingPoint(int32_t e, float* out, int32_t* hue, int32_t* level, float* spread) {
  const EmitterCache& c = Caches[e];
  const float r = F.radius[e];
  const int32_t j = TruncToInt(RandUnit() * c.ringCount);
  const float s = F.speedOffsets[RandInt() & 4095] * r;
  // The angle grows by one radian over a full radius, which bends each arm into a spiral; j picks
  // the arm and phase turns them all. With 4 arms, j = 1 adds a quarter turn.
  const float angle = s / r + c.phase + static_cast<float>(j) * c.ringStep;
  const float u2 = Unit();
  // Scatter is widest near the centre and vanishes at the rim: r = 100 gives 40 at s = 0, 10 at s
  // = 50 and 0 at s = 100. The radius must not be 0, as it divides here and in the angle.
  const float D = 0.4f * (r - s) * (r - s) / r;
  float o[3];
  ShapePoint(u2 * D, 0, o);
  out[0] = s * std::cos(angle) + o[0];
  out[1] = o[1];
  out[2] = s * std::sin(angle) + o[2];
  *hue = AddWrap(TruncToInt(s * F.hueFactor[e]), F.hueBase[e]) & 1023;
  // The level falls with distance and again with scatter: r = 100, s = 50 and u2 = 0.5 give E = 32
  // and a level of 32 - 16 = 16.
  const int32_t E = TruncToInt((r - s) / r * 64.0f);
  *level = SubWrap(E, TruncToInt(static_cast<float>(E) * u2));
  *spread = (1.0f - u2) * D;
}

void RebuildCaches(int32_t n) {
  for (int32_t e = 0; e < n; ++e) {
    EmitterCache& c = Caches[e];
    // The ring fields are set before the entries because FreshRingPoint reads them back from this
    // same cache.
    c.ringCount = 1 + (RandInt() & 7);
    c.ringHalfStep = 3.1415927f / static_cast<float>(c.ringCount);
    c.ringStep = kTwoPi / static_cast<float>(c.ringCount);
    c.phaseScale = 1.0f;
    for (int32_t k = 0; k < kCacheEntries; ++k) {
      CachedPoint& p = c.cache[k];
      float v[3];
      int32_t level;
      FreshRingPoint(e, v, &p.hue, &level, &p.spread);
      float o[3];
      ShapePoint(p.spread, 0, o);
      p.x = v[0] + o[0], p.y = v[1] + o[1], p.z = v[2] + o[2];
      p.spread *= 0.33f;
    }
    // A spin restarts by its own counter and a lattice is chosen once, on
    // the emitter's first use: a reset leaves both running.
  }
}

// The spline supplies only a direction; the distance comes from the speed table. With a period of
// 100 and 10 points, a draw of 16384 gives base 50; bias 0 and phase 5 then make tau 55 * 0.1 =
// 5.5, so the spline is evaluated at fraction 0.5 over points 5 to 8.
void EmitPath(int32_t e, float* out, int32_t* hue, int32_t* level) {
  const float r = F.radius[e];
  const float base = static_cast<float>(TruncToInt(RandInt() * F.timeUnit));
  const float bias = SharedScene.bias[RandInt() & 2047];
  // Reduced into [0, count) so the spline reads only points 0..count + 2.
  const float tau = ReducePathTime((base + bias + static_cast<float>(F.pathPhase)) * F.pathStep, F.pathCount);
  const int32_t k = TruncToInt(tau);
  float p[3];
  EvalPathSpline(&p[0], &p[1], &p[2], tau - static_cast<float>(k), k, k + 1, k + 2, k + 3);
  // With a spin parameter the table entry follows the position on the path, and the parameter sets
  // how many times the table is run through. The mask below folds entries beyond the table,
  // negative ones included, back into 0..4095.
  const int32_t entry = F.spinParameter != 0
                            ? TruncToInt(tau / static_cast<float>(F.pathCount) *
                                         static_cast<float>(F.spinParameter) * 4095.0f)
                            : RandInt();
  const float speed = (F.speedBase + F.speedOffsets[entry & 4095]) * r;
  // The small term keeps a path point at the origin from dividing by zero; such a particle starts
  // at the centre.
  const float scale = speed / (Length(p) + 1e-9f);
  for (int c = 0; c < 3; ++c) out[c] = p[c] * scale;
  *hue = AddWrap(F.hueBase[e], TruncToInt(F.halfWave - F.halfWave * std::cos(tau * F.twoPiOverCount))) & 1023;
  *level = 63 - ((entry >> 6) & 63);
}

void EmitCached(int32_t e, float* out, int32_t* hue, int32_t* level) {
  CachedToggle = !CachedToggle;
  if (CachedToggle) {
    float spread;
    FreshRingPoint(e, out, hue, level, &spread);
    return;
  }
  const CachedPoint& p = Caches[e].cache[RandInt() & (kCacheEntries - 1)];
  // One draw sets both scatter and level, so they stay tied: 0 lands on the cached point at level
  // 63, 32767 uses nearly the full spread at level 0.
  const int32_t v = RandInt();
  float o[3];
  ShapePoint(static_cast<float>(v) / 32768.0f * p.spread, 0, o);
  out[0] = p.x + o[0], out[1] = p.y + o[1], out[2] = p.z + o[2];
  *hue = p.hue;
  *level = 63 - (v >> 9);
}

// Each emitter has one wandering point and every birth takes its next position, so successive
// particles trace a spiral.
void EmitSpin(int32_t e, float* out, int32_t* hue, int32_t* level) {
  EmitterCache& c = Caches[e];
  const float r = F.radius[e];
  if (c.spinCalls == 0) {
    c.spinRadius = r * F.speedOffsets[4095];
    ShapePoint(c.spinRadius, 0, c.spin);
  } else {
    const float d = F.spinDecay;
    c.spinRadius *= d;
    c.spin[1] *= d;
    // Both coordinates are taken before either is written, since each rotated value needs both.
    // The turn about the y axis keeps the length, so spinRadius, scaled by the same decay, keeps
    // its ratio to the point's distance.
    const float x = c.spin[0] * d;
    const float z = c.spin[2] * d;
    c.spin[0] = x * F.spinCos - z * F.spinSin;
    c.spin[2] = z * F.spinCos + x * F.spinSin;
  }
  // Widened first so a large path count cannot overflow. Ten points give 56: the counter climbs to
  // 57 and then returns to 0, a cycle of 58 births. With fewer than 3 points the limit is negative
  // and every birth seeds anew.
  const int64_t restartAfter = static_cast<int64_t>(F.pathCount) * 8 - 24;
  c.spinCalls = c.spinCalls > restartAfter ? 0 : c.spinCalls + 1;
  out[0] = c.spin[0], out[1] = c.spin[1], out[2] = c.spin[2];
  *hue = AddWrap(TruncToInt(c.spinRadius * F.hueFactor[e]), F.hueBase[e]) & 1023;
  *level = TruncToInt((r - c.spinRadius) / r * 64.0f);
}

// The corners are sized from the radius at first use and kept, so a later change of radius does
// not rescale them.
void ChooseLattice(int32_t e) {
  EmitterCache& c = Caches[e];
  const float h = F.radius[e] * F.speedOffsets[4095] * 0.63f;
  const float hh = h / 2.0f;
  struct Shape {
    float ease;
    int32_t count;
    float corners[7][3];
  };
  const Shape shapes[4] = {
      {0.5f, 4, {{0, 0, h}, {0, h, 0}, {h, -hh, 0}, {-h, -hh, 0}}},
      {0.55f, 5, {{0, 0, h}, {h, 0, 0}, {-h, 0, 0}, {0, h, 0}, {0, -h, 0}}},
      {0.6f, 6, {{0, 0, h}, {h, 0, 0}, {-h, 0, 0}, {0, h, 0}, {0, -h, 0}, {0, 0, -hh}}},
      {0.66666f, 7, {{0, 0, h}, {h, h, 0}, {-h, h, 0}, {h, -h, 0}, {-h, -h, 0}, {0, 0, -h}, {0, 0, 0}}},
  };
  const Shape& s = shapes[RandInt() & 3];
  c.ease = s.ease;
  c.cornerCount = s.count;
  for (int32_t i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) c.corners[i][k] = s.corners[i][k];
  for (int k = 0; k < 3; ++k) c.point[k] = s.corners[0][k];
  c.latticeChosen = true;
}

void EmitLattice(int32_t e, float* out, int32_t* hue, int32_t* level) {
  EmitterCache& c = Caches[e];
  if (!c.latticeChosen) ChooseLattice(e);
  // The count is 4..7 once ChooseLattice has run; before that it is 0 and the remainder would be
  // undefined.
  const float* corner = c.corners[RandInt() % c.cornerCount];
  // The point carries over between births, and the visited positions build up the lattice. With
  // ease 0.5, a point at x = 0 drawn to a corner at h moves to h / 2.
  for (int k = 0; k < 3; ++k) c.point[k] += (corner[k] - c.point[k]) * c.ease;
  out[0] = c.point[0], out[1] = c.point[1], out[2] = c.point[2];
  const float r = F.radius[e];
  const float len = Length(c.point);
  *hue = AddWrap(TruncToInt(len * F.hueFactor[e]), F.hueBase[e]) & 1023;
  *level = TruncToInt((r - len) / r * 64.0f);
}

// Fills one slot: st holds countdown, emitter, colour and brightness; p holds the offset from the
// emitter's centre, then the velocity per frame. It reads this frame's choice and lifetime tables,
// so those must be ready first.
void NewParticle(int32_t* st, float* p) {
  const int32_t e = SharedScene.choice[RandInt()];
  // Between one and two lifetimes: a lifetime of 10 gives a countdown of 10 to 19.
  st[0] = TruncToInt((RandUnit() + 1.0) * SharedScene.lifetime[e]);
  st[1] = e;
  const float r = F.radius[e];
  // A 15-bit accumulator of the flash rate; it wraps rather than overflows
  // for rates far beyond 32,768.
  FlashAccumulator = AddWrap(FlashAccumulator, F.flashRate);
  uint32_t colour;
  // A rate of 8192 makes every fourth birth a flash: 8192, 16384, 24576, then 32768 fires and
  // leaves 0. Keeping the remainder lets uneven rates average out.
  if (FlashAccumulator > 32767) {
    FlashAccumulator -= 32768;
    const float speed = F.flashSpeeds[RandInt() & 4095] * r;
    colour = static_cast<uint32_t>(F.flashColour[e]);
    const float a = static_cast<float>(RandInt()) * kTwoPi / 32768.0f;
    // The offset is added to a centre already in camera space and has no depth, so the circle
    // faces the viewer.
    p[0] = speed * std::cos(a);
    p[1] = speed * std::sin(a);
    p[2] = 0.0f;
    p[3] = p[0] * F.flashFactor;
    p[4] = p[1] * F.flashFactor;
    p[5] = 0.0f;
  } else {
    int32_t hue = 0, level = 0;
    const int32_t kind = F.kind[e];
    // One kind per emitter; with several bits set the lowest one counts.
    if (kind & 0x20) {
      EmitPath(e, p, &hue, &level);
    } else if (kind & 0x40) {
      EmitCached(e, p, &hue, &level);
    } else if (kind & 0x80) {
      EmitSpin(e, p, &hue, &level);
    } else if (kind & 0x100) {
      EmitLattice(e, p, &hue, &level);
    } else {
      // One draw picks both distance and level: entry 0 gives level 63, entry 2048 gives 31 and
      // entry 4095 gives 0.
      const int32_t rho = RandInt();
      const float speed = (F.speedBase + F.speedOffsets[rho & 4095]) * r;
      ShapePoint(speed, kind, p);
      hue = AddWrap(TruncToInt(speed * F.hueFactor[e]), F.hueBase[e]) & 1023;
      level = 63 - ((rho >> 6) & 63);
    }
    colour = FamilyColour(hue, level);
    for (int c = 0; c < 3; ++c) p[3 + c] = F.velocityFactor * p[c];
  }
  st[2] = static_cast<int32_t>(colour);
  st[3] = BrightnessOf(colour);
}

}  // namespace

// Exposed for tests: the flash accumulator and the emitter's ring count.
int32_t& SaffrelFlashAccumulator() { return FlashAccumulator; }
int32_t SaffrelRingCount(int32_t emitter) { return Caches[emitter].ringCount; }
// Exposed for tests: every emitter cache as at load.
void SaffrelCachesAsAtLoad() {
  for (EmitterCache& c : Caches) c = EmitterCache{};
  CachedToggle = false;
}

// Draws a particle twice, at c + p and mirrored at c - p, each only in front
// of the camera; used by Saffrel and Dunmere.
void FamilyPlotMirrored(const float* c, const float* p, float projection, int32_t centreX, int32_t centreY,
                        int32_t colour, int32_t brightness) {
  const float cx = static_cast<float>(centreX);
  const float cy = static_cast<float>(centreY);
  const float front = c[2] + p[2];
  // Each image is tested by itself, as one can lie in front of the camera while its mirror lies
  // behind. A NaN depth fails the test too.
  if (front > 0.0f) {
    const float s = projection / front;
    // The y term is subtracted because rows count downwards. Projection 200, depth 100, x = 10 and
    // centre 160 give column 180.
    PlotListAdd(TruncToInt(s * (c[0] + p[0]) + cx), TruncToInt(cy - s * (c[1] + p[1])), colour, brightness);
  }
  const float back = c[2] - p[2];
  if (back > 0.0f) {
    const float s = projection / back;
    PlotListAdd(TruncToInt(s * (c[0] - p[0]) + cx), TruncToInt(cy - s * (c[1] - p[1])), colour, brightness);
  }
}

}  // namespace nerxpix

using namespace nerxpix;

extern "C" NERXPIX_API void SetBrightSaffrel(
    int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound, uint32_t* frame,
    const uint32_t* palette, int32_t emitterCount, const float* emitterX, const float* emitterY,
    const float* emitterZ, const float* emitterRadius, const int32_t* emitterKind,
    const int32_t* emitterFlashColour, const int32_t* emitterHueBase, const float* emitterHueFactor,
    const float* speedOffsets, const float* flashSpeeds, int32_t particleCount, int32_t* states,
    float* particles, float projection, float lifetimeExponent, float velocityFactor,
    float flashVelocityFactor, int32_t flashRate, float speedBase, float hueWave, float cameraX,
    float cameraY, float cameraZ, const float* rotation, int32_t pathCount, int32_t pathPeriod,
    int32_t biasExponent, int32_t pathPhase, int32_t spinAngle, int32_t* biasCounter, const float* pathX,
    const float* pathY, const float* pathZ, int32_t* resetFlag) {
  // The limits shrink by the one column and two rows that the final PlotBrightest call moves the
  // origin in. This has to precede the first PlotListAdd.
  BeginPlotFrame(pitch, AddWrap(widthBound, -1), AddWrap(heightBound, -2), palette);
  PathX = pathX;
  PathY = pathY;
  PathZ = pathZ;
  // The static caches hold 1024 emitters.
  const int32_t n = ClampInt(emitterCount, 0, kFamilyMaxEmitters);

  F.radius = emitterRadius;
  F.kind = emitterKind;
  F.flashColour = emitterFlashColour;
  F.hueBase = emitterHueBase;
  F.hueFactor = emitterHueFactor;
  F.speedOffsets = speedOffsets;
  F.flashSpeeds = flashSpeeds;
  F.velocityFactor = velocityFactor;
  F.flashFactor = flashVelocityFactor;
  F.flashRate = flashRate;
  F.speedBase = speedBase;
  F.pathCount = pathCount;
  F.pathPhase = pathPhase;
  F.spinParameter = spinAngle;
  F.spinDecay = 1.0f - static_cast<float>(pathPeriod) * 0.001f;
  // The angle is in tenths of a degree: 900 turns the spin point by 90 degrees per birth.
  const float spin = static_cast<float>(spinAngle) * 0.0017453292f;
  F.spinCos = std::cos(spin);
  F.spinSin = std::sin(spin);
  // Float divisions: a period longer than the path still advances it.
  F.pathStep = static_cast<float>(pathCount) / static_cast<float>(pathPeriod);
  F.timeUnit = static_cast<float>(pathPeriod) / 32768.0f;
  F.twoPiOverCount = kTwoPi / static_cast<float>(pathCount);
  F.invCount = 1.0f / static_cast<float>(pathCount);
  // EmitPath's cosine then swings the hue shift from 0 at the path's start to hueWave halfway and
  // back to 0, so the colours join where the path closes.
  F.halfWave = hueWave * 0.5f;
  BuildBiasTable(SharedScene.bias, biasCounter, static_cast<float>(biasExponent));

  FamilyCameraCentres(n, emitterX, emitterY, emitterZ, cameraX, cameraY, cameraZ, rotation);

  if (*resetFlag == 1) {
    *resetFlag = 0;
    // Inverse radii are refreshed only on a reset, so a changed radius does not reach them until
    // the flag is raised.
    for (int32_t e = 0; e < n; ++e) SharedScene.inverseRadius[e] = 1.0f / emitterRadius[e];
    RebuildCaches(n);
  } else {
    // A full turn takes 4000 frames. Cached points keep the phase of the last reset, while fresh
    // ones follow this drift.
    for (int32_t e = 0; e < n; ++e) Caches[e].phase -= 0.0015707964f;
  }

  if (n > 0) {
    // Weights come first because the lifetimes are powers of them: weight 9 with exponent 0.5
    // gives 3 + 1 = 4. The added 1 keeps a countdown from starting at 0.
    FamilyWeights(n, emitterRadius);
    for (int32_t e = 0; e < n; ++e) {
      SharedScene.lifetime[e] =
          std::pow(static_cast<float>(SharedScene.weight[e]), lifetimeExponent) + 1.0f;
    }
  }

  for (int32_t i = 0; i < particleCount; ++i) {
    // The index is widened before scaling, so large particle counts do not overflow 32 bits.
    int32_t* st = states + static_cast<ptrdiff_t>(i) * 4;
    float* p = particles + static_cast<ptrdiff_t>(i) * 8;
    // A countdown below 0 (never set by the kernel) also starts anew.
    if (st[0] <= 0 && n > 0) NewParticle(st, p);
    // A newborn moves too before it is drawn, so it first appears one velocity step from its
    // starting point.
    p[0] += p[3];
    p[1] += p[4];
    p[2] += p[5];
    st[0] = AddWrap(st[0], -1);
    // A particle of an emitter that no longer exists moves but is not drawn.
    if (static_cast<uint32_t>(st[1]) >= static_cast<uint32_t>(n)) continue;
    // Colour and brightness were fixed at birth; only the position changes during a particle's
    // life.
    FamilyPlotMirrored(SharedScene.centre[st[1]], p, projection, centreX, centreY, st[2], st[3]);
  }
  PlotBrightest(frame + 2 * static_cast<ptrdiff_t>(pitch) + 1, PlotListCursor);
}
