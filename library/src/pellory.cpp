// Pellory: dots are born at points of a closed spline path, spread out with
// a random velocity, fly towards the viewer, fade and are reborn after a
// random lifetime; their hue follows a sine wave along the path.
#include "internal.h"
#include "nerxpix.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace nerxpix {
namespace {

constexpr int32_t kLifetimes = 64;

int32_t Lifetimes[kLifetimes];
int32_t LifetimeCursor;
// -64 at load, so the first call always builds the lifetime table.
int32_t LastBirthLevel = -64;
float BiasTable[2048];
float UnusedParameter;

struct Frame {
  int32_t pathCount, shape, steps;
  float timeUnit, pathStep, phaseOffset, birthSpeed, push;
};

Frame F;

// Lifetimes for a birth probability of m / 32768 per frame.
void BuildLifetimes(int32_t m) {
  for (int32_t i = 0; i < kLifetimes; ++i) {
    int32_t life;
    if (m >= 32767) {
      life = 1000000;  // never dies
    } else if (m >= 32735) {
      life = (RandInt() & 4095) + 1024;
    } else if (m >= 1) {
      // Draws up to and including the first one not below m, at most 4096
      // of them: geometric. A lifetime at the cap has taken all 4096 draws.
      life = 1;
      while (RandInt() < m && life < 4096) ++life;
    } else {
      life = 1;
    }
    Lifetimes[i] = life;
  }
}

// Returns the phase along the path (0..1) and the level, writes position and
// velocity.
void RespawnDot(float* p, float* phase, int32_t* level) {
  const float b = BiasTable[RandInt() >> 4];
  const float base = static_cast<float>(TruncToInt(RandInt() * F.timeUnit));
  // The path time is reduced into [0, count) before it indexes the path.
  const float tau = ReducePathTime((b + base) * F.pathStep + F.phaseOffset, F.pathCount);
  const int32_t i = TruncToInt(tau);
  const float frac = tau - static_cast<float>(i);
  *phase = (static_cast<float>(i) + frac) / static_cast<float>(F.pathCount);
  *level = TruncToInt(b * 63.0f) & 63;
  EvalPathSpline(&p[0], &p[1], &p[2], frac, i, i + 1, i + 2, i + 3);
  p[3] = p[4] = p[5] = 0.0f;
  if (F.shape >= 0 && F.shape <= 13) RandomPointOnShape(&p[3], &p[4], &p[5], F.birthSpeed, F.shape);
  if (F.push > 0.0f) {
    p[3] += F.push * p[0];
    p[4] += F.push * p[1];
    p[5] += F.push * (p[2] - 1.0f);
  }
  if (F.steps > 0) {
    const float k = static_cast<float>(F.steps);
    for (int c = 0; c < 3; ++c) p[c] += k * p[3 + c];
  }
}

}  // namespace

// Exposed for tests.
const int32_t* PelloryLifetimes() { return Lifetimes; }

}  // namespace nerxpix

using namespace nerxpix;

extern "C" NERXPIX_API void SetBrightPellory(
    int32_t centreX, int32_t centreY, int32_t width, int32_t pitch, int32_t topMargin, int32_t height,
    uint32_t* frame, const uint32_t* palette, int32_t dotCount, int32_t* states, float* dots,
    const float* pathX, const float* pathY, const float* pathZ, float approachSpeed, float birthProbability,
    float hueBase, float yAcceleration, int32_t hueWave, int32_t birthShape, int32_t birthSteps,
    int32_t levelFade, int32_t biasRebuild, int32_t pathCount, int32_t pathTimeScale, int32_t biasExponent,
    float pathPhase, float birthSpeed, float pathPush, float unused) {
  BeginPlotFrame(pitch, AddWrap(width, -1), SubWrap(SubWrap(height, topMargin), 1), palette);
  PathX = pathX;
  PathY = pathY;
  PathZ = pathZ;
  F.pathCount = pathCount;
  F.shape = birthShape;
  F.steps = birthSteps;
  // Float divisions, so a time scale above the count still moves along.
  F.timeUnit = static_cast<float>(pathTimeScale) / 32768.0f;
  F.pathStep = static_cast<float>(pathCount) / static_cast<float>(pathTimeScale);
  F.phaseOffset = pathPhase;
  F.birthSpeed = birthSpeed;
  F.push = pathPush;
  UnusedParameter = unused * (1.0f / 32768.0f);
  const float amplitude = static_cast<float>(hueWave & ~1) * 32.0f;
  const float hueBase64 = hueBase * 64.0f;

  const int32_t m = TruncToInt(birthProbability * 32768.0f);
  if (std::llabs(static_cast<int64_t>(m) - LastBirthLevel) >= 32) {
    LastBirthLevel = m;
    BuildLifetimes(m);
  }
  // The switch is taken by value: a 0 rebuilds in this call only.
  int32_t counter = biasRebuild;
  BuildBiasTable(BiasTable, &counter, static_cast<float>(biasExponent));

  const float cx = static_cast<float>(centreX);
  const float cy = static_cast<float>(centreY);
  for (int32_t i = 0; i < dotCount; ++i) {
    int32_t* st = states + static_cast<ptrdiff_t>(i) * 4;
    float* p = dots + static_cast<ptrdiff_t>(i) * 8;
    if (st[0] > 0) {
      p[4] += yAcceleration;
      p[0] += p[3];
      p[1] += p[4];
      p[2] += p[5] - approachSpeed;
      st[0] -= 1;
      if (st[3] > 64) st[3] = SubWrap(st[3], levelFade);
      if (p[2] > 0.0f) {
        const int32_t sx = TruncToInt((p[0] / p[2] + 1.0f) * cx);
        const int32_t sy = TruncToInt((p[1] / p[2] + 1.0f) * cy);
        // The row start is masked so that a caller's stale value cannot read
        // past the palette.
        const uint32_t index = (static_cast<uint32_t>(st[2]) & 0xFFC0u) + ((static_cast<uint32_t>(st[3]) >> 6) & 63u);
        const uint32_t colour = palette[index];
        PlotListAdd(sx, sy, static_cast<int32_t>(colour), BrightnessOf(colour));
      }
    } else {
      st[0] = Lifetimes[LifetimeCursor];
      LifetimeCursor = (LifetimeCursor + 1) & (kLifetimes - 1);
      float phase;
      int32_t level;
      RespawnDot(p, &phase, &level);
      const double wave = std::sin(static_cast<double>(phase) * 6.283185307179586) * amplitude + hueBase64;
      st[2] = TruncToInt(wave) & 0xFFC0;
      st[3] = level * 64;
    }
  }
  const ptrdiff_t origin = (static_cast<ptrdiff_t>(topMargin) + 1) * pitch + 1;
  PlotBrightest(frame + origin, PlotListCursor);
}
