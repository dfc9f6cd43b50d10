/*
 * Holds the filter table and turns a filter index into the current mode and mask.
 * SelectColorFilter first takes both from the table row; the source then decides whether the mask
 * is shown in the window, replaced by the window's fields, or replaced from the store. The mode
 * comes from the table in every case.
 */
#include "engine/filters.h"

#include "core/helpers.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "engine/props_form.h"

namespace nerx {

namespace {
// Channels must already be 0..255, or they spill into their neighbour: a green of 300 would add 1
// to red and leave green at 44.
constexpr int32_t Mask(int32_t r, int32_t g, int32_t b) { return r * 65536 + g * 256 + b; }

// A mask channel typed into the window: Val, rounded half to even, 0..255.
int32_t ChannelFromText(const std::string& text) {
  // Limited before rounding, so that a huge number becomes 255 and does not fall back to 0.
  double v = Val(text);
  if (v < 0.0) v = 0.0;
  if (v > 255.0) v = 255.0;
  return RoundToLong(v).value_or(0);
}
}  // namespace

// A row's position is its filter index, so reordering changes what an index selects. AND with 224
// keeps a channel's top three bits (200 becomes 192); XOR with 255 inverts it (200 becomes 55).
const ColorFilter kColorFilters[kColorFilterCount] = {
    {"Normal (Default)", kFilterNone, Mask(0, 0, 0)},
    {"Fire Red", kFilterAnd, Mask(255, 0, 0)},
    {"Alien Green", kFilterAnd, Mask(0, 255, 0)},
    {"Pure Blue", kFilterAnd, Mask(0, 0, 255)},
    {"Red & Green", kFilterAnd, Mask(255, 255, 0)},
    {"Green & Blue", kFilterAnd, Mask(0, 255, 255)},
    {"Contours / Few Shades", kFilterAnd, Mask(224, 224, 224)},
    {"Contours / Many Shades", kFilterAnd, Mask(240, 240, 240)},
    {"Film Negative", kFilterXor, Mask(255, 255, 255)},
    {"Reverse All Red", kFilterXor, Mask(255, 0, 0)},
    {"Reverse All Blue", kFilterXor, Mask(0, 0, 255)},
    {"Reverse Dark Blue", kFilterXor, Mask(0, 0, 31)},
    {"Reverse Light Blue", kFilterXor, Mask(15, 15, 15)},
    {"Reverse Bright Colors", kFilterXor, Mask(240, 240, 240)},
    {"High Contrast Shells", kFilterXor, Mask(31, 15, 7)},
    {"Green Sea Paint", kFilterXor, Mask(15, 63, 3)},
};

int32_t G_lFilterMode = kFilterNone;
int32_t G_lFilterMask = 0;
int32_t G_lDesktopPercent = 0;
int32_t G_lDesktopFrames = 0;

std::string SelectColorFilter(int32_t index, int16_t source, PropsFormValues* form) {
  const ColorFilter& row = (index >= 0 && index < kColorFilterCount) ? kColorFilters[index] : kColorFilters[0];
  G_lFilterMode = row.mode;
  G_lFilterMask = row.mask;

  switch (source) {
    case kFilterSourceShow:
      if (form) {
        // Unpacks what Mask packed: Alien Green shows as 0, 255, 0.
        form->txtFilterRGB[0] = LongToText((row.mask & 0xFF0000) / 65536);
        form->txtFilterRGB[1] = LongToText((row.mask & 0xFF00) / 256);
        form->txtFilterRGB[2] = LongToText(row.mask & 0xFF);
      }
      break;
    case kFilterSourceWindow:
      if (form) {
        G_lFilterMask = Mask(ChannelFromText(form->txtFilterRGB[0]), ChannelFromText(form->txtFilterRGB[1]),
                             ChannelFromText(form->txtFilterRGB[2]));
      }
      break;
    case kFilterSourceRegistry: {
      // The stored mask replaces the table's for any index, so here the index decides only the
      // mode and the name.
      const int32_t r = ClampLong(ReadSettingLong("DirectX", "DX_FilterMaskR", 0), 0, 255);
      const int32_t g = ClampLong(ReadSettingLong("DirectX", "DX_FilterMaskG", 0), 0, 255);
      const int32_t b = ClampLong(ReadSettingLong("DirectX", "DX_FilterMaskB", 0), 0, 255);
      G_lFilterMask = Mask(r, g, b);
      // Stored by hand or by a template, these reach the compositor's fade
      // arithmetic: keep them in the ranges the window allows.
      G_lDesktopPercent = ClampLong(ReadSettingLong("DirectX", "DX_DesktopPercent", 0), 0, 99);
      G_lDesktopFrames = ClampLong(ReadSettingLong("DirectX", "DX_DesktopFrames", 0), 0, 999);
      break;
    }
    default:
      break;
  }
  return row.name;
}

}  // namespace nerx
