#include "engine/canvas.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/resolution_list.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/colors.h"
#include "engine/convert.h"
#include "engine/perf_counters.h"
#include "engine/props_form.h"
#include "engine/themes.h"

namespace nerx {

CanvasTarget* G_oCanvasTarget = nullptr;
int32_t G_lCanvasWidth = 0;
int32_t G_lCanvasHeight = 0;
int32_t G_lCanvasPitch = 0;
int32_t G_lClipRight = 0;
int32_t G_lClipBottom = 0;
int32_t G_lCenterX = 0;
int32_t G_lCenterY = 0;
float G_sngProjScale = 0.0f;
int32_t G_lBlitWidth = 0;
int32_t G_lBlitHeight = 0;
BitmapInfoHeader G_tBmpInfo;
FrameBuffer G_aFrame;
FrameBuffer G_aFrameOut;

float G_sngFocalLength = 1.0f;
int32_t G_lTimeDelay = 10;
int32_t G_lCycleFrameLimit = 0;
MessageSettings G_tMessage;

int32_t G_lMathTime = 0;
int32_t G_lBlendTime = 0;
int32_t G_lBlitTime = 0;
int32_t G_lBlitEndTick = 0;
int32_t G_lStatsWindowStart = 0;
int32_t G_lStatsTotalMs = 0;
int32_t G_lStatsFrames = 0;
int32_t G_lStatsWindows = 0;
std::string G_sPerfText;
int32_t G_lPerfPixels = 0;
int32_t G_lPerfBpp = 0;

namespace {

// Without a platform cursor only the display count is kept.
class CountingCursor : public CursorControl {
 public:
  int32_t ShowCursor(bool show) override {
    if (show) {
      if (count_ < INT32_MAX) ++count_;
    } else if (count_ > INT32_MIN) {
      --count_;
    }
    return count_;
  }

 private:
  int32_t count_ = 0;
};

CountingCursor s_tCountingCursor;
CursorControl* s_pCursor = nullptr;

// Blanks removed at both ends (the message trim).
std::string TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The first count characters of a UTF-8 text (a character is never cut).
std::string LeftChars(const std::string& s, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == count) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

bool InResolutionList(int32_t width, int32_t height) {
  return std::any_of(G_aResolutions.begin(), G_aResolutions.end(),
                     [&](const Resolution& r) { return r.Width == width && r.Height == height; });
}

void ReadRunSettings(bool fixedTiming) {
  const char* a = "Advanced";
  G_sngFocalLength = ReadSettingSingle(a, "FocalLength", 1);
  // The frame delay, the message offsets and the countdown come from the
  // store as a template left them; keep them in the advanced window's ranges.
  G_lTimeDelay = ClampLong(ReadSettingLong(a, "Adv_TimeDelay", 10), 0, 999);
  if (ReadSettingLong(a, "Adv_ZivoCycle", 1) != 0) {
    G_sngPerfMult = ClampSingle(ReadSettingSingle(a, "Adv_PerfMult", "1.0"), 0.1f, 9.9f);
    G_lCycleFrameLimit = ReadSettingLong(a, "Adv_EffectFPC", 6000);
    if (G_lCycleFrameLimit > 0) G_lCycleFrameLimit = ClampLong(G_lCycleFrameLimit, 100, 30000);
  } else {
    G_sngPerfMult = 1.0f;
    G_lCycleFrameLimit = 0;
  }
  MessageSettings& m = G_tMessage;
  m.sFontName = ReadSettingText(a, "Adv_FontName", "Arial");
  m.lFontSize = ReadSettingLong(a, "Adv_FontSize", 12);
  m.lFontHueV = ReadSettingLong(a, "Adv_FontHueV", 180);
  m.sText = ReadSettingText(a, "LockMessage", "");
  m.lFontTOff = ClampLong(ReadSettingLong(a, "Adv_FontTOff", 2), 0, 99);
  m.lFontHInc = ClampLong(ReadSettingLong(a, "Adv_FontHInc", 10), 0, 99);
  m.lCMinutes = ClampLong(ReadSettingLong(a, "Adv_CMinutes", 0), 0, 60);
  m.sTimeText = ReadSettingText(a, "Adv_TimeText", "");
  m.sZeroText = ReadSettingText(a, "Adv_ZeroText", "");

  LoadHueWheel();
  BuildPalette(true, true);

  G_sngFocalLength = ClampSingle(G_sngFocalLength, 0.01f, 10.0f);
  if (m.sFontName.empty()) m.sFontName = "Arial";
  m.lFontSize = ClampLong(m.lFontSize, 10, 60);
  m.lFontHueV = ClampLong(m.lFontHueV, 0, 359);
  m.sText = LeftChars(TrimSpaces(m.sText), 100);
  if (fixedTiming) {
    G_sngFocalLength = 1.0f;
    G_lTimeDelay = 20;
  }
}

}  // namespace

std::pair<int32_t, int32_t> MonitorExtentPx() {
  int64_t left = 0, top = 0, right = std::max(G_lScreenWidthPx, 0), bottom = std::max(G_lScreenHeightPx, 0);
  const size_t n = std::min({G_aMonitorLeft.size(), G_aMonitorTop.size(), G_aMonitorWidth.size(),
                             G_aMonitorHeight.size(), static_cast<size_t>(std::max<int16_t>(G_iMonitorCount, 0))});
  for (size_t i = 0; i < n; ++i) {
    if (G_aMonitorWidth[i] <= 0 || G_aMonitorHeight[i] <= 0) continue;
    left = std::min<int64_t>(left, G_aMonitorLeft[i]);
    top = std::min<int64_t>(top, G_aMonitorTop[i]);
    right = std::max<int64_t>(right, int64_t{G_aMonitorLeft[i]} + G_aMonitorWidth[i]);
    bottom = std::max<int64_t>(bottom, int64_t{G_aMonitorTop[i]} + G_aMonitorHeight[i]);
  }
  if (right <= 0 || bottom <= 0) return {0, 0};
  return {static_cast<int32_t>(std::min<int64_t>(right - left, INT32_MAX)),
          static_cast<int32_t>(std::min<int64_t>(bottom - top, INT32_MAX))};
}

void InstallCursorControl(CursorControl* cursor) { s_pCursor = cursor; }
CursorControl& CurrentCursorControl() { return s_pCursor ? *s_pCursor : s_tCountingCursor; }

void InitRenderCanvas(CanvasTarget& target, bool fixedTiming, float zoom, int32_t hwnd) {
  (void)hwnd;
  const std::string name = target.TargetName();
  const std::string form = target.FormName();
  // The properties preview and a recording take the blending multiplier
  // from the properties window's unsaved field.
  if (name != "picScreen" && form != "frmSaver" && (form == "frmProps" || form == "frmVideo") && G_pPropsForm) {
    G_lBlendMult = ClampToLong(Val(G_pPropsForm->txtBlendMult), 0, 100);
  }

  ReadRunSettings(fixedTiming);

  int64_t width = 0;
  int64_t height = 0;
  if (G_lRunMode == 1) {
    width = ReadSettingLong("DirectX", "DX_WinWidth", G_lScreenWidthPx);
    height = ReadSettingLong("DirectX", "DX_WinHeight", G_lScreenHeightPx);
    // Only a size of the resolution list renders; anything else (a stale or
    // hand-edited value) falls back to the screen.
    if (!InResolutionList(static_cast<int32_t>(width), static_cast<int32_t>(height))) {
      width = G_lScreenWidthPx;
      height = G_lScreenHeightPx;
    }
    target.ResizePx(static_cast<int32_t>(width), static_cast<int32_t>(height));
  } else {
    width = target.ScaleWidthPx();
    height = target.ScaleHeightPx();
  }

  if (width <= 16) width = 16;
  if (height <= 12) height = 12;
  width = (width + 3) / 4 * 4;
  // No screen shows more than all monitors together: a larger picture (a
  // preview host of 20000 x 20000) would only cost memory. Its canvas stops
  // at that extent (the width at a multiple of 4 within it) and the blit
  // stretches the frame over the picture.
  bool widthCapped = false, heightCapped = false;
  if (G_lRunMode != 1) {
    const auto [extentWidth, extentHeight] = MonitorExtentPx();
    if (extentWidth > 0 && width > extentWidth) {
      width = std::max<int64_t>(16, extentWidth / 4 * 4);
      widthCapped = true;
    }
    if (extentHeight > 0 && height > extentHeight) {
      height = std::max<int64_t>(12, extentHeight);
      heightCapped = true;
    }
  }
  G_lCanvasWidth = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX - 3));
  G_lCanvasHeight = static_cast<int32_t>(height);
  G_lClipRight = G_lCanvasWidth - 1;
  G_lClipBottom = G_lCanvasHeight - 2;
  G_lCenterX = ClampToLong(G_lCanvasWidth * 0.5, 0, INT32_MAX);
  G_lCenterY = ClampToLong(G_lCanvasHeight * 0.5, 0, INT32_MAX);
  G_sngProjScale = static_cast<float>((static_cast<double>(G_lCenterX) + G_lCenterY) * 0.5 * G_sngFocalLength * zoom);

  const int32_t scaleWidth = target.ScaleWidthPx();
  if (scaleWidth < G_lCanvasWidth) target.WidenPx(G_lCanvasWidth - scaleWidth);
  G_lBlitWidth = widthCapped ? std::max(target.ScaleWidthPx(), G_lCanvasWidth) : G_lCanvasWidth;
  G_lBlitHeight = heightCapped ? std::max(target.ScaleHeightPx(), G_lCanvasHeight) : G_lCanvasHeight;

  // The frame always has the canvas size: the kernels address it with the
  // canvas width, whether or not the picture could be widened to it.
  G_tBmpInfo = BitmapInfoHeader{};
  G_tBmpInfo.biWidth = G_lCanvasWidth;
  G_tBmpInfo.biHeight = -G_lCanvasHeight;
  G_tBmpInfo.biSizeImage = static_cast<uint32_t>(4ull * G_lCanvasWidth * G_lCanvasHeight);

  target.ClearPicture();
  G_oCanvasTarget = &target;
  const size_t pixels = static_cast<size_t>(G_lCanvasWidth) * static_cast<size_t>(G_lCanvasHeight) + 1;
  // The old buffers go first: memory the window shows is given back before
  // the new blocks are asked for.
  G_aFrame.clear();
  G_aFrameOut.clear();
  G_aFrame.UseMemory(target.FrameMemoryFor(G_lCanvasWidth, G_lCanvasHeight, pixels), pixels);
  G_aFrameOut.UseMemory(target.FrameMemoryFor(G_lCanvasWidth, G_lCanvasHeight, pixels), pixels);
}

void LoadPropsInitDX() {
  G_lPerfBpp = G_lBitsPerPixel;
  G_lCanvasPitch = G_lCanvasWidth;
  if (G_lRunMode == 1) CurrentCursorControl().ShowCursor(false);

  G_lMathTime = 0;
  G_lBlendTime = 0;
  G_lBlitTime = 0;
  G_lStatsWindowStart = 0;
  G_lBlitEndTick = 0;
  G_lStatsTotalMs = 0;
  G_lStatsFrames = 0;
  G_lStatsWindows = 0;

  const char* counter = G_lRunMode == 0 ? "UseCountPreview" : G_lRunMode == 1 ? "UseCountSaver" : nullptr;
  if (counter) {
    const int32_t count = ReadSettingLong("General", counter, 0);
    WriteSetting("General", counter, count < INT32_MAX ? count + 1 : count);
  }
}

void ShowMouseCursor() { CurrentCursorControl().ShowCursor(true); }

void LogError(std::string_view module, std::string_view text) {
  (void)module;
  (void)text;
}

}  // namespace nerx
