// The unsaved values of the properties window that the engine reads: the
// properties preview and a single-file recording run from them, the colour
// filter takes its mask from them, and a filter choice writes its table mask
// back into them. The properties window copies its controls in (and the
// filter mask fields back out); the engine never sees a widget.
//
// Texts are the controls' texts as typed; list indexes are -1 when nothing is
// selected; check boxes hold their value (0, 1 or 2).
#ifndef NERX_ENGINE_PROPS_FORM_H
#define NERX_ENGINE_PROPS_FORM_H

#include <array>
#include <cstdint>
#include <string>

namespace nerx {

struct PropsFormValues {
  std::array<std::string, 22> txtVelt;        // effect fields; element 6 is unused
  std::string txtBlendMult;                   // trail blending multiplier
  std::array<std::string, 15> txtColorProps;  // elements 0..3 and 10..14 are used
  std::array<std::string, 3> txtFilterRGB;    // filter mask red, green, blue
  std::array<std::string, 2> txtDesktopBlend; // desktop blend percent, frames
  int32_t cboVeltColor = -1;
  int32_t cboVeltBright = -1;
  int32_t cboEmitPattern = -1;
  int32_t cboFilterEffect = -1;
  int32_t chkBrightCycle = 0;
  int32_t chkVeltStereo = 0;
  int32_t chkCycleProps = 0;
};

// The open properties window's values, or nullptr when it is not open. The
// properties window sets this while it exists.
extern PropsFormValues* G_pPropsForm;

}  // namespace nerx

#endif
