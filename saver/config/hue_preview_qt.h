// The colour previews on the screen: the hidden picture the colour-cone disc
// is drawn into (picHueWheel), the image control that shows it (imgHueWheel)
// with the five wedge lines painted over it, and the two drawing procedures
// both the properties window and the advanced window call with their own
// picture and image.
//
// In a .ui file: promote picHueWheel to nerx::HuePicture and imgHueWheel to
// nerx::HueWheelImage (header "config/hue_preview_qt.h"). DrawHueCone also
// takes a plain QWidget as the picture (the image is then kept as its
// property "hueImage") and a QLabel as the image.
#ifndef NERX_CONFIG_HUE_PREVIEW_QT_H
#define NERX_CONFIG_HUE_PREVIEW_QT_H

#include <QColor>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <array>

#include "config/hue_disc.h"

namespace nerx {

// The hidden drawing surface: keeps what was drawn as its persistent image.
class HuePicture : public QWidget {
  Q_OBJECT

 public:
  explicit HuePicture(QWidget* parent = nullptr);
  const QImage& Image() const { return image_; }
  void SetImage(const QImage& image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

// One wedge line (linWedge_0 .. linWedge_4), painted by the image it belongs
// to, in the image's pixels.
class WedgeLineItem : public QObject {
  Q_OBJECT

 public:
  WedgeLineItem(const QString& name, QColor colour, int width, QObject* parent);
  const WedgeLine& Line() const { return line_; }
  bool isVisible() const { return line_.visible; }
  void setVisible(bool visible);
  QColor Colour() const { return colour_; }
  int Width() const { return width_; }
  void SetLine(const WedgeLine& line);

 private:
  WedgeLine line_;
  QColor colour_;
  int width_;
};

// The image control: shows a picture stretched to its size and the wedge
// lines over it (line 0 black width 1, lines 1 and 2 blue width 2, lines 3 and
// 4 red width 3; all hidden at first).
class HueWheelImage : public QWidget {
  Q_OBJECT

 public:
  explicit HueWheelImage(QWidget* parent = nullptr);
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  WedgeLineItem* WedgeLineAt(int index) const;
  WedgeLines Lines() const;
  void SetLines(const WedgeLines& lines);
  // What the control shows, lines included (tests).
  QImage Rendered();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  std::array<WedgeLineItem*, 5> lines_{};
};

// The cone texts (txtColorProps 0..3) of the open properties window; without
// one, the stored colour settings.
std::array<std::string, 4> CurrentConeTexts();

// Paints the cone palette as a disc into pic and shows it in img (either may be
// null). The cone values are those of the properties window's fields
// (CurrentConeTexts), or the texts given.
void DrawHueCone(QWidget* pic, QWidget* img);
void DrawHueCone(QWidget* pic, QWidget* img, const std::array<std::string, 4>& coneTexts);

// Places the wedge lines of img (the properties window's imgHueWheel). The red
// lines show only while the window's "Hue Dynamics" page is active (its page
// button cmdHueProps_1 in bold).
void DrawWedgeLines(QWidget* img, float startAngle, float wedgeMin, float wedgeMax, bool inDegrees, bool showMax);

// The QImage of a disc picture (red-low colours into the image's order).
QImage HueDiscToQImage(const HueDiscImage& disc);

}  // namespace nerx

#endif
