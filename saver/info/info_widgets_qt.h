// Small pieces the information windows share: the shadowed label pairs and
// the fractional point sizes of the windows' fonts.
#ifndef NERX_INFO_INFO_WIDGETS_QT_H
#define NERX_INFO_INFO_WIDGETS_QT_H

#include <QColor>
#include <QLabel>
#include <QString>
#include <string_view>

namespace nerx {

// Text as a label shows it: CR LF line ends become line feeds.
QString LabelText(std::string_view text);

// A front label and its shadow: both get the text and their colours; the
// front is brought to the top and the shadow placed at the front's position
// plus the offset.
void SetLabelPair(QLabel* front, QLabel* shadow, const QString& text, const QColor& frontColour,
                  const QColor& shadowColour, int dx, int dy);
void SetLabelColour(QLabel* label, const QColor& colour);

// Point sizes such as 8.25 and 9.75, which a .ui file cannot hold.
void SetPointSize(QWidget* widget, qreal points);

}  // namespace nerx

#endif
