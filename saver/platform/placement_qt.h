// Stands in for the toolkit's form properties (Left, Top, Width, Height in
// twips, WindowState, BorderStyle) that window placement reads and sets.
//
// What it does: adapts a top-level QWidget to the placement interface,
// converting pixels to twips with the screen's twips per pixel. The saved
// position is that of the frame, the size that of the client area, so a
// round trip gives the same window.
//
// What it cannot do: without a window manager (Xvfb) a window has no frame
// and no maximised geometry of its own; a window manager may ignore a
// position it does not allow.
#ifndef NERX_PLATFORM_PLACEMENT_QT_H
#define NERX_PLATFORM_PLACEMENT_QT_H

#include <QWidget>
#include <string_view>

#include "core/placement.h"

namespace nerx::platform {

class WidgetPlacement : public nerx::PlacementWindow {
 public:
  // sizable: the window's border lets the user resize it (a fixed-size
  // window keeps its designed size when restored).
  WidgetPlacement(QWidget* widget, bool sizable);

  int32_t State() const override;
  bool SetState(int32_t state) override;
  double Left() const override;
  double Top() const override;
  double Width() const override;
  double Height() const override;
  bool Sizable() const override { return sizable_; }
  void Move(double left, double top) override;
  void Move(double left, double top, double width, double height) override;

 private:
  double TwipsX() const;
  double TwipsY() const;
  QWidget* widget_;
  bool sizable_;
};

// A widget is sizable unless its minimum and maximum sizes are equal.
bool IsSizable(const QWidget* widget);

void SaveFormPlacement(QWidget* widget, std::string_view section);
void RestoreFormPlacement(QWidget* widget, std::string_view section);
void CenterForm(QWidget* widget);

}  // namespace nerx::platform

#endif
