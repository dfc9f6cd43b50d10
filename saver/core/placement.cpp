/*
 * Stores a window's state and geometry as settings and puts them back. Four numbers in twips
 * become one string of 20 characters, which the restore cuts every five characters. A missing
 * state marks a window never saved, and that window is centred instead.
 */
#include "core/placement.h"


#include "core/globals.h"
#include "core/numeric.h"
#include "core/settings.h"

std::string PlacementField(double twips) {
  int32_t v = 0;
  // Values too big for a Long, infinity included, saturate by sign; NaN fails the comparison and
  // becomes 0.
  if (!AssignLong(v, twips)) v = twips > 0 ? 99999 : 0;
  if (v < 0) v = 0;
  if (v > 99999) v = 99999;
  std::string digits = LongToText(v);
  // The clamp keeps the text to five digits, so the subtraction cannot wrap: 120.4 gives "00120".
  return std::string(5 - digits.size(), '0') + digits;
}

void SaveFormPlacement(nerx::PlacementWindow& window, std::string_view section) {
  const int32_t state = window.State();
  WriteSetting(section, "WindowState", state == nerx::kStateMaximized ? 2 : 0);
  // A minimized window keeps the size stored earlier.
  if (state != nerx::kStateMinimized) {
    WriteSetting(section, "WindowSize",
                 PlacementField(window.Left()) + PlacementField(window.Top()) + PlacementField(window.Width()) +
                     PlacementField(window.Height()));
  }
}

void RestoreFormPlacement(nerx::PlacementWindow& window, std::string_view section) {
  const int32_t state = ReadSettingLong(section, "WindowState", -1);
  if (state == -1) {
    CenterForm(window);
    return;
  }
  window.SetState(state);
  // The text read is a temporary, so the trimmed view has to be copied within this statement.
  const std::string size(TrimBlanks(ReadSettingText(section, "WindowSize", "")));
  if (size.empty() || state != 0) return;
  auto field = [&size](size_t index) {
    size_t at = index * 5;
    // A field past the end of a short string reads as 0.
    return at < size.size() ? Val(std::string_view(size).substr(at, 5)) : 0.0;
  };
  const double left = field(0), top = field(1), width = field(2), height = field(3);
  if (window.Sizable()) {
    window.Move(left, top, width, height);
  } else {
    window.Move(left, top);
  }
}

void CenterForm(nerx::PlacementWindow& window) {
  if (window.State() != nerx::kStateNormal) return;
  window.Move((G_lScreenWidthTwips - window.Width()) * 0.5, (G_lScreenHeightTwips - window.Height()) * 0.5);
}
