// The display values of section "DirectX" in the properties window: render
// size (cboResolution, items "width * height" of G_aResolutions), colour
// filter (cboFilterEffect), its mask (txtFilterRGB_0..2) and the desktop
// blend (txtDesktopBlend_0..1), moved between the store, the current
// template file, their factory values and the controls.
#ifndef NERX_CONFIG_DISPLAY_SETTINGS_H
#define NERX_CONFIG_DISPLAY_SETTINGS_H

#include <cstdint>
#include <string>

#include "config/props_controls.h"
#include "engine/resolution_list.h"

namespace nerx {

constexpr int32_t kDisplayFromRegistry = 0;
constexpr int32_t kDisplayFromTemplate = 1;
constexpr int32_t kDisplayFactory = 2;
constexpr int32_t kDisplayToRegistry = 3;
constexpr int32_t kDisplayToTemplate = 4;

// Any other operation does nothing.
void TransferDisplaySettings(PropsControls& form, int32_t operation);

// The list text of a render size: "1024 * 768".
std::string ResolutionItemText(const Resolution& r);

}  // namespace nerx

#endif
