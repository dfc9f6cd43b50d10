// The colour, display, filter, preview and cycling-editor side of the
// properties window. Until those fields are built their procedures do
// nothing; connectColorHandlers is where their signals are wired.
#include <QLineEdit>

#include "config/frmProps.h"

namespace nerx {

void frmProps::connectColorHandlers() {}

void frmProps::ApplyColorPreset(std::string_view, int32_t, int32_t) {}
void frmProps::RefreshColorWheel() {}
void frmProps::DrawHueCone() {}
void frmProps::cboFilterEffect_Click() {}
void frmProps::EnablePropControls() {}
void frmProps::ShowCycleProp() {}
void frmProps::StoreCycleEdit(QLineEdit*, int32_t) {}
void frmProps::EnableCycleControls(bool) {}
void frmProps::TogglePropsPreview(bool) {}
void frmProps::cmdDispPreview_Click() {}
void frmProps::cmdCaptureImage_Click(int32_t) {}
void frmProps::txtColorProps_Change(int32_t) {}
void frmProps::txtColorProps_LostFocus(int32_t) {}
void frmProps::spnHue_Change(int32_t) {}
void frmProps::txtFilterRGB_LostFocus(int32_t) {}
void frmProps::txtDesktopBlend_LostFocus(int32_t) {}
void frmProps::txtBlendMult_LostFocus() {}

}  // namespace nerx
