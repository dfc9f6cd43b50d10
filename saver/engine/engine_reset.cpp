/*
 * Assigns start values directly to the globals of many engine modules, and calls a module's own
 * reset function for the rest. RunEffect reads these globals again in every frame, so the reset
 * belongs between runs and not inside one.
 */
#include "engine/engine_reset.h"

#include "engine/canvas.h"
#include "engine/capture.h"
#include "engine/colors.h"
#include "engine/cycle_props.h"
#include "engine/desktop_snapshot.h"
#include "engine/filters.h"
#include "engine/perf_counters.h"
#include "engine/playlist.h"
#include "engine/props_form.h"
#include "engine/template_file.h"
#include "engine/themes.h"

namespace nerx {

void ResetEngineState() {
  G_tEffect = EffectSettings{};
  G_lBlendMult = 95;
  G_sngPerfMult = 1.0f;
  G_pPropsForm = nullptr;

  G_tColor = ColorSettings{};
  // The two arrays must change together: a bound plus its width is the next bound (284 + 143 =
  // 427), and the last pair ends at 1024.
  G_aHueWheelBound = {284, 427, 512, 725, 896};
  G_aHueWheelWidth = {143, 85, 213, 171, 128};
  G_sngHwbStart = 0.0f;
  G_sngHwbLevel = 0.0f;
  G_sngHwbSpan = 0.0f;
  G_sngHwbSpeed = 0.0f;
  G_aHueColors.fill(0);
  G_aConePalette.fill(0);
  G_aBasePalette.fill(0);
  G_tColorPreview = ColorPreviewHooks{};
  ResetColorLoaderState();

  // Index 0 is gravity and index 1 the blend multiplier, as RunEffect asks for them.
  G_aCycleMin = {600.0f, 90.0f};
  G_aCycleMax = {600.0f, 96.0f};
  G_aCycleFrames = {3000, 1200};

  G_lFilterMode = kFilterNone;
  G_lFilterMask = 0;
  G_lDesktopPercent = 0;
  G_lDesktopFrames = 0;

  G_oCanvasTarget = nullptr;
  // With pitch and height 0, RunEffect skips the kernel until a canvas is set up again.
  G_lCanvasWidth = G_lCanvasHeight = G_lCanvasPitch = 0;
  G_lClipRight = G_lClipBottom = G_lCenterX = G_lCenterY = 0;
  G_sngProjScale = 0.0f;
  G_lBlitWidth = G_lBlitHeight = 0;
  G_tBmpInfo = BitmapInfoHeader{};
  G_aFrame.clear();
  G_aFrameOut.clear();
  G_sngFocalLength = 1.0f;
  G_lTimeDelay = 10;
  G_lCycleFrameLimit = 0;
  G_tMessage = MessageSettings{};
  G_lMathTime = G_lBlendTime = G_lBlitTime = G_lBlitEndTick = 0;
  G_lStatsWindowStart = G_lStatsTotalMs = G_lStatsFrames = G_lStatsWindows = 0;
  G_sPerfText.clear();
  G_lPerfPixels = G_lPerfBpp = 0;
  ClearDesktopSnapshot();
  ResetCaptureState();

  CloseTemplateFile();
  ClearTemplateCache();
  G_sTemplatePath.clear();
  ResetThemePlaylist();
}

}  // namespace nerx
