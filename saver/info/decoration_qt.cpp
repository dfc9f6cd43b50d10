/*
 * Dialogs here paint their decoration into a QImage kept between paint events, so an expose only
 * copies pixels. PaintDecoration sizes that image and passes it, wrapped as a draw target, to
 * PaintDialogDecoration; until then paintEvent shows plain black. The frameless base class sends
 * close requests and Alt+F4 to the Dismiss hook that derived windows implement.
 */
#include "info/decoration_qt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nerx {

namespace {

// Clamped before the cast, because converting a float outside int's range is undefined. In the
// default rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
int Pixel(float v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1.0e6f, 1.0e6f))); }

}  // namespace

QColor PackedColor(uint32_t colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

void ImageDrawTarget::FilledBox(float x1, float y1, float x2, float y2, uint32_t colour) {
  if (image_.isNull()) return;
  const int left = std::min(Pixel(x1), Pixel(x2));
  const int right = std::max(Pixel(x1), Pixel(x2));
  const int top = std::min(Pixel(y1), Pixel(y2));
  const int bottom = std::max(Pixel(y1), Pixel(y2));
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Both corner pixels belong to the box, hence the + 1: corners 10 and 14 fill 5 pixels.
  p.fillRect(QRect(left, top, right - left + 1, bottom - top + 1), PackedColor(colour));
}

void ImageDrawTarget::Circle(float x, float y, float radius, uint32_t colour) {
  // Written as a negated comparison so that a NaN radius is rejected too.
  if (image_.isNull() || !(radius >= 0.0f)) return;
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(PackedColor(colour), 0));
  if (fillStyle == kFillSolid) {
    p.setBrush(PackedColor(fillColor));
  } else {
    p.setBrush(Qt::NoBrush);
  }
  p.drawEllipse(QPointF(x, y), static_cast<qreal>(radius), static_cast<qreal>(radius));
}

FramelessDialog::FramelessDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {}

void FramelessDialog::closeEvent(QCloseEvent* event) {
  Dismiss();
  event->accept();
}

void FramelessDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
    Dismiss();
    return;
  }
  QDialog::keyPressEvent(event);
}

DecoratedDialog::DecoratedDialog(QWidget* parent) : FramelessDialog(parent) {
  // Qt then skips erasing the background, so paintEvent must cover the whole exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DecoratedDialog::PaintDecoration() {
  if (surface_.size() != size()) {
    surface_ = QImage(size(), QImage::Format_RGB32);
    surface_.fill(Qt::black);
  }
  ImageDrawTarget target(surface_);
  PaintDialogDecoration(target);
  ++decorationCount_;
  update();
}

void DecoratedDialog::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (surface_.isNull()) {
    p.fillRect(event->rect(), Qt::black);
    return;
  }
  p.drawImage(event->rect(), surface_, event->rect());
}

}  // namespace nerx
