/*
 * Lets the core's form placement work on a QWidget by converting between pixels and twips. Each
 * free function wraps the widget in a short-lived WidgetPlacement and passes it to the global
 * function of the same name, which works through that interface.
 */
#include "platform/placement_qt.h"


#include "core/globals.h"
#include "core/numeric.h"

namespace nerx::platform {

namespace {

// At 15 twips per pixel, 1500 twips become 100 pixels.
int Pixels(double twips, double perPixel) {
  int32_t v = 0;
  AssignLong(v, twips / perPixel);
  return v;
}

}  // namespace

WidgetPlacement::WidgetPlacement(QWidget* widget, bool sizable) : widget_(widget), sizable_(sizable) {}

// The fallback of 15 also keeps the divisor in Pixels above zero when the global is not positive.
double WidgetPlacement::TwipsX() const { return G_lTwipsPerPixelX > 0 ? G_lTwipsPerPixelX : 15.0; }
double WidgetPlacement::TwipsY() const { return G_lTwipsPerPixelY > 0 ? G_lTwipsPerPixelY : 15.0; }

// Minimised is tested first because a Qt window can carry both flags at once.
int32_t WidgetPlacement::State() const {
  if (widget_->isMinimized()) return nerx::kStateMinimized;
  if (widget_->isMaximized()) return nerx::kStateMaximized;
  return nerx::kStateNormal;
}

bool WidgetPlacement::SetState(int32_t state) {
  // Other flags, such as full screen, are kept. An unknown state returns false before the widget
  // is touched.
  Qt::WindowStates s = widget_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  switch (state) {
    case nerx::kStateNormal: break;
    case nerx::kStateMinimized: s |= Qt::WindowMinimized; break;
    case nerx::kStateMaximized: s |= Qt::WindowMaximized; break;
    default: return false;
  }
  widget_->setWindowState(s);
  return true;
}

double WidgetPlacement::Left() const { return widget_->pos().x() * TwipsX(); }
double WidgetPlacement::Top() const { return widget_->pos().y() * TwipsY(); }
double WidgetPlacement::Width() const { return widget_->width() * TwipsX(); }
double WidgetPlacement::Height() const { return widget_->height() * TwipsY(); }

void WidgetPlacement::Move(double left, double top) {
  widget_->move(Pixels(left, TwipsX()), Pixels(top, TwipsY()));
}

void WidgetPlacement::Move(double left, double top, double width, double height) {
  Move(left, top);
  widget_->resize(Pixels(width, TwipsX()), Pixels(height, TwipsY()));
}

// A widget fixed in one direction only still counts as sizable, since the sizes differ as a whole.
bool IsSizable(const QWidget* widget) { return widget->minimumSize() != widget->maximumSize(); }

void SaveFormPlacement(QWidget* widget, std::string_view section) {
  WidgetPlacement p(widget, IsSizable(widget));
  ::SaveFormPlacement(p, section);
}

void RestoreFormPlacement(QWidget* widget, std::string_view section) {
  WidgetPlacement p(widget, IsSizable(widget));
  ::RestoreFormPlacement(p, section);
}

void CenterForm(QWidget* widget) {
  WidgetPlacement p(widget, IsSizable(widget));
  ::CenterForm(p);
}

}  // namespace nerx::platform
