// Stands in for user32 EnumDisplayMonitors/GetMonitorInfoA and the toolkit's
// Screen object (twips per pixel, screen size in twips).
//
// What it does: the monitors are QGuiApplication::screens(), their
// rectangles (full geometry, not the work area) relative to the primary
// screen's top-left corner; flags 1 marks the primary screen. Twips per
// pixel = round(1440 / logical DPI), 15 at 96 DPI; the screen size in twips
// is the pixel size times that.
//
// What it cannot do: Xvfb and a single X screen show one QScreen even with
// Xinerama, so multi-monitor layouts are tested with injected lists.
#ifndef NERX_PLATFORM_SCREENS_QT_H
#define NERX_PLATFORM_SCREENS_QT_H

#include "core/system.h"

namespace nerx::platform {

class QtScreenSource : public nerx::ScreenSource {
 public:
  std::vector<std::optional<nerx::MonitorInfo>> Monitors() override;
  nerx::PrimaryScreen Primary() override;
};

// round(1440 / dpi); 15 for a DPI that is not positive.
int TwipsPerPixelForDpi(double dpi);

}  // namespace nerx::platform

#endif
