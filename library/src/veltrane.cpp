// The screen saver's own effect: attractor glow dots, one gravity step for
// every particle, perspective projection, colour from the cone palette and an
// optional second image for stereo viewing, all written through the plot list.
//
// This scalar form is the reference: it runs strictly in order, in float, and
// any faster path must give the same particles and the same frame to the bit.
#include "internal.h"

#include "nerxpix.h"
#include "vector_paths.h"

#include <cmath>
#include <cstddef>

namespace nerxpix {

namespace {

constexpr int32_t kParticleFloats = 8;   // x, y, z, vx, vy, vz, speed, previous speed
constexpr int32_t kAttractorFloats = 4;  // x, y, z, strength

// |p| * k, truncated towards zero.
int32_t VecLengthScaled(const float* p, float k) { return TruncToInt(VecLength(p) * k); }

// (|p| - |p - v|) * k, truncated: the change of the particle's distance from
// the eye over its last step (p - v is where it was before).
int32_t RadialSpeedScaled(const float* p, const float* v, float k) {
  const float before[3] = {p[0] - v[0], p[1] - v[1], p[2] - v[2]};
  return TruncToInt((VecLength(p) - VecLength(before)) * k);
}

// Pull of every attractor (strength / squared distance along the distance
// vector, so it falls off as 1 / distance), then the move; the position stays
// put until every attractor has pulled. Speeds follow in a second pass.
void VeltraneStepParticles(int32_t attractorCount, const float* attractors, int32_t particleCount,
                           float* particles) {
  for (int32_t n = 0; n < particleCount; ++n) {
    float* p = particles + static_cast<size_t>(n) * kParticleFloats;
    for (int32_t a = 0; a < attractorCount; ++a) {
      const float* at = attractors + static_cast<size_t>(a) * kAttractorFloats;
      const float dx = at[0] - p[0];
      const float dy = at[1] - p[1];
      const float dz = at[2] - p[2];
      const float k = at[3] / (dx * dx + dy * dy + dz * dz);
      p[3] += k * dx;
      p[4] += k * dy;
      p[5] += k * dz;
    }
    p[0] += p[3];
    p[1] += p[4];
    p[2] += p[5];
  }
  for (int32_t n = 0; n < particleCount; ++n) {
    float* p = particles + static_cast<size_t>(n) * kParticleFloats;
    p[7] = p[6];
    p[6] = std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5]);
  }
}

// Hue value in 1/64 of a hue row, by source; any unknown source is radial speed.
int32_t HueValue(const float* p, int32_t source, float spread) {
  switch (source) {
    case 0: return VecLengthScaled(p, spread);
    case 1: return TruncToInt(spread * 64.0f * p[6]);
    case 2: return TruncToInt((p[6] - p[7]) * spread * 512.0f);
    default: return RadialSpeedScaled(p, p + 3, spread * 64.0f);
  }
}

// Brightness level, by source, held within the palette row: above 63 it wraps
// (level wrap 1) or stops at 63. Below 0, which slowing or approaching
// particles produce with sources 2 and 3, it wraps the same way or stops at 0.
int32_t LevelValue(const float* p, int32_t source, float mult, int32_t levelWrap) {
  int32_t level;
  switch (source) {
    case 0: level = TruncToInt(VecLength(p) * mult / 64.0f); break;
    case 1: level = TruncToInt(mult * p[6]); break;
    case 2: level = TruncToInt((p[6] - p[7]) * mult * 8.0f); break;
    default: level = RadialSpeedScaled(p, p + 3, mult); break;
  }
  if (level > 63) return levelWrap == 1 ? (level & 63) : 63;
  if (level < 0) return levelWrap == 1 ? (level & 63) : 0;
  return level;
}

}  // namespace

// One glow dot per attractor, all in the start hue's row. No z test: an
// attractor behind the eye projects to nonsense that the bounds test drops.
void VeltraneDrawAttractors(int32_t centreX, int32_t centreY, int32_t attractorCount, const float* attractors,
                            int32_t startHue, float projScale, int32_t glowRadius) {
  const float near = 4.0f / static_cast<float>(glowRadius);
  const int32_t row = MulWrap(startHue, 64);
  for (int32_t a = 0; a < attractorCount; ++a) {
    const float* at = attractors + static_cast<size_t>(a) * kAttractorFloats;
    const float z = at[2];
    const float size = near / z;
    const int32_t sx = TruncToInt(at[0] / z * projScale + static_cast<float>(centreX));
    const int32_t sy = TruncToInt(at[1] / z * projScale + static_cast<float>(centreY));
    PlotGlowDot(sx, sy, size, row);
  }
}

void SetBrightVeltraneScalar(int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch,
                             int32_t heightBound, uint32_t* frame, const uint32_t* palette, int32_t attractorCount,
                             const float* attractors, int32_t particleCount, float* particles, int32_t startHue,
                             int32_t hueSpread, int32_t brightMult, int32_t hueSource, int32_t levelSource,
                             int32_t levelWrap, float projScale, int32_t glowRadius, int32_t stereoOn,
                             int32_t stereoHue, float stereoSep) {
  BeginPlotFrame(pitch, AddWrap(widthBound, -1), AddWrap(heightBound, -2), palette);

  if (glowRadius > 0)
    VeltraneDrawAttractors(centreX, centreY, attractorCount, attractors, startHue, projScale, glowRadius);

  VeltraneStepParticles(attractorCount, attractors, particleCount, particles);

  // Multiplying an int by 64 is exact in float, so float(S) * 64 equals the
  // integer product converted, without its overflow.
  const float spread = static_cast<float>(hueSpread);
  const float mult = static_cast<float>(brightMult);
  const float cx = static_cast<float>(centreX);
  const float cy = static_cast<float>(centreY);
  const uint32_t hueBase = static_cast<uint32_t>(startHue) * 64u;
  const uint32_t stereoBase = hueBase + static_cast<uint32_t>(stereoHue) * 64u;
  const uint32_t widthLimit = static_cast<uint32_t>(PlotWidthLimit);
  const uint32_t heightLimit = static_cast<uint32_t>(PlotHeightLimit);

  for (int32_t n = 0; n < particleCount; ++n) {
    const float* p = particles + static_cast<size_t>(n) * kParticleFloats;
    const float z = p[2];
    if (!(z > 0.0f)) continue;  // at or behind the eye, or NaN
    const float s = projScale / z;
    const int32_t sy = TruncToInt(p[1] * s + cy);
    if (static_cast<uint32_t>(sy) >= heightLimit) continue;
    const int32_t sx = TruncToInt(p[0] * s + cx);
    if (static_cast<uint32_t>(sx) >= widthLimit) continue;

    const uint32_t hue = static_cast<uint32_t>(HueValue(p, hueSource, spread));
    const uint32_t level = static_cast<uint32_t>(LevelValue(p, levelSource, mult, levelWrap));
    const uint32_t colour = palette[((hueBase + hue) & 0xFFC0u) + level];
    const int32_t brightness = BrightnessOf(colour);
    PlotListAdd(sx, sy, static_cast<int32_t>(colour), brightness);

    if (stereoOn == 1) {
      const int32_t sx2 = TruncToInt((p[0] - stereoSep) * s + cx);
      if (static_cast<uint32_t>(sx2) < widthLimit) {
        const uint32_t colour2 = palette[((stereoBase + hue) & 0xFFC0u) + level];
        PlotListAdd(sx2, sy, static_cast<int32_t>(colour2), brightness);
      }
    }
  }

  PlotBrightest(frame + (2 * static_cast<int64_t>(pitch) + 1), PlotListCursor);
}

}  // namespace nerxpix

extern "C" NERXPIX_API void SetBrightVeltrane(int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch,
                                              int32_t heightBound, uint32_t* frame, const uint32_t* palette,
                                              int32_t attractorCount, const float* attractors,
                                              int32_t particleCount, float* particles, int32_t startHue,
                                              int32_t hueSpread, int32_t brightMult, int32_t hueSource,
                                              int32_t levelSource, int32_t levelWrap, float projScale,
                                              int32_t glowRadius, int32_t stereoOn, int32_t stereoHue,
                                              float stereoSep) {
  if (nerxpix::UseAvx2())
    return nerxpix::SetBrightVeltraneAvx2(centreX, centreY, widthBound, pitch, heightBound, frame, palette,
                                          attractorCount, attractors, particleCount, particles, startHue, hueSpread,
                                          brightMult, hueSource, levelSource, levelWrap, projScale, glowRadius,
                                          stereoOn, stereoHue, stereoSep);
  nerxpix::SetBrightVeltraneScalar(centreX, centreY, widthBound, pitch, heightBound, frame, palette,
                                   attractorCount, attractors, particleCount, particles, startHue, hueSpread,
                                   brightMult, hueSource, levelSource, levelWrap, projScale, glowRadius, stereoOn,
                                   stereoHue, stereoSep);
}
