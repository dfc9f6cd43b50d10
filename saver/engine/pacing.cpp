/*
 * Holds a run to its frame time and decides when an effect cycle is over. PaceFrameInPreview
 * builds on PaceFrame, and a stop is reported through the shared G_bCancel. EffectCycleFade calls
 * EffectCycleDue itself, so a loop that called both for one frame would count that frame twice.
 * The frame count and fade step are globals that keep their values between calls.
 */
#include "engine/pacing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/clock.h"
#include "core/globals.h"
#include "core/numeric.h"
#include "engine/canvas.h"

namespace nerx {

namespace {

class NoEventPump : public EventPump {
 public:
  void ProcessEvents() override {}
};
class NoHostWindows : public HostWindowProbe {
 public:
  bool IsWindow(int32_t) override { return false; }
};

NoEventPump s_noPump;
NoHostWindows s_noHosts;
EventPump* s_pump = nullptr;
HostWindowProbe* s_probe = nullptr;

constexpr int32_t kFadeSteps = 300;

}  // namespace

std::function<std::string()> G_fnActiveFormName;
uint32_t G_lFrameStart = 0;
int32_t G_lCycleFrameCount = 0;
int32_t G_lFadeStep = 0;
int32_t G_lWarmupCount = 0;

void InstallEventPump(EventPump* pump) { s_pump = pump; }
EventPump& CurrentEventPump() { return s_pump ? *s_pump : s_noPump; }
void InstallHostWindowProbe(HostWindowProbe* probe) { s_probe = probe; }
HostWindowProbe& CurrentHostWindowProbe() { return s_probe ? *s_probe : s_noHosts; }

// With a = 5 and b = 4294967291, d wraps to 10 and its negation is 4294967286, so the result is
// 10.
uint32_t TickDistance(uint32_t a, uint32_t b) {
  const uint32_t d = a - b;
  return std::min(d, 0u - d);
}

bool PaceFrame() {
  CurrentEventPump().ProcessEvents();
  if (G_bCancel) return true;
  // The 64-bit subtraction lets an overrun go negative: a delay of 10 with 14 ms elapsed gives -4
  // and no sleep.
  const int64_t rest = int64_t{G_lTimeDelay} - int64_t{TickDistance(GetTickCount(), G_lFrameStart)};
  if (rest > 0 && rest < 1000) Sleep(static_cast<uint32_t>(rest));
  return false;
}

bool PaceFrameInPreview() {
  if (PaceFrame()) return true;
  if (G_lRunMode == 2 && !CurrentHostWindowProbe().IsWindow(G_lPreviewParent)) {
    G_bCancel = true;
    return true;
  }
  return false;
}

void WarmupDelay() {
  if (G_lWarmupCount > 5) return;
  ++G_lWarmupCount;
  const uint32_t t0 = GetTickCount();
  do {
    CurrentEventPump().ProcessEvents();
  } while (TickDistance(GetTickCount(), t0) < 20);
}

bool EffectCycleDue() {
  if (G_lCycleFrameLimit <= 0) return false;
  if (G_lCycleFrameCount < INT32_MAX) ++G_lCycleFrameCount;
  return G_lCycleFrameCount > G_lCycleFrameLimit;
}

// From amplitude 1000, step 150 gives 500. Earlier steps keep out at 1 or more; only step 300 sets
// it to 0. counter is not reset here, so while it stays above limit the next call starts another
// fade.
bool EffectCycleFade(int32_t amplitude, int32_t limit, int32_t& counter, int32_t& out) {
  const bool due = EffectCycleDue();
  if (!(limit > 0 || due)) return false;
  if (limit > 0 && counter < INT32_MAX) ++counter;
  if (!(counter > limit || due)) return false;

  ++G_lFadeStep;
  const double level = amplitude * 0.5 * (1.0 + std::cos(G_lFadeStep / double{kFadeSteps} * std::numbers::pi));
  out = std::max<int32_t>(1, RoundToLong(level).value_or(1));
  if (G_lFadeStep < kFadeSteps) return false;
  G_lFadeStep = 0;
  out = 0;
  if (G_fnActiveFormName && G_fnActiveFormName() == "frmVideo") return true;
  return due;
}

}  // namespace nerx
