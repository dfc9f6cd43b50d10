// Saving, restoring and centring a window's placement.
//
// Each configuration and information window restores its placement when it
// loads and saves it when it unloads, under a section of its own
// ("General\Main", "General\Advanced", ...): WindowState ("2" maximised, else
// "0") and WindowSize (Left, Top, Width, Height in twips, five digits each).
// Fields are clamped to 0..99999 when written, so a wide value cannot shift
// the fields after it.
//
// The window side is the small interface below; saver/platform/placement_qt.h
// adapts a QWidget.
#ifndef NERX_CORE_PLACEMENT_H
#define NERX_CORE_PLACEMENT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

// Window states as the settings store them.
enum WindowStateValue : int32_t { kStateNormal = 0, kStateMinimized = 1, kStateMaximized = 2 };

class PlacementWindow {
 public:
  virtual ~PlacementWindow() = default;
  virtual int32_t State() const = 0;          // kStateNormal, kStateMinimized or kStateMaximized
  virtual bool SetState(int32_t state) = 0;   // false for a state that does not exist
  // Geometry in twips, of the window's frame.
  virtual double Left() const = 0;
  virtual double Top() const = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  virtual bool Sizable() const = 0;           // border style 2
  virtual void Move(double left, double top) = 0;
  virtual void Move(double left, double top, double width, double height) = 0;
};

}  // namespace nerx

// Five-digit field of WindowSize: rounded, clamped to 0..99999.
std::string PlacementField(double twips);

void SaveFormPlacement(nerx::PlacementWindow& window, std::string_view section);
void RestoreFormPlacement(nerx::PlacementWindow& window, std::string_view section);
// Centres a window in normal state on the primary screen.
void CenterForm(nerx::PlacementWindow& window);

#endif
