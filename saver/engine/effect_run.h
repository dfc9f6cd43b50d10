// The animation run of the particle effect: one call is one effect cycle.
// It clamps and scales the loaded effect settings, lays out the attractor
// paths, emits the particles and renders frame after frame (property
// cycling, colour step, attractors on their B-spline paths, the library's
// particle kernel, the compositor, pacing) until the stop flag, the preview
// host's end, or the fade at the end of the theme's frame budget.
//
// The run loops call it once per theme after loading the theme's settings:
// the settings are scaled in place, so a second call without a new load
// would scale them again.
#ifndef NERX_ENGINE_EFFECT_RUN_H
#define NERX_ENGINE_EFFECT_RUN_H

#include <cstdint>

namespace nerx {

// Set to 1 when the video window starts a recording; never cleared. Once
// set, a theme's end re-emits the particles instead of returning.
extern int16_t G_bRecording;

// The kernel's start hue: the hue angle rounded half to even (0..1024).
int32_t HueAngleArgument(double hueAngle);

// mode 0: saver, preview, About and video runs; -1: started from the
// properties window (the colour step redraws its previews). Returns on the
// stop flag (tell by G_bCancel) or at the end of the theme.
void RunEffect(int16_t mode);

// Takes the effect, filter and colour values from the open properties
// window (nothing when none is open), then RunEffect(-1).
void RunEffectFromForm();

}  // namespace nerx

#endif
