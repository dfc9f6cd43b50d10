// The property set of the properties window and its transfers: the display
// values (section "DirectX", config/display_settings.h), the colour values
// ("GenColor"), the effect values ("Veltrane"), the two cycled properties
// ("CycleProps", engine/cycle_props.h) and the theme-cycling switch
// (Advanced\Adv_ZivoCycle).
//
// Setting a control runs its handler, so the order of the steps is part of
// the behaviour: each procedure keeps the order of the table below.
#ifndef NERX_CONFIG_PROPERTY_SETS_H
#define NERX_CONFIG_PROPERTY_SETS_H

#include <array>
#include <cstdint>
#include <functional>

#include "config/props_controls.h"

namespace nerx {

enum class PropKind { Text, ListIndex, Check };

struct PropSetting {
  const char* section;
  const char* key;
  const char* control;
  PropKind kind;
  const char* factory;      // nullptr: the factory reset leaves the control alone
  const char* loadDefault;  // the reader's default for a missing value
};

// The GenColor and Veltrane values in the order a save writes them.
extern const std::array<PropSetting, 28> kPropertySet;

struct AdvancedFactoryValue {
  const char* key;
  const char* value;
};
// The advanced values the factory reset writes, in order.
extern const std::array<AdvancedFactoryValue, 20> kAdvancedFactory;

// The row of a key, nullptr when the set has none.
const PropSetting* FindPropSetting(const char* key);

// Factory values into the controls; the advanced values, the render size,
// filter index 0, VeltCycleProps 0 and the cycle values into the store.
void ResetPropsToFactory(PropsControls& form);
// The stored set into the controls.
void LoadPropsFromRegistry(PropsControls& form);
// The controls into the store. False, with nothing written, when the store
// cannot be written (the user has been told).
bool SavePropsToRegistry(PropsControls& form);

// The first-start welcome: marks the first start done, shows the Welcome
// window (showWelcome, may be empty), then puts factory values into the
// controls when no set was ever saved, the stored ones otherwise.
void ShowFirstRunWelcome(PropsControls& form, const std::function<void()>& showWelcome);

// The load-time settings step of the window: the first start runs the
// welcome; a set never saved is reset and saved at once; then the stored set
// is loaded.
void LoadPropsAtStart(PropsControls& form, const std::function<void()>& showWelcome);

}  // namespace nerx

#endif
