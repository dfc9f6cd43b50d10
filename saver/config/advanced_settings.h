// The advanced settings window's values without a widget: every key of
// section "Advanced" it edits, read with its missing default, put to the
// Defaults button's values, clamped and written in the window's order; the
// theme mask, the arrow steps and the ordering of the hue-wheel divisions.
#ifndef NERX_CONFIG_ADVANCED_SETTINGS_H
#define NERX_CONFIG_ADVANCED_SETTINGS_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

constexpr int32_t kDefaultThemeFlags = 16744427;  // every theme but 3, 5 and 16
constexpr int32_t kCaptureListCount = 100;
constexpr int32_t kMultiMonitorCount = 3;
constexpr int32_t kCycleStyleCount = 3;

struct AdvancedValues {
  std::array<std::string, 6> txtAdv;       // 0 frame delay, 1 focal length, 4 frames per theme, 5 multiplier
  std::string fontName;                    // cboFont's text
  std::array<std::string, 8> txtMessage;   // size, offset, hue, increment, text, minutes, token, zero text
  std::array<std::string, 9> txtHueWheel;  // five divisions, band start, level, span, speed
  int32_t themeFlags = kDefaultThemeFlags;
  int32_t cycleStyle = 1;          // list indexes; -1 none
  int32_t multiMonitor = 0;
  int32_t imageBufferIndex = 99;   // files = index + 1
  int32_t mouseMove = 0;           // check box values
  int32_t screenCapture = 0;
  int32_t dispThemeName = 0;
  int32_t cycleProducts = 0;
  std::string tempDrive;
  std::string tempDirectory;       // empty: missing
  std::vector<std::string> tempFiles;
};

// The stored values, each with its missing default. A stored list index
// outside its list gives the missing default. tempDrive defaults to "C:",
// tempDirectory to empty (the caller then takes the drive's current folder).
AdvancedValues ReadAdvancedSettings();

// The Defaults button: everything but the capture switch, the template
// drive, folder and files.
void ApplyAdvancedDefaults(AdvancedValues& values);

// Save step 1: the numeric boxes clamped to their ranges (an empty or
// non-numeric box becomes the lower bound).
void ClampAdvancedValues(AdvancedValues& values);

// Writes every value in the window's order. The template drive, folder and
// files only when writeTemplates (the user chose them in this showing): the
// lists fall back to other folders when the stored one is gone, and that
// must not erase the stored choice.
void WriteAdvancedSettings(const AdvancedValues& values, bool writeTemplates);

// Theme list rows and the mask: row k is bit k, tested unsigned (a stored
// -1 selects every row).
bool ThemeRowSelected(int32_t flags, int32_t row);
int32_t ThemeFlagsFromRows(const std::vector<bool>& selected);

// Up or Down in a box: its value plus or minus step, Up limited to at most
// highest, Down to at least lowest, as whole-number text.
std::string ArrowStepText(std::string_view text, bool up, int32_t step, int32_t lowest, int32_t highest);

// After division `index` (0..4) was edited: it is clamped to 0..360 and the
// others pushed so the five never decrease.
void OrderHueWheelDivisions(std::array<int32_t, 5>& divisions, int32_t index);

}  // namespace nerx

#endif
