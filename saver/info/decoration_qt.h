// The information windows' persistent drawing surface (the toolkit's
// AutoRedraw): a QImage the size of the client area that the decoration is
// painted into once and that paintEvent shows under the labels.
#ifndef NERX_INFO_DECORATION_QT_H
#define NERX_INFO_DECORATION_QT_H

#include <QDialog>
#include <QImage>

#include "info/decoration.h"

namespace nerx {

// DrawTarget over a QImage: QPainter without antialiasing, pixel units from
// the image's top-left corner.
class ImageDrawTarget : public DrawTarget {
 public:
  explicit ImageDrawTarget(QImage& image) : image_(image) {}
  float ScaleWidth() const override { return static_cast<float>(image_.width()); }
  float ScaleHeight() const override { return static_cast<float>(image_.height()); }
  void FilledBox(float x1, float y1, float x2, float y2, uint32_t colour) override;
  void Circle(float x, float y, float radius, uint32_t colour) override;

 private:
  QImage& image_;
};

// The packed colour (red in the low byte) as a QColor.
QColor PackedColor(uint32_t colour);

// A frameless information window. Esc (reject), a close request (what a
// window manager sends) and Alt+F4, which arrives as a plain key where no
// window manager takes it, all do what the window's own button does.
class FramelessDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FramelessDialog(QWidget* parent = nullptr);
  void reject() override { Dismiss(); }

 protected:
  // The window's close button (cmdDismiss_Click).
  virtual void Dismiss() = 0;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A frameless dialog with a persistent surface under its children.
class DecoratedDialog : public FramelessDialog {
  Q_OBJECT

 public:
  explicit DecoratedDialog(QWidget* parent = nullptr);
  // Makes the surface the client area's size (black) and paints the
  // decoration into it.
  void PaintDecoration();
  const QImage& Surface() const { return surface_; }
  // How often the decoration was painted (tests).
  int decorationCount() const { return decorationCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage surface_;
  int decorationCount_ = 0;
};

}  // namespace nerx

#endif
