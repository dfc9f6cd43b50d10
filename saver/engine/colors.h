// Colour generation of the particle effect: the user-shaped hue wheel, the
// fixed 60-degree wheel of the on-screen message, the moving brightness band,
// the colour settings of section "GenColor" and the per-frame colour step that
// hands the hue table to the library's cone builder.
//
// Byte order: the wheels deliver colours with red in the low byte (the window
// system's order); every table handed to the library holds them with red and
// blue exchanged (SwapRedBlue), which is the byte order of the 32-bit frame.
#ifndef NERX_ENGINE_COLORS_H
#define NERX_ENGINE_COLORS_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nerx {

struct PropsFormValues;

constexpr int32_t kHueSteps = 1024;
constexpr int32_t kConePaletteSize = 65536;

// 1024 / 360 as a Single: degrees to hue steps.
constexpr float kDegreesToHueSteps = 2.8444445f;

// The nine colour settings (section "GenColor"), after clamping; the three
// angles are held in hue steps.
struct ColorSettings {
  int32_t lConeBright = 100;   // HWC_ConeBright 0..100
  int32_t lConeBlack = 30;     // HWC_ConeBlack 0..100
  int32_t lConeBBias = 120;    // HWC_ConeBBias 0..999
  int32_t lConeTwist = 30;     // HWC_ConeTwist -999..999
  int32_t lWedgeMin = 427;     // HWC_WedgeMin, degrees 0..360 in hue steps
  int32_t lWedgeMax = 1024;    // HWC_WedgeMax, likewise
  int32_t lWedgeFra = 2000;    // HWC_WedgeFra 1..99999, frames per wedge swing
  float sngStartFra = 6000.0f; // HWC_StartFra 1..99999, frames per turn of the hue angle
  int32_t lStartAng = 512;     // HWC_StartAng, degrees 0..360 in hue steps
};
extern ColorSettings G_tColor;

// Hue wheel: boundaries b0..b4 in hue steps (never decreasing) and the
// widths of segments 2..6 (b1-b0, b2-b1, b3-b2, b4-b3, 1024-b4).
extern std::array<int32_t, 5> G_aHueWheelBound;
extern std::array<int32_t, 5> G_aHueWheelWidth;

// Brightness band: position in hue steps (0 <= start < 1024), whitening at
// the centre (0..1), half width in hue steps, hue steps per frame.
extern float G_sngHwbStart;
extern float G_sngHwbLevel;
extern float G_sngHwbSpan;
extern float G_sngHwbSpeed;

// The hue table with the band applied (handed to the library) and the cone
// palette the library builds from it (hue * 64 + level).
extern std::array<int32_t, kHueSteps> G_aHueColors;
extern std::array<int32_t, kConePaletteSize> G_aConePalette;
// The unbanded hue colours in table byte order.
extern std::array<int32_t, kHueSteps> G_aBasePalette;

// The properties window's colour previews, reached while its preview runs.
// Left empty when no properties window exists.
struct ColorPreviewHooks {
  std::function<void()> drawHueCone;  // DrawHueCone(picHueWheel, imgHueWheel)
  std::function<void(float startAngle, float wedgeMin, float wedgeMax, bool inDegrees, bool showMax)>
      drawWedgeLines;
};
extern ColorPreviewHooks G_tColorPreview;

// The nine hue-wheel and band fields of the advanced window (txtHueWheel(0..8)).
using HueWheelTexts = std::array<std::string, 9>;

// Loads the hue wheel and band from section "Advanced" (texts == nullptr) or
// from the advanced window's fields, clamps, converts and derives the widths.
void LoadHueWheel(const HueWheelTexts* texts = nullptr);

// Colour of hue step (hue And 1023) on the user's wheel, red in the low byte.
int32_t HueWheelColor(int32_t hue);
// Colour on the fixed wheel with boundaries at 60, 120, ..., 300 degrees.
int32_t HueDegreesToColor(int32_t degrees);
// Moves each channel of colour towards 255 by fraction.
int32_t WhitenColor(int32_t colour, float fraction);
// Exchanges the low and third bytes (at 24 bits per pixel and more).
int32_t SwapRedBlue(int32_t colour);

// rebuild: recompute the base palette and G_aHueColors from the wheel;
// applyBand: apply (and advance) the brightness band over G_aHueColors.
void BuildPalette(bool rebuild, bool applyBand);
// Copies source into target and whitens the band around its position.
// target and source may be the same table.
void ApplyBrightnessBand(int32_t* target, const int32_t* source, bool force, bool advance);
// Forgets where the band was last applied (state kept for the process).
void ResetBrightnessBandPosition();
// That and the hue-wheel and colour values last loaded, which stand in for
// window fields that are not numbers.
void ResetColorLoaderState();

// Colour settings from the store (section "GenColor").
void LoadColorSettings();
// Colour settings from a ThemeRecord: fields first+0..first+3 and first+5..first+9.
void LoadColorSettings(std::string_view record, int32_t first);
// Colour settings from the properties window's txtColorProps fields.
void LoadColorSettings(const PropsFormValues& form);

// The per-frame colour step of the animation run.
void AnimateColors(double& hueAngle, double& phase, int32_t& wedge, bool propsMode, bool force);

// Reloads the hue wheel from the store, then redraws the cone preview through
// drawHueCone (the window's DrawHueCone on its picture and image).
void RefreshHuePreview(const std::function<void()>& drawHueCone);

}  // namespace nerx

#endif
