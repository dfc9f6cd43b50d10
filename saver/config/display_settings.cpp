/*
 * Moves eight display values between a source (store, template file or factory values), the
 * controls and a target. Loads fill one integer array and hand it to ShowWorkingValues at the end;
 * saves take the controls' texts from ControlTexts, write them unconverted and return early.
 * Position i means the same value in the key list, the defaults, the working array and the control
 * texts, so their orders have to change together.
 */
#include "config/display_settings.h"

#include <array>

#include "core/globals.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/template_file.h"

namespace nerx {

namespace {

// The eight values in the order every transfer moves them.
constexpr std::array<const char*, 8> kKeys = {"DX_WinWidth",       "DX_WinHeight",    "DX_FilterIndex",
                                              "DX_FilterMaskR",    "DX_FilterMaskG",  "DX_FilterMaskB",
                                              "DX_DesktopPercent", "DX_DesktopFrames"};
// Entry i pairs with key i + 3, which is where the loops over these controls start in the value
// arrays.
constexpr std::array<const char*, 5> kFieldControls = {"txtFilterRGB_0", "txtFilterRGB_1", "txtFilterRGB_2",
                                                       "txtDesktopBlend_0", "txtDesktopBlend_1"};

std::array<int32_t, 8> Defaults() { return {G_lScreenWidthPx, G_lScreenHeightPx, 0, 0, 0, 0, 0, 0}; }

// The controls' values as texts, in key order. The render size is split at
// the first "*"; without one (no item selected) the width is missing and the
// height is the whole text.
std::array<std::optional<std::string>, 8> ControlTexts(PropsControls& form) {
  // Entries start empty, and a save skips an empty one, so a missing width leaves the stored width
  // as it was.
  std::array<std::optional<std::string>, 8> v;
  const std::string size = form.Text("cboResolution");
  const size_t star = size.find('*');
  if (star != std::string::npos) {
    v[0] = std::string(TrimBlanks(std::string_view(size).substr(0, star)));
    v[1] = std::string(TrimBlanks(std::string_view(size).substr(star + 1)));
  } else {
    v[1] = std::string(TrimBlanks(size));
  }
  v[2] = LongToText(form.ListIndex("cboFilterEffect"));
  for (size_t i = 0; i < kFieldControls.size(); ++i) v[3 + i] = form.Text(kFieldControls[i]);
  return v;
}

void SelectResolution(PropsControls& form, int32_t width, int32_t height) {
  const int32_t count = form.ListCount("cboResolution");
  // The list position doubles as the index into G_aResolutions, so both lengths bound the loop.
  // Without a match the selection stays as it is.
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(G_aResolutions.size()); ++i) {
    if (G_aResolutions[i] == Resolution{width, height}) {
      form.SetListIndex("cboResolution", i);
      break;
    }
  }
}

void ShowWorkingValues(PropsControls& form, const std::array<int32_t, 8>& v) {
  SelectResolution(form, v[0], v[1]);
  // The filter's click shows its own mask; the working masks replace it.
  form.SetListIndex("cboFilterEffect", v[2]);
  for (size_t i = 0; i < kFieldControls.size(); ++i) form.SetText(kFieldControls[i], LongToText(v[3 + i]));
  // Applies only when no size is selected by now; an earlier selection survives a stored size that
  // is not in the list.
  if (form.ListIndex("cboResolution") < 0) SelectResolution(form, G_lScreenWidthPx, G_lScreenHeightPx);
}

}  // namespace

std::string ResolutionItemText(const Resolution& r) { return LongToText(r.Width) + " * " + LongToText(r.Height); }

void TransferDisplaySettings(PropsControls& form, int32_t operation) {
  std::array<int32_t, 8> working{};
  switch (operation) {
    case kDisplayFromRegistry: {
      const auto d = Defaults();
      for (size_t i = 0; i < kKeys.size(); ++i) working[i] = ReadSettingLong("DirectX", kKeys[i], d[i]);
      break;
    }
    case kDisplayFromTemplate: {
      const auto d = Defaults();
      for (size_t i = 0; i < kKeys.size(); ++i) {
        const std::string text = ReadTemplateValue("DirectX", kKeys[i], d[i]);
        // A number beyond the 32-bit range is a failed conversion: the value
        // stays 0.
        working[i] = RoundToLong(Val(text)).value_or(0);
      }
      break;
    }
    // Besides filling the controls, this case writes to the store, but just the size and the
    // filter index.
    case kDisplayFactory:
      WriteSetting("DirectX", "DX_WinWidth", G_lScreenWidthPx);
      WriteSetting("DirectX", "DX_WinHeight", G_lScreenHeightPx);
      WriteSetting("DirectX", "DX_FilterIndex", 0);
      working = {G_lScreenWidthPx, G_lScreenHeightPx, 0, 0, 0, 0, 0, 0};
      break;
    case kDisplayToRegistry:
    case kDisplayToTemplate: {
      const auto texts = ControlTexts(form);
      for (size_t i = 0; i < kKeys.size(); ++i) {
        if (!texts[i]) continue;
        if (operation == kDisplayToRegistry) {
          WriteSetting("DirectX", kKeys[i], *texts[i]);
        } else {
          WriteTemplateValue("DirectX", kKeys[i], *texts[i]);
        }
      }
      // Leaves before ShowWorkingValues, as the working array still holds zeros that would
      // overwrite the controls.
      return;
    }
    default:
      return;
  }
  ShowWorkingValues(form, working);
}

}  // namespace nerx
