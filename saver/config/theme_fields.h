// The theme list of the properties window: a built-in theme's record copied
// into the effect, colour and cycling fields.
#ifndef NERX_CONFIG_THEME_FIELDS_H
#define NERX_CONFIG_THEME_FIELDS_H

#include <cstdint>
#include <functional>
#include <string_view>

#include "config/props_controls.h"

namespace nerx {

// Writes a ThemeRecord into the fields as it stands (no clamping); list
// indexes and check values a control cannot take leave it unchanged. The
// colour and cycling fields are applyColorPreset's (record, first colour
// field 20, cycling switch field 30).
void ApplyThemeRecord(PropsControls& form, std::string_view record,
                      const std::function<void(std::string_view record)>& applyColorPreset);

// The theme list's click: items 1..24 apply their theme; "< NONE >" (0) and
// no selection change nothing.
void ThemeListClicked(PropsControls& form, const std::function<void(std::string_view record)>& applyColorPreset);

}  // namespace nerx

#endif
