/*
 * Runs a theme as two nested loops: the outer one emits the particles, the inner one renders
 * frames until none are live or the run ends. In a frame the attractors move along their splines,
 * the library's kernel draws into G_aFrame, and the compositor takes over from there. Particles,
 * attractors and spline points live in local arrays for one call. Settings, palette and canvas are
 * process-wide globals, so they must be set up before RunEffect.
 */
#include "engine/effect_run.h"

#include <algorithm>
#include <vector>

#include "core/clock.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/library_binder.h"
#include "core/numeric.h"
#include "core/prog_random.h"
#include "engine/canvas.h"
#include "engine/colors.h"
#include "engine/compositor.h"
#include "engine/cycle_props.h"
#include "engine/pacing.h"
#include "engine/perf_counters.h"
#include "engine/props_form.h"
#include "engine/themes.h"

namespace nerx {

int16_t G_bRecording = 0;

namespace {

// A Single kept whole: rounded half to even, clamped, stored back.
float ClampWholeSingle(float v, int32_t min, int32_t max) {
  // A value that does not fit a long goes to the nearer end, and NaN goes to min. In range, 2.5
  // becomes 2 and 3.5 becomes 4.
  const int32_t whole = RoundToLong(v).value_or(v > 0 ? max : min);
  return static_cast<float>(ClampLong(whole, min, max));
}

// Step 1 of the run: the settings to their run-start ranges, then scaled.
void ClampAndScaleSettings() {
  EffectSettings& e = G_tEffect;
  TransferCycleProps("CyclePropsSetMinMaxRange");
  // The lower bound of 1 is needed later: with no emitters, the clamp to emitters - 1 in the
  // emission would have its upper limit below its lower one.
  e.lEmitters = ClampLong(e.lEmitters, 1, 9);
  e.lAttractors = ClampLong(e.lAttractors, 1, 9);
  e.lPixels = ClampLong(e.lPixels, 10, 99999);
  e.sngESpeed = ClampWholeSingle(e.sngESpeed, 1, 999);
  e.sngGravity = ClampSingle(e.sngGravity, 0.0f, 30000.0f);
  e.lARadius = ClampLong(e.lARadius, 0, 99);
  G_lBlendMult = ClampLong(G_lBlendMult, 0, 100);
  e.lRefresh = ClampLong(e.lRefresh, 0, 30000);
  e.lSplnSteps = ClampLong(e.lSplnSteps, 0, 30000);
  e.lExpShells = ClampLong(e.lExpShells, 1, 99);
  e.sngStereoSep = ClampWholeSingle(e.sngStereoSep, 0, 9999);
  e.lStereoHue = ClampLong(e.lStereoHue, 0, 359);
  e.lColorComp = ClampLong(e.lColorComp, 0, 3);
  e.lBrightComp = ClampLong(e.lBrightComp, 0, 3);
  e.lBrightMult = ClampLong(e.lBrightMult, 100, 9999);
  e.lEmitPattern = ClampLong(e.lEmitPattern, 0, 13);
  // Scaling must follow the clamps, whose ranges are in stored units: a speed of 999 becomes
  // 0.999, a gravity of 30000 becomes 0.03.
  e.sngESpeed = static_cast<float>(e.sngESpeed * 0.001);
  e.sngGravity = static_cast<float>(e.sngGravity * 0.000001);
  e.sngStereoSep = static_cast<float>(e.sngStereoSep * 0.0001);
  G_lPerfPixels = e.lPixels;
}

}  // namespace

// A hue that does not fit a long becomes 0; 512.5 becomes 512.
int32_t HueAngleArgument(double hueAngle) { return RoundToLong(hueAngle).value_or(0); }

void RunEffect(int16_t mode) {
  ClampAndScaleSettings();
  EffectSettings& e = G_tEffect;
  const int32_t emitters = e.lEmitters, attractorCount = e.lAttractors, pixels = e.lPixels;

  std::vector<float> emitX(emitters), emitY(emitters), emitZ(emitters);
  SplineArray splX(attractorCount), splY(attractorCount), splZ(attractorCount);
  // An attractor record is four floats (x, y, z, gravity). A particle record is eight: position,
  // the three values from RandomShapePoint, and two that start at 0.
  std::vector<float> attractors(4 * static_cast<size_t>(attractorCount) + 1, 0.0f);
  std::vector<float> particles(8 * static_cast<size_t>(pixels) + 1, 0.0f);

  // With 0 steps the division is skipped and u stays 0, so the attractors stand still.
  const float splineStep = e.lSplnSteps != 0 ? 1.0f / static_cast<float>(e.lSplnSteps) : 0.0f;
  float u = 0.0f;
  double hueAngle = G_tColor.lStartAng;
  double t = 0.0;
  int32_t wedge = 0;
  G_lFadeStep = 0;

  for (int32_t i = 0; i < attractorCount; ++i) {
    for (int k = 0; k < 4; ++k) {
      // A RandomUnit of 0.75 gives 0.5 here for x and y, and a depth of focal length + 1.125 for
      // z.
      splX[i][k] = static_cast<float>((RandomUnit() - 0.5) * 2.0);
      splY[i][k] = static_cast<float>((RandomUnit() - 0.5) * 2.0);
      splZ[i][k] = static_cast<float>(G_sngFocalLength + RandomUnit() * 1.5);
    }
    // Written once here, because without property cycling no later step touches the gravity slot.
    attractors[4 * i + 3] = e.sngGravity;
  }
  lib::InitRandomArray();

  for (;;) {
    // Emission.
    int32_t refreshCounter = 0;
    // u, hueAngle and the spline points are declared outside this loop, so a new emission
    // continues the attractor paths and colours instead of restarting them.
    int32_t live = pixels;
    for (int32_t j = 0; j < emitters; ++j) {
      emitX[j] = static_cast<float>((RandomUnit() - 0.5) * 1.5);
      emitY[j] = static_cast<float>((RandomUnit() - 0.5) * 1.5);
      emitZ[j] = static_cast<float>(G_sngFocalLength + RandomUnit() * 1.5);
    }
    for (int32_t p = 0; p < pixels; ++p) {
      // The clamp catches a product that reaches emitters itself. With 3 emitters, 0.5 gives 1.5
      // and so emitter 1.
      const int32_t em = std::clamp(static_cast<int32_t>(Int(RandomUnit() * emitters)), 0, emitters - 1);
      float* q = &particles[8 * static_cast<size_t>(p)];
      q[0] = emitX[em];
      q[1] = emitY[em];
      q[2] = emitZ[em];
      const double r = RandomUnit();
      // Speeds are whole multiples of the base speed, which makes separate shells: with 3 shells,
      // r = 0.5 gives Int(2.5) = 2 times sngESpeed.
      const float speed = static_cast<float>(Int(r * e.lExpShells + 1.0) * e.sngESpeed);
      RandomShapePoint(q[3], q[4], q[5], speed, e.lEmitPattern);
      q[6] = 0.0f;
      q[7] = 0.0f;
    }

    // Frames, while particles are alive.
    while (live > 0) {
      G_lFrameStart = GetTickCount();
      if (e.bCycleProps) {
        // The factor repeats the run-start scaling of gravity. A blend value that does not fit a
        // long leaves the previous one in place.
        e.sngGravity = CycledPropertyValue(0, t, 0.000001f);
        if (auto blend = RoundToLong(CycledPropertyValue(1, t, 1.0f))) G_lBlendMult = *blend;
        for (int32_t i = 0; i < attractorCount; ++i) attractors[4 * i + 3] = e.sngGravity;
      }
      // The kernel call below reads the hue, the wedge and the palette, so the colour step comes
      // first.
      AnimateColors(hueAngle, t, wedge, mode == -1, refreshCounter == 0);
      for (int32_t i = 0; i < attractorCount; ++i) {
        BSplinePoint(attractors[4 * i], attractors[4 * i + 1], attractors[4 * i + 2], u, i, splX, splY, splZ);
      }
      // The kernel writes rows up to the canvas height; never with smaller buffers.
      const size_t framePixels = static_cast<size_t>(std::max(G_lCanvasPitch, 0)) *
                                 static_cast<size_t>(std::max(G_lCanvasHeight, 0));
      if (framePixels > 0 && G_aFrame.size() >= framePixels && G_lCanvasPitch >= G_lCanvasWidth) {
        // Widened to 64 bits because a wedge above 214748364 times 10 would overflow; the result
        // is clamped back at the call.
        const int64_t spread = int64_t{wedge} * 10;
        lib::SetBrightVeltrane(G_lCenterX, G_lCenterY, G_lClipRight, G_lCanvasPitch, G_lClipBottom, G_aFrame.data(),
                               reinterpret_cast<const uint32_t*>(G_aConePalette.data()), attractorCount,
                               attractors.data(), live, particles.data(), HueAngleArgument(hueAngle),
                               static_cast<int32_t>(std::clamp<int64_t>(spread, INT32_MIN, INT32_MAX)),
                               e.lBrightMult, e.lColorComp, e.lBrightComp, e.lBrightCycle, G_sngProjScale,
                               e.lARadius, e.lStereoOn, e.lStereoHue, e.sngStereoSep);
      }
      zDX8_BlendBlit_Surface(-1, -1);
      if (PaceFrameInPreview()) return;
      if (G_lRunMode == 2) WarmupDelay();
      if (EffectCycleFade(pixels, e.lRefresh, refreshCounter, live)) {
        // Leaving only the inner loop keeps the settings as scaled at the start; they must not be
        // scaled twice.
        if (G_bRecording > 0) break;  // re-emit within this call
        return;
      }
      u += splineStep;
      // With 4 steps, u runs 0, 0.25, 0.5, 0.75 and wraps after the fourth frame, when the spline
      // points move on by one segment.
      if (double{u} >= 1.0 - 1e-9) {
        u = 0.0f;
        AdvanceSplinePoints(splX, splY, splZ, attractorCount, 2.0f, 2.0f, 1.5f, G_sngFocalLength);
      }
    }
  }
}

void RunEffectFromForm() {
  if (G_pPropsForm) LoadEffectSettingsFromForm(*G_pPropsForm);
  RunEffect(-1);
}

}  // namespace nerx
