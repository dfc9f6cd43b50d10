// Quorril: particles travel along a closed spline path seen from a movable
// camera, each at a fixed offset around the path's centre line, forming a
// tube; most sit on rotating spokes whose spread pulses. The hue follows the
// position along the path, the brightness the remaining life.
#include "internal.h"
#include "nerxpix.h"

#include <cmath>
#include <cstddef>

namespace nerxpix {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kMaxPathPoints = static_cast<int32_t>(kQuorrilPathSize) - 4;  // room for the closing four

float StartTable[32768];
float SpinAngle;
float PulseAngle;

void DrawStartTable() {
  // Many small starts, few up to 3: 3 * (rand / 32768)^6.
  for (float& t : StartTable) {
    const double u = RuntimeRand() / 32768.0;
    t = static_cast<float>(3.0 * std::pow(u, 6.0));
  }
}

float AdvanceAngle(float angle, float step) {
  angle += step;
  if (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

}  // namespace

// Exposed for tests.
const float* QuorrilStartTable() { return StartTable; }

}  // namespace nerxpix

using namespace nerxpix;

extern "C" NERXPIX_API void SetBrightQuorrilC(
    int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound, uint32_t* frame,
    const uint32_t* palette, int32_t pathCount, const float* pathX, const float* pathY, const float* pathZ,
    float projection, float cameraX, float cameraY, float cameraZ, const float* rotation, int32_t reset,
    int32_t particleCount, int32_t spokeCount, int32_t driftShare, float tubeRadius, float speedScale,
    float spinStep, float pulseAmplitude, float pulseStep, int32_t* life, int32_t* lifeDecrement,
    float* pathPosition, float* pathSpeed, float* offsetX, float* offsetY, float* depthOffset, int32_t,
    int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  BeginPlotFrame(pitch, AddWrap(widthBound, -1), AddWrap(heightBound, -2), palette);
  if (reset == 1) {
    SpinAngle = 0.0f;
    PulseAngle = 0.0f;
    DrawStartTable();
  }

  // The static path holds 1008 points: the path itself and four that close it.
  const int32_t N = ClampInt(pathCount, 1, kMaxPathPoints);
  for (int32_t i = 0; i < N; ++i) {
    const float dx = pathX[i] - cameraX;
    const float dy = pathY[i] - cameraY;
    const float dz = pathZ[i] - cameraZ;
    QuorrilPathX[i] = rotation[0] * dx + rotation[1] * dy + rotation[2] * dz;
    QuorrilPathY[i] = rotation[3] * dx + rotation[4] * dy + rotation[5] * dz;
    QuorrilPathZ[i] = rotation[6] * dx + rotation[7] * dy + rotation[8] * dz;
  }
  // In order, so a path shorter than four points repeats itself.
  for (int32_t j = 0; j < 4; ++j) {
    QuorrilPathX[N + j] = QuorrilPathX[j];
    QuorrilPathY[N + j] = QuorrilPathY[j];
    QuorrilPathZ[N + j] = QuorrilPathZ[j];
  }

  SpinAngle = AdvanceAngle(SpinAngle, spinStep);
  PulseAngle = AdvanceAngle(PulseAngle, pulseStep);
  const float spokeAngle = kTwoPi / static_cast<float>(spokeCount);
  const float hueScale = 1024.0f / static_cast<float>(N);
  const float pulse = (std::cos(PulseAngle) + 1.0f) * pulseAmplitude * 0.5f + 1.0f;
  const float n = static_cast<float>(N);
  const float cx = static_cast<float>(centreX);
  const float cy = static_cast<float>(centreY);

  for (int32_t i = 0; i < particleCount; ++i) {
    if (life[i] < 1) {
      life[i] = 4095;
      const int32_t k = RandInt() & 15;
      lifeDecrement[i] = 16 * k + 16;
      const int32_t r = RandInt();
      float start, angle;
      if (r >= driftShare) {  // on a spoke
        pathSpeed[i] = static_cast<float>(k + 5) * speedScale * 0.01f;
        start = StartTable[RandInt()];
        const int32_t j = TruncToInt(RandUnit() * spokeCount);
        const float spread = static_cast<float>(std::pow(RandUnit(), static_cast<double>(pulse)));
        const float side = (i & 1) ? 0.5f : -0.5f;
        angle = static_cast<float>(j) * spokeAngle + spread * side * spokeAngle + SpinAngle;
      } else {  // drifting backwards
        pathSpeed[i] = -0.000125f;
        // Float division: starts in steps of 1/12 from 0 to 23/12.
        start = 2.0f * static_cast<float>(TruncToInt(24.0 * std::pow(RandUnit(), 5.0))) / 24.0f;
        angle = kTwoPi * static_cast<float>(RandUnit());
      }
      life[i] = SubWrap(life[i], TruncToInt(start / 3.0f * 4096.0f));
      pathPosition[i] = start;
      offsetX[i] = std::cos(angle) * tubeRadius;
      offsetY[i] = std::sin(angle) * tubeRadius;
      depthOffset[i] = 0.0f;
    }

    float pos = pathPosition[i] + pathSpeed[i];
    // One remainder instead of repeated subtraction: an infinite position
    // becomes NaN and is never drawn instead of looping for ever.
    if (pos >= n) pos = std::fmod(pos, n);
    pathPosition[i] = pos;

    if (pos > 0.0f) {
      const int32_t k = TruncToInt(pos);
      float p[3];
      QuorrilEvalPathSpline(&p[0], &p[1], &p[2], pos - static_cast<float>(k), k, k + 1, k + 2, k + 3);
      const float z = p[2] + depthOffset[i];
      if (z > 0.0f) {
        const float s = projection / z;
        const int32_t sx = TruncToInt((p[0] + offsetX[i]) * s + cx);
        const int32_t sy = TruncToInt(cy - (p[1] + offsetY[i]) * s);
        const uint32_t colour = FamilyColour(TruncToInt(hueScale * pos), life[i] >> 6);
        PlotListAdd(sx, sy, static_cast<int32_t>(colour), BrightnessOf(colour));
      }
    }
    life[i] = SubWrap(life[i], lifeDecrement[i]);
  }
  PlotBrightest(frame + 2 * static_cast<ptrdiff_t>(pitch) + 1, PlotListCursor);
}
