/*
 * Starts and stops the live preview and works out which property controls are enabled. A start
 * prepares the window and the canvas, then stays inside the effect run until that ends. The stop
 * arrives as a nested call from within that run and raises G_bCancel, which the animation loop
 * watches. Both directions share the first steps, so a stop reverses the caption, Esc button and
 * visibility that the start set.
 */
#include "config/props_preview.h"

#include "core/globals.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/effect_run.h"
#include "engine/pacing.h"

namespace nerx {

PreviewEngine RealPreviewEngine() {
  PreviewEngine e;
  e.initRenderCanvas = [](CanvasTarget& target) { InitRenderCanvas(target, false, 1.0f, 0); };
  e.loadPropsInitDX = [] { LoadPropsInitDX(); };
  e.runEffectFromForm = [] { RunEffectFromForm(); };
  return e;
}

void TogglePropsPreview(PropsPreviewForm& form, bool start, const PreviewEngine& engine) {
  // Cleared first, because a flag left set by an earlier run would end the new one at once; a stop
  // sets it again below.
  G_bCancel = false;
  form.EnableFormControls(start);
  form.SetPreviewCaption(start ? "Stop Preview" : "Preview");
  form.SetPreviewIsCancel(start);
  form.SetVideoVisible(!start);
  // Read on each call, so a changed setting counts from the next start; the stop hides the buttons
  // whatever it says.
  const bool captures = ReadSettingText("Advanced", "Adv_ScreenCapt", "0") == "1";
  for (int32_t i = 0; i < form.CaptureButtonCount(); ++i) form.SetCaptureVisible(i, captures && start);

  if (start) {
    form.RefreshFormValues();
    CanvasTarget* target = form.PreviewTarget();
    if (!target) return;  // no picture: nothing to run in
    if (engine.initRenderCanvas) engine.initRenderCanvas(*target);
    if (engine.loadPropsInitDX) engine.loadPropsInitDX();
    // After the canvas set-up, which reads the frame budget: the preview
    // never changes theme by itself.
    G_lCycleFrameCount = 0;
    G_lCycleFrameLimit = 0;
    if (engine.runEffectFromForm) engine.runEffectFromForm();
    return;
  }
  // This only asks the loop to end: the start call is still on the stack and returns after this
  // one has finished.
  G_bCancel = true;
  form.EnableCycleControls(form.CycleProps());
  form.RefreshColorWheel();
  form.EnablePropControls();
  form.ShowExtrasFrame(1);
}

// Theme cycling outranks the other two switches: any cycleThemes value but 0 turns every entry
// off. With 0, cycleProps false and stereo true, txtCycleProps_0 is off and txtVelt_20 is on.
std::vector<std::pair<std::string, bool>> PropControlStates(int32_t cycleThemes, bool cycleProps, bool stereo) {
  const bool e = cycleThemes == 0;
  const bool s = cycleProps;
  const bool t = stereo;
  std::vector<std::pair<std::string, bool>> out;
  auto set = [&](std::string name, bool on) { out.emplace_back(std::move(name), on); };
  auto element = [](const char* base, int i) { return std::string(base) + "_" + std::to_string(i); };
  set("lblTheme", e);
  set("cboTheme", e);
  set("cboExtras", e);
  for (int i = 0; i <= 3; ++i) {
    set(element("spnHue", i), e);
    set(element("lblColorProps", i), e);
    set(element("txtColorProps", i), e);
  }
  // Elements 4 to 9 get no entry, so their state is not changed from here.
  for (int i = 10; i <= 14; ++i) {
    set(element("lblColorProps", i), e);
    set(element("txtColorProps", i), e);
  }
  set("lblHueWedgeLegend", e);
  for (int i = 0; i <= 2; ++i) {
    set(element("lblCycleProps", i), e && s);
    set(element("txtCycleProps", i), e && s);
  }
  set("chkCycleProps", e);
  set("cboCycleProp", e && s);
  set("lblCycleProp", e && s);
  for (const char* name : {"chkVeltStereo", "cboVeltColor", "cboVeltBright", "chkBrightCycle", "cboEmitPattern"}) {
    set(name, e);
  }
  // 0..19 with the effect, 20 and 21 (the stereo fields) only while stereo is on.
  for (int i = 0; i <= 21; ++i) {
    const bool on = i <= 19 ? e : (e && t);
    set(element("lblVelt", i), on);
    set(element("txtVelt", i), on);
    set(element("spnVelt", i), on);
  }
  return out;
}

}  // namespace nerx
