// Built-in themes and the effect settings of the particle effect.
//
// A ThemeRecord is one configuration as a single text of 37 comma-separated
// fields, numbered from 0 (blanks around a field are allowed):
//    0 Velt_Emitters      10 Velt_ColorComp     20 HWC_ConeBright   30 VeltCycleProps
//    1 Velt_Attractors    11 Velt_BrightComp    21 HWC_ConeBlack    31 gravity cycle minimum
//    2 Velt_Pixels        12 Velt_BrightCycle   22 HWC_ConeBBias    32 gravity cycle maximum
//    3 Velt_ESpeed        13 Velt_BrightMult    23 HWC_ConeTwist    33 gravity cycle period
//    4 Velt_Gravity       14 Velt_EmitPattern   24 (empty)          34 blending cycle minimum
//    5 Velt_ARadius       15 Velt_StereoOn      25 HWC_WedgeMin     35 blending cycle maximum
//    6 Velt_BlendMult     16 Velt_StereoSep     26 HWC_WedgeMax     36 blending cycle period
//    7 Velt_Refresh       17 Velt_StereoHue     27 HWC_WedgeFra
//    8 Velt_SplnSteps     18, 19 (empty)        28 HWC_StartFra
//    9 Velt_ExpShells                           29 HWC_StartAng
#ifndef NERX_ENGINE_THEMES_H
#define NERX_ENGINE_THEMES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

struct PropsFormValues;

constexpr int32_t kThemeCount = 24;

// The records of themes 1..24 (index 0 is theme 1).
extern const char* const kThemeRecords[kThemeCount];
// 25 names, each followed by a tab: index 0 "< NONE >", index n theme n.
extern const char kThemeNames[];
// The limit table of the two cycled properties, 120 characters.
extern const char kCycleLimitTable[];

// The record of built-in theme n (1..24); the empty text for any other n.
std::string GetThemeRecord(int32_t n);

// Field index (from 0) of a comma-separated text without surrounding
// blanks; the empty text when there is no such field.
std::string GetCsvField(std::string_view text, int32_t index);

// Name n of ThemeNames (0 "< NONE >", 1..24 the themes); empty outside.
std::string ThemeName(int32_t n);

// Cell (row 0..1, column 0..5) of the cycled properties' limit table:
// 0 lowest allowed, 1 highest allowed, 2 editing field length, 3 factory
// minimum, 4 factory maximum, 5 factory period. 0 outside the table.
float CycleLimit(int32_t row, int32_t column);

// Sets both cycled properties from six fields starting at first.
void ParseCycleProps(std::string_view record, int32_t first);

// What FillThemeList adds items to (a list box or combo box of a window).
class ThemeListSink {
 public:
  virtual ~ThemeListSink() = default;
  virtual void AddItem(const std::string& text) = 0;
};
// Adds the theme names in index order; with skipNone "< NONE >" is left out,
// so item k is theme k + 1.
void FillThemeList(ThemeListSink& list, bool skipNone);

// The effect settings of section "Veltrane" as the run reads them. They are
// overwritten by every load and clamped and scaled by the run itself.
struct EffectSettings {
  int32_t lEmitters = 1;        // Velt_Emitters
  int32_t lAttractors = 1;      // Velt_Attractors
  int32_t lPixels = 50000;      // Velt_Pixels (after the performance multiplier)
  float sngESpeed = 10.0f;      // Velt_ESpeed
  float sngGravity = 150.0f;    // Velt_Gravity
  int32_t lARadius = 3;         // Velt_ARadius
  int32_t lRefresh = 1500;      // Velt_Refresh
  int32_t lSplnSteps = 3000;    // Velt_SplnSteps
  int32_t lExpShells = 3;       // Velt_ExpShells
  int32_t lColorComp = 1;       // Velt_ColorComp
  int32_t lBrightComp = 1;      // Velt_BrightComp
  int32_t lBrightCycle = 1;     // Velt_BrightCycle
  int32_t lBrightMult = 1250;   // Velt_BrightMult
  int32_t lEmitPattern = 9;     // Velt_EmitPattern
  int32_t lStereoOn = 0;        // Velt_StereoOn
  float sngStereoSep = 500.0f;  // Velt_StereoSep
  int32_t lStereoHue = 240;     // Velt_StereoHue
  bool bCycleProps = false;     // VeltCycleProps
};
extern EffectSettings G_tEffect;
// Velt_BlendMult: the trail blending multiplier (the compositor adds 720).
extern int32_t G_lBlendMult;
// Adv_PerfMult as loaded by the run set-up: scales a built-in theme's
// particle count.
extern float G_sngPerfMult;

// Loads a configuration: theme 0 from the store, 1..24 a built-in theme.
// multiplier scales the stored particle count (a theme uses G_sngPerfMult).
void LoadEffectSettings(int32_t theme, float multiplier);

// Loads the effect values, the colour filter and the colour settings from
// the properties window's unsaved values, each clamped to the window's range.
void LoadEffectSettingsFromForm(PropsFormValues& form);

}  // namespace nerx

#endif
