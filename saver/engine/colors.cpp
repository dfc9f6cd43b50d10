#include "engine/colors.h"

#include <algorithm>
#include <cmath>

#include "engine/resolution_list.h"
#include "core/helpers.h"
#include "core/library_binder.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/convert.h"
#include "engine/props_form.h"
#include "engine/themes.h"

namespace nerx {

ColorSettings G_tColor;
std::array<int32_t, 5> G_aHueWheelBound = {284, 427, 512, 725, 896};
std::array<int32_t, 5> G_aHueWheelWidth = {143, 85, 213, 171, 128};
float G_sngHwbStart = 0.0f;
float G_sngHwbLevel = 0.0f;
float G_sngHwbSpan = 0.0f;
float G_sngHwbSpeed = 0.0f;
std::array<int32_t, kHueSteps> G_aHueColors{};
std::array<int32_t, kConePaletteSize> G_aConePalette{};
std::array<int32_t, kHueSteps> G_aBasePalette{};
ColorPreviewHooks G_tColorPreview;

namespace {

// Whole position at which the band was last applied.
int32_t s_lHwbAppliedAt = 0;

// A channel ramp over one wheel segment. The fraction is a Single and so is
// the ramp arithmetic: computing it in double moves some levels by one.
int32_t Rising(float f) { return static_cast<int32_t>(std::floor(55.0f + 200.0f * f)); }
int32_t Falling(float f) { return static_cast<int32_t>(std::floor(55.0f + 200.0f * (1.0f - f))); }

int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256 + b * 65536; }

// Colour of segment 1..6 at fraction f, shared by both wheels.
int32_t SegmentColor(int segment, float f) {
  switch (segment) {
    case 1: return Rgb(255, Rising(f), 55);
    case 2: return Rgb(Falling(f), 255, 55);
    case 3: return Rgb(55, 255, Rising(f));
    case 4: return Rgb(55, Falling(f), 255);
    case 5: return Rgb(Rising(f), 55, 255);
    default: return Rgb(255, 55, Falling(f));
  }
}

// Degrees of the hue wheel and band as last loaded (kept so that a field of
// the advanced window that is not a number leaves its value as it was).
std::array<int32_t, 9> s_aHueWheelSetting = {100, 150, 180, 255, 315, 0, 0, 0, 0};
// The colour values as last loaded, for the same reason.
std::array<double, 9> s_aColorRaw = {100, 30, 120, 30, 150, 360, 2000, 6000, 180};

// The library's cone builder over the hue table and the palette.
// A missing library leaves the palette as it was (the binder reports it).
void CallConeBuilder(int32_t force, const ColorSettings& c) {
  lib::CalcHueConeBrightness(reinterpret_cast<const uint32_t*>(G_aHueColors.data()),
                             reinterpret_cast<uint32_t*>(G_aConePalette.data()), force, c.lConeBright,
                             c.lConeBlack, c.lConeBBias, c.lConeTwist, G_sngHwbLevel, G_sngHwbSpan, G_sngHwbStart);
}

// Round half to even of a value known to lie well inside the Long range.
int32_t RoundSmall(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

int32_t HueWheelColor(int32_t hue) {
  const int32_t h = hue & 1023;
  const auto& b = G_aHueWheelBound;
  // The fraction is computed in double and kept as a Single. A segment is
  // entered only when h lies inside it, so its width is never 0 here.
  int32_t start = 0;
  for (int k = 0; k < 5; ++k) {
    if (h < b[k]) return SegmentColor(k + 1, static_cast<float>(static_cast<double>(h - start) / (b[k] - start)));
    start = std::max(start, b[k]);
  }
  return SegmentColor(6, static_cast<float>(static_cast<double>(h - start) / (kHueSteps - start)));
}

int32_t HueDegreesToColor(int32_t degrees) {
  const int32_t d = ((degrees % 360) + 360) % 360;
  const float f = static_cast<float>((d % 60) * (1.0 / 60.0));
  return SegmentColor(d / 60 + 1, f);
}

int32_t WhitenColor(int32_t colour, float fraction) {
  const int32_t r = colour & 0xFF;
  const int32_t g = (colour >> 8) & 0xFF;
  const int32_t b = (colour >> 16) & 0xFF;
  // The band passes fractions 0..1; anything else would carry a channel
  // into its neighbour.
  double x = fraction;
  if (!(x >= 0.0)) x = 0.0;
  if (x > 1.0) x = 1.0;
  // Green and blue move by whole levels; red keeps its fraction until the
  // packed sum is rounded.
  const double red = r + x * (255 - r);
  const double green = g + std::trunc(x * (255 - g));
  const double blue = b + std::trunc(x * (255 - b));
  return RoundSmall(red + 256.0 * green + 65536.0 * blue);
}

int32_t SwapRedBlue(int32_t colour) {
  if (G_lBitsPerPixel < 24) return colour;
  const uint32_t c = static_cast<uint32_t>(colour);
  return static_cast<int32_t>((c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu));
}

void BuildPalette(bool rebuild, bool applyBand) {
  if (rebuild) {
    for (int32_t i = 0; i < kHueSteps; ++i) {
      G_aBasePalette[i] = SwapRedBlue(HueWheelColor(i));
      G_aHueColors[i] = G_aBasePalette[i];
    }
  }
  if (applyBand) ApplyBrightnessBand(G_aHueColors.data(), G_aBasePalette.data(), rebuild, true);
}

void ResetBrightnessBandPosition() { s_lHwbAppliedAt = 0; }

void ResetColorLoaderState() {
  ResetBrightnessBandPosition();
  s_aHueWheelSetting = {100, 150, 180, 255, 315, 0, 0, 0, 0};
  s_aColorRaw = {100, 30, 120, 30, 150, 360, 2000, 6000, 180};
}

void ApplyBrightnessBand(int32_t* target, const int32_t* source, bool force, bool advance) {
  const float level = G_sngHwbLevel;
  const float span = G_sngHwbSpan;
  if (!(level > 0.0f && span > 0.0f)) return;
  if (advance) {
    G_sngHwbStart += G_sngHwbSpeed;
    if (G_sngHwbStart >= 1024.0f) G_sngHwbStart -= 1024.0f;
  }
  // The start is kept in 0..1024 by the loader and the wrap above; a value
  // outside (a huge speed) still indexes the wheel through the And 1023.
  const float start = G_sngHwbStart;
  int32_t p = 0;
  if (start > -2147483648.0f && start < 2147483648.0f) p = static_cast<int32_t>(std::trunc(start));
  if (p == s_lHwbAppliedAt && !force) return;
  s_lHwbAppliedAt = p;
  if (target != source) {
    for (int32_t i = 0; i < kHueSteps; ++i) target[i] = source[i];
  }

  float floorLevel;
  float height;
  float step;
  if (span >= 512.0f) {
    floorLevel = static_cast<float>(level * (span - 512.0f) / 512.0);
    height = level - floorLevel;
    step = 0.0061359233f;  // pi / 512
  } else {
    floorLevel = 0.0f;
    height = level;
    step = static_cast<float>(3.14159265358979 / span);
  }

  const uint32_t up = static_cast<uint32_t>(p);
  target[up & 1023u] = WhitenColor(target[up & 1023u], level);
  int32_t n = 512;
  if (span < 512.0f) n = RoundSmall(span);
  for (int32_t k = 1; k <= n; ++k) {
    const float w = static_cast<float>(floorLevel + height * (std::cos(k * static_cast<double>(step)) * 0.5 + 0.5));
    const uint32_t ahead = (up + static_cast<uint32_t>(k)) & 1023u;
    const uint32_t behind = (up - static_cast<uint32_t>(k)) & 1023u;
    target[ahead] = WhitenColor(target[ahead], w);
    target[behind] = WhitenColor(target[behind], w);
  }
}

void LoadHueWheel(const HueWheelTexts* texts) {
  static const int32_t kHueWheelDefaults[9] = {100, 150, 180, 255, 315, 0, 0, 0, 0};
  static const char* const kKeys[9] = {"Adv_HueWheel0", "Adv_HueWheel1", "Adv_HueWheel2",
                                       "Adv_HueWheel3", "Adv_HueWheel4", "Adv_HWB_Start",
                                       "Adv_HWB_Level", "Adv_HWB_BSpan", "Adv_HWB_Speed"};
  auto& v = s_aHueWheelSetting;
  for (int i = 0; i < 9; ++i) {
    if (texts == nullptr) {
      v[i] = ReadSettingLong("Advanced", kKeys[i], kHueWheelDefaults[i]);
    } else if (auto n = ParseLocaleNumber((*texts)[i], UserNumberFormat())) {
      if (auto r = RoundToLong(*n)) v[i] = *r;
    }
  }
  // Each boundary starts where the previous one ends, so they never decrease.
  int32_t low = 0;
  for (int i = 0; i < 5; ++i) {
    v[i] = ClampLong(v[i], low, 360);
    low = v[i];
    G_aHueWheelBound[i] = RoundSmall(v[i] * static_cast<double>(kDegreesToHueSteps));
  }
  for (int i = 0; i < 4; ++i) G_aHueWheelWidth[i] = G_aHueWheelBound[i + 1] - G_aHueWheelBound[i];
  G_aHueWheelWidth[4] = kHueSteps - G_aHueWheelBound[4];

  v[5] = ClampLong(v[5], 0, 360);
  v[6] = ClampLong(v[6], 0, 100);
  v[7] = ClampLong(v[7], 0, 9999);
  v[8] = ClampLong(v[8], 0, 9999);
  G_sngHwbStart = static_cast<float>(v[5] * static_cast<double>(kDegreesToHueSteps));
  G_sngHwbLevel = static_cast<float>(v[6] * 0.01);
  G_sngHwbSpan = static_cast<float>(v[7] * 0.0001 * 1024);
  G_sngHwbSpeed = static_cast<float>(v[8] * 0.001);
}

namespace {

// Clamps the nine raw colour values to their ranges and converts the angles.
void StoreColorSettings(const std::array<double, 9>& raw) {
  ColorSettings& c = G_tColor;
  c.lConeBright = ClampToLong(raw[0], 0, 100);
  c.lConeBlack = ClampToLong(raw[1], 0, 100);
  c.lConeBBias = ClampToLong(raw[2], 0, 999);
  c.lConeTwist = ClampToLong(raw[3], -999, 999);
  const double toSteps = kDegreesToHueSteps;
  c.lWedgeMin = RoundSmall(ClampToLong(raw[4], 0, 360) * toSteps);
  c.lWedgeMax = RoundSmall(ClampToLong(raw[5], 0, 360) * toSteps);
  c.lWedgeFra = ClampToLong(raw[6], 1, 99999);
  c.sngStartFra = ClampSingle(static_cast<float>(raw[7]), 1.0f, 99999.0f);
  c.lStartAng = RoundSmall(ClampToLong(raw[8], 0, 360) * toSteps);
}

// Whole numbers are rounded half to even on the way in (the start period
// stays a fraction).
double WholeUnlessStartFra(double v, int i) {
  if (i == 7) return static_cast<float>(v);
  if (!(v > -2147483648.5 && v < 2147483647.5)) return v;  // clamped later
  return std::nearbyint(v);
}

}  // namespace

void LoadColorSettings() {
  static const char* const kKeys[9] = {"HWC_ConeBright", "HWC_ConeBlack", "HWC_ConeBBias",
                                       "HWC_ConeTwist",  "HWC_WedgeMin",  "HWC_WedgeMax",
                                       "HWC_WedgeFra",   "HWC_StartFra",  "HWC_StartAng"};
  static const int32_t kDefaults[9] = {100, 30, 120, 30, 150, 360, 2000, 6000, 180};
  std::array<double, 9> raw{};
  for (int i = 0; i < 9; ++i) {
    raw[i] = (i == 7) ? ReadSettingSingle("GenColor", kKeys[i], kDefaults[i])
                      : ReadSettingLong("GenColor", kKeys[i], kDefaults[i]);
  }
  s_aColorRaw = raw;
  StoreColorSettings(raw);
}

void LoadColorSettings(std::string_view record, int32_t first) {
  // Fields first+0..first+3 and first+5..first+9; first+4 is unused.
  static const int kOffsets[9] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
  std::array<double, 9> raw{};
  for (int i = 0; i < 9; ++i) {
    raw[i] = WholeUnlessStartFra(Val(GetCsvField(record, first + kOffsets[i])), i);
  }
  s_aColorRaw = raw;
  StoreColorSettings(raw);
}

void LoadColorSettings(const PropsFormValues& form) {
  static const int kFields[9] = {0, 1, 2, 3, 10, 11, 12, 13, 14};
  // The window's own ranges first, then the table's.
  static const double kLow[9] = {0, 0, 0, -999, 0, 0, 1, 1, 0};
  static const double kHigh[9] = {100, 100, 999, 999, 9999, 9999, 99999, 99999, 360};
  std::array<double, 9> raw = s_aColorRaw;
  for (int i = 0; i < 9; ++i) {
    const std::string& text = form.txtColorProps[kFields[i]];
    if (!StartsWithNumber(text)) continue;  // not a number: the value stays
    double v = Val(text);
    if (v < kLow[i]) v = kLow[i];
    if (v > kHigh[i]) v = kHigh[i];
    raw[i] = WholeUnlessStartFra(v, i);
  }
  s_aColorRaw = raw;
  StoreColorSettings(raw);
}

void AnimateColors(double& hueAngle, double& phase, int32_t& wedge, bool propsMode, bool force) {
  const ColorSettings& c = G_tColor;
  phase += 6.28318530717958;
  // A Single step (1024 / a Single is a Single), added to the Double angle.
  hueAngle += 1024.0f / c.sngStartFra;
  if (hueAngle >= 1024.0) hueAngle -= 1024.0;
  const double middle = (c.lWedgeMin + c.lWedgeMax) * 0.5;
  const double swing = std::abs(static_cast<double>(c.lWedgeMin) - c.lWedgeMax) * 0.5;
  const double w = middle + swing * std::sin(phase / c.lWedgeFra);
  if (w > -2147483648.5 && w < 2147483647.5) wedge = RoundSmall(w);

  BuildPalette(false, true);
  CallConeBuilder(force ? 1 : 0, c);

  if (propsMode) {
    if (G_sngHwbLevel > 0.0f && G_sngHwbSpan > 0.0f && G_tColorPreview.drawHueCone) {
      G_tColorPreview.drawHueCone();
    }
    if (G_tColorPreview.drawWedgeLines) {
      G_tColorPreview.drawWedgeLines(static_cast<float>(hueAngle), static_cast<float>(wedge), -1.0f, false, false);
    }
  }
}

void RefreshHuePreview(const std::function<void()>& drawHueCone) {
  LoadHueWheel();
  if (drawHueCone) drawHueCone();
}

}  // namespace nerx
