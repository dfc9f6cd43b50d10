/*
 * Helpers for labels and fonts that skip null widgets, so a caller can pass on a label its form
 * lacks.
 */
#include "info/info_widgets_qt.h"

#include <QPalette>

namespace nerx {

QString LabelText(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

void SetLabelColour(QLabel* label, const QColor& colour) {
  if (!label) return;
  // Changing a copy of the palette keeps the label's other colours.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

void SetLabelPair(QLabel* front, QLabel* shadow, const QString& text, const QColor& frontColour,
                  const QColor& shadowColour, int dx, int dy) {
  if (!front || !shadow) return;
  front->setText(text);
  shadow->setText(text);
  SetLabelColour(front, frontColour);
  SetLabelColour(shadow, shadowColour);
  front->raise();
  // The shadow follows the front label's present position, so a front label moved later needs
  // another call. A front at (10, 20) with offset 2, 1 puts the shadow at (12, 21).
  shadow->move(front->x() + dx, front->y() + dy);
}

void SetPointSize(QWidget* widget, qreal points) {
  if (!widget) return;
  QFont f = widget->font();
  f.setPointSizeF(points);
  widget->setFont(f);
}

}  // namespace nerx
