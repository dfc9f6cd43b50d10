// The properties window as its rules see it, without a widget: controls by
// name ("txtVelt_2", "cboResolution", "chkCycleThemes"), each with its text,
// list index or check value. The window (config/frmProps.h) implements it;
// tests drive the rules through a fake.
//
// Setting a value behaves as the classic controls did: it runs the control's
// change or click handler when the value changes; a value the control
// cannot take (a list index outside the list, a check value other than 0, 1
// or 2) leaves it unchanged.
#ifndef NERX_CONFIG_PROPS_CONTROLS_H
#define NERX_CONFIG_PROPS_CONTROLS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

class PropsControls {
 public:
  virtual ~PropsControls() = default;

  // A text box's text; a list's selected item text ("" when none).
  virtual std::string Text(std::string_view name) const = 0;
  virtual void SetText(std::string_view name, std::string_view text) = 0;

  // -1 when nothing is selected.
  virtual int32_t ListIndex(std::string_view name) const = 0;
  // -1 clears the selection; any other index outside the list changes nothing.
  virtual void SetListIndex(std::string_view name, int32_t index) = 0;
  virtual int32_t ListCount(std::string_view name) const = 0;
  // Runs the list's click handler as a selection of its current item does.
  virtual void ClickList(std::string_view name) = 0;

  virtual int32_t CheckValue(std::string_view name) const = 0;
  virtual void SetCheckValue(std::string_view name, int32_t value) = 0;
};

// "txtVelt" and 2 give "txtVelt_2".
std::string ControlName(std::string_view array, int32_t index);

}  // namespace nerx

#endif
