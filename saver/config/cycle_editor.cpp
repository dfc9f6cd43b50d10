/*
 * Turns the index of a cycled property into captions, texts and clamp ranges for its editor, and
 * writes edited texts back into the three G_aCycle arrays. Those arrays are subscripted directly,
 * so the index is tested before any access. Storing checks no range: the text has to pass the
 * clamp of CycleEditClamp first.
 */
#include "config/cycle_editor.h"

#include <cmath>

#include "config/field_rules.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/cycle_props.h"
#include "engine/themes.h"

namespace nerx {

bool IsCycleProperty(int32_t p) { return p >= 0 && p < static_cast<int32_t>(G_aCycleMin.size()); }

CyclePropView ShowCyclePropView(int32_t p) {
  CyclePropView view;
  std::string range;
  if (IsCycleProperty(p)) range = SingleToText(CycleLimit(p, 0)) + " - " + SingleToText(CycleLimit(p, 1));
  view.lowCaption = "Cycle Low Value (" + range + "):";
  view.highCaption = "Cycle High Value (" + range + "):";
  if (!IsCycleProperty(p)) return view;
  const float length = CycleLimit(p, 2);
  if (auto l = RoundToLong(length)) view.length = *l;
  view.texts = std::array<std::string, 3>{FormatInvariantNumber(G_aCycleMin[p]), FormatInvariantNumber(G_aCycleMax[p]),
                                          LongToText(G_aCycleFrames[p])};
  return view;
}

std::optional<CycleClamp> CycleEditClamp(int32_t field, int32_t p) {
  if (field == 2) return CycleClamp{kClampWhole, 1.0f, 99999.0f};
  if ((field != 0 && field != 1) || !IsCycleProperty(p)) return std::nullopt;
  // A typing length of 5 gives whole numbers, 6 a fraction: an entered 0.5 would round to 0 in the
  // first case and stay 0.5, range permitting, in the second.
  const int32_t kind = CycleLimit(p, 2) <= 5.0f ? kClampWhole : kClampFraction;
  return CycleClamp{kind, CycleLimit(p, 0), CycleLimit(p, 1)};
}

void StoreCycleValue(int32_t field, int32_t p, std::string_view clampedText) {
  if (!IsCycleProperty(p)) return;
  switch (field) {
    case 0: G_aCycleMin[p] = TextToSingle(clampedText); break;
    case 1: G_aCycleMax[p] = TextToSingle(clampedText); break;
    case 2:
      // A whole period; a value no Long holds leaves it as it was.
      if (auto r = RoundToLong(Val(clampedText))) G_aCycleFrames[p] = *r;
      break;
    default: break;
  }
}

}  // namespace nerx
