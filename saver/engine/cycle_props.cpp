/*
 * Computes the swinging value of two properties and moves their minimum, maximum and period
 * between the arrays, the store and template files. TransferCycleProps runs the chosen action for
 * both properties, with CycleLimit supplying ranges and factory values. CycledPropertyValue reads
 * only the arrays, so a change made in the store or a template takes effect only once an action
 * loads it into them.
 */
#include "engine/cycle_props.h"

#include <cmath>
#include <string>

#include "core/helpers.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/template_file.h"
#include "engine/themes.h"

namespace nerx {

std::array<float, 2> G_aCycleMin = {600.0f, 90.0f};
std::array<float, 2> G_aCycleMax = {600.0f, 96.0f};
std::array<int32_t, 2> G_aCycleFrames = {3000, 1200};

namespace {

constexpr const char* kSection = "CycleProps";

// "PropCycle_" + two digits + suffix.
std::string CycleKey(int32_t i, const char* suffix) {
  std::string key = "PropCycle_0";
  // One digit is appended after the fixed 0, so i must stay within 0..9.
  key += static_cast<char>('0' + i);
  key += suffix;
  return key;
}

// The factory period as a whole number, for the reads that take an integer default.
int32_t FactoryFrames(int32_t i) { return RoundToLong(CycleLimit(i, 5)).value_or(0); }

}  // namespace

float CycledPropertyValue(int32_t index, double t, float scale) {
  if (index < 0 || index > 1) return 0.0f;
  const int32_t frames = G_aCycleFrames[index];
  // Keeps the division below from dividing by zero.
  if (frames == 0) return 0.0f;
  const float low = G_aCycleMin[index];
  const float high = G_aCycleMax[index];
  // The range and the middle are Singles; the swing is computed in double.
  const float range = high - low;
  const float sum = low + high;
  // With 90 and 96, range is 6 and sum 186, so the value swings 3 either side of 93 before
  // scaling.
  return static_cast<float>((std::sin(t / frames) * range * 0.5 + sum * 0.5) * scale);
}

void TransferCycleProps(std::string_view action) {
  for (int32_t i = 0; i < 2; ++i) {
    const std::string kMin = CycleKey(i, "_Min");
    const std::string kMax = CycleKey(i, "_Max");
    const std::string kFra = CycleKey(i, "_Fra");
    if (action == "CyclePropsArraysToReg") {
      WriteSetting(kSection, kMin, FormatInvariantNumber(G_aCycleMin[i]));
      WriteSetting(kSection, kMax, FormatInvariantNumber(G_aCycleMax[i]));
      WriteSetting(kSection, kFra, G_aCycleFrames[i]);
    } else if (action == "CyclePropsRegToArrays") {
      // CycleLimit columns 3, 4 and 5 are the factory minimum, maximum and period; columns 0 and 1
      // bound both minimum and maximum.
      G_aCycleMin[i] = ReadSettingSingle(kSection, kMin, CycleLimit(i, 3));
      G_aCycleMax[i] = ReadSettingSingle(kSection, kMax, CycleLimit(i, 4));
      G_aCycleFrames[i] = ReadSettingLong(kSection, kFra, FactoryFrames(i));
    } else if (action == "CyclePropsArraysToTemp") {
      WriteTemplateValue(kSection, kMin, FormatInvariantNumber(G_aCycleMin[i]));
      WriteTemplateValue(kSection, kMax, FormatInvariantNumber(G_aCycleMax[i]));
      WriteTemplateValue(kSection, kFra, G_aCycleFrames[i]);
    } else if (action == "CyclePropsTempToArrays") {
      G_aCycleMin[i] = static_cast<float>(Val(ReadTemplateValue(kSection, kMin, CycleLimit(i, 3))));
      G_aCycleMax[i] = static_cast<float>(Val(ReadTemplateValue(kSection, kMax, CycleLimit(i, 4))));
      // A period that is not a number leaves the period as it was.
      const std::string frames = ReadTemplateValue(kSection, kFra, FactoryFrames(i));
      if (auto n = ParseLocaleNumber(frames, EnglishNumberFormat())) AssignLong(G_aCycleFrames[i], *n);
    } else if (action == "CyclePropsTempToRegArrays") {
      // Goes straight to the store. The arrays keep their values until CyclePropsRegToArrays runs.
      CopyTemplateValueToRegistry(kSection, kMin, CycleLimit(i, 3));
      CopyTemplateValueToRegistry(kSection, kMax, CycleLimit(i, 4));
      CopyTemplateValueToRegistry(kSection, kFra, CycleLimit(i, 5));
    } else if (action == "CyclePropsResetToFactory") {
      WriteSetting(kSection, kMin, FormatInvariantNumber(CycleLimit(i, 3)));
      WriteSetting(kSection, kMax, FormatInvariantNumber(CycleLimit(i, 4)));
      WriteSetting(kSection, kFra, CycleLimit(i, 5));
    } else if (action == "CyclePropsSetMinMaxRange") {
      // Each end is clamped by itself, so a minimum above the maximum stays that way; the swing
      // then covers the same span in opposite phase.
      G_aCycleMin[i] = ClampSingle(G_aCycleMin[i], CycleLimit(i, 0), CycleLimit(i, 1));
      G_aCycleMax[i] = ClampSingle(G_aCycleMax[i], CycleLimit(i, 0), CycleLimit(i, 1));
      G_aCycleFrames[i] = ClampLong(G_aCycleFrames[i], 1, 99999);
    } else {
      return;
    }
  }
}

}  // namespace nerx
