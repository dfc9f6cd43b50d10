/*
 * Joins a control array's name and an element number with an underscore.
 */
#include "config/props_controls.h"

namespace nerx {

std::string ControlName(std::string_view array, int32_t index) {
  return std::string(array) + "_" + std::to_string(index);
}

}  // namespace nerx
