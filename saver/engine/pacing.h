// Frame pacing and the fade at the end of an effect cycle.
//
// There are no timers: after each frame the run lets the window system's
// pending events through once (EventPump) and sleeps for the rest of the
// frame time. Event handlers (keys, mouse, close requests, window hooks) run
// inside that call and end the loop by setting G_bCancel. The preview also
// asks whether its host window still exists (HostWindowProbe).
#ifndef NERX_ENGINE_PACING_H
#define NERX_ENGINE_PACING_H

#include <cstdint>
#include <functional>
#include <string>

namespace nerx {

// One pass over the pending window-system events.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void ProcessEvents() = 0;
};
// The platform installs its pump; without one nothing is processed.
void InstallEventPump(EventPump* pump);
EventPump& CurrentEventPump();

// IsWindow: does the window of this handle (an X11 window id) still exist?
class HostWindowProbe {
 public:
  virtual ~HostWindowProbe() = default;
  virtual bool IsWindow(int32_t handle) = 0;
};
// Without a probe no handle is a window.
void InstallHostWindowProbe(HostWindowProbe* probe);
HostWindowProbe& CurrentHostWindowProbe();

// Name of the application's active window ("frmVideo" while the video
// window records); empty without a hook.
extern std::function<std::string()> G_fnActiveFormName;

// Tick count at the start of the current frame (set by the run).
extern uint32_t G_lFrameStart;
// Frames counted towards G_lCycleFrameLimit; every run driver sets it to 0
// before a theme starts.
extern int32_t G_lCycleFrameCount;
// Step of the running particle fade, 0..300; the run sets it to 0 at its start.
extern int32_t G_lFadeStep;
// Warm-up delays done in this process, 0..6; never reset.
extern int32_t G_lWarmupCount;

// Magnitude of the signed 32-bit difference of two tick counts: the true
// small difference across a wrap, and no overflow at the minimum value.
uint32_t TickDistance(uint32_t a, uint32_t b);

// Processes pending events once; True when G_bCancel is set, otherwise
// sleeps for the rest of G_lTimeDelay (only a rest of 1..999 ms) and
// returns False.
bool PaceFrame();
// PaceFrame, and in run mode 2 also True (with G_bCancel set) when the host
// window G_lPreviewParent no longer exists.
bool PaceFrameInPreview();
// For the first six calls of the process: processes events for at least
// 20 ms (the preview's start-up).
void WarmupDelay();
// Counts a frame towards the theme's frame budget; True once it is used up.
bool EffectCycleDue();
// Drives the 300-frame fade of the live particle count (out) from amplitude
// down to 0; counter counts frames towards limit (refresh). True when a fade
// ended in this call and the theme's budget is used up (or the video window
// is active).
bool EffectCycleFade(int32_t amplitude, int32_t limit, int32_t& counter, int32_t& out);

}  // namespace nerx

#endif
