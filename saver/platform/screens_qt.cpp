/*
 * Reports the monitors in pixels and the primary screen's size in twips, reading Qt's screens
 * afresh on each call. Without a primary screen the list is empty and Primary() returns a
 * default-constructed value.
 */
#include "platform/screens_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace nerx::platform {

int TwipsPerPixelForDpi(double dpi) {
  // Negated so that NaN takes the fallback too.
  if (!(dpi > 0.0)) return 15;
  double t = std::nearbyint(1440.0 / dpi);
  // 144 DPI gives 10. Above 2880 DPI the quotient rounds to 0 and is raised to 1, so the result
  // can be a divisor.
  return t < 1.0 ? 1 : (t > 1440.0 ? 1440 : static_cast<int>(t));
}

std::vector<std::optional<nerx::MonitorInfo>> QtScreenSource::Monitors() {
  std::vector<std::optional<nerx::MonitorInfo>> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return out;
  const QPoint origin = primary->geometry().topLeft();
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    nerx::MonitorInfo m;
    // With the primary at x = 1920, a screen at 0 gets left = -1920. Right and bottom lie one past
    // the last pixel, unlike QRect::right().
    m.left = g.x() - origin.x();
    m.top = g.y() - origin.y();
    m.right = m.left + g.width();
    m.bottom = m.top + g.height();
    m.flags = screen == primary ? 1u : 0u;
    out.push_back(m);
  }
  return out;
}

nerx::PrimaryScreen QtScreenSource::Primary() {
  nerx::PrimaryScreen p;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return p;
  p.twipsPerPixelX = TwipsPerPixelForDpi(primary->logicalDotsPerInchX());
  p.twipsPerPixelY = TwipsPerPixelForDpi(primary->logicalDotsPerInchY());
  p.widthTwips = primary->geometry().width() * p.twipsPerPixelX;
  p.heightTwips = primary->geometry().height() * p.twipsPerPixelY;
  return p;
}

}  // namespace nerx::platform
