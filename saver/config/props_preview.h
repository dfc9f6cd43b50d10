// The properties window's live preview and the enabling of its property
// controls, without a widget: the steps of starting and stopping the preview
// in their order, over the window (PropsPreviewForm) and the engine calls
// (PreviewEngine), so tests drive both with fakes.
#ifndef NERX_CONFIG_PROPS_PREVIEW_H
#define NERX_CONFIG_PROPS_PREVIEW_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nerx {

class CanvasTarget;

// What the preview asks of the properties window.
class PropsPreviewForm {
 public:
  virtual ~PropsPreviewForm() = default;
  // EnableFormControls (form, disable, "cmdDispPreview").
  virtual void EnableFormControls(bool disable) = 0;
  virtual void SetPreviewCaption(const std::string& caption) = 0;
  // Which button Esc presses: the preview button while running, else "Cancel".
  virtual void SetPreviewIsCancel(bool previewCancels) = 0;
  virtual void SetVideoVisible(bool visible) = 0;
  virtual int32_t CaptureButtonCount() const = 0;
  virtual void SetCaptureVisible(int32_t index, bool visible) = 0;
  // The window's unsaved values into G_pPropsForm.
  virtual void RefreshFormValues() = 0;
  virtual CanvasTarget* PreviewTarget() = 0;
  virtual bool CycleProps() const = 0;  // chkCycleProps is 1
  virtual void EnableCycleControls(bool enabled) = 0;
  virtual void RefreshColorWheel() = 0;
  virtual void EnablePropControls() = 0;
  virtual void ShowExtrasFrame(int32_t cycleIndex) = 0;
};

// The engine's side of a preview run; the defaults are the real calls.
struct PreviewEngine {
  std::function<void(CanvasTarget&)> initRenderCanvas;  // InitRenderCanvas (target, False, 1.0, 0)
  std::function<void()> loadPropsInitDX;
  std::function<void()> runEffectFromForm;
};
PreviewEngine RealPreviewEngine();

// Starts the preview (start) and returns only when it has stopped, or stops
// it (the stop runs inside an event pass of the running preview).
void TogglePropsPreview(PropsPreviewForm& form, bool start, const PreviewEngine& engine = RealPreviewEngine());

// The enabled states EnablePropControls sets, in order, from the theme-cycling
// box (themes: its value), the property-cycling box and the stereo box
// (cycleProps, stereo: value 1). Names of control array elements end in
// "_n"; a name the window lacks is skipped.
std::vector<std::pair<std::string, bool>> PropControlStates(int32_t cycleThemes, bool cycleProps, bool stereo);

}  // namespace nerx

#endif
