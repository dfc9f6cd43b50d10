/*
 * Computes the colours of a stepped gradient and paints it, then a bevelled frame, through the
 * DrawTarget interface. PaintDialogDecoration joins the two; PaintGradient asks GradientStepColor
 * for one colour per step and lays the shapes down from the largest to the smallest where they
 * overlap. Later shapes cover earlier ones, so the drawing order decides what stays visible.
 */
#include "info/decoration.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace nerx {

namespace {

// One channel at its place in the packed value. The product is formed in 64
// bits: a blue difference of 255 * 65536 times a step above 128 leaves the
// 32-bit range.
int64_t StepChannel(int64_t from, int64_t to, int32_t i, int32_t n) {
  const double v = static_cast<double>(from) + static_cast<double>((to - from) * int64_t{i}) / static_cast<double>(n);
  return static_cast<int64_t>(std::nearbyint(v));  // the default rounding: halves to even
}

}  // namespace

uint32_t GradientStepColor(uint32_t start, uint32_t end, int32_t i, int32_t n) {
  // Without this the division by zero steps would give a value that cannot be converted to an
  // integer.
  if (n == 0) return start;
  const int64_t r = StepChannel(start & 0xFF, end & 0xFF, i, n) & 0xFF;
  // The mask cuts off the fraction that green carries in its lower byte. Halfway from 0 to 255 the
  // packed value is 32640, or 0x7F80, which leaves 127, while red at 127.5 rounds to 128.
  const int64_t g = (StepChannel(start & 0xFF00, end & 0xFF00, i, n) & 0xFF00) / 256;
  const int64_t b = (StepChannel(start & 0xFF0000, end & 0xFF0000, i, n) & 0xFF0000) / 65536;
  return RGB(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b));
}

void PaintGradient(DrawTarget& target, uint32_t startColor, uint32_t endColor, int32_t steps, int32_t style,
                   int32_t centreX, int32_t centreY) {
  const float L = target.ScaleLeft();
  const float T = target.ScaleTop();
  const float W = target.ScaleWidth();
  const float H = target.ScaleHeight();

  // The radius reaches the corner farthest from the centre, so the first circle covers the whole
  // area. For 200 by 100 around (60, 48) that is the bottom-right corner, about 149.4 away.
  double radius = 0.0;
  if (style == 7) {
    const double corners[4][2] = {{L, T}, {L + W, T}, {L + W, T + H}, {L, T + H}};
    for (const auto& c : corners) {
      radius = std::max(radius, std::hypot(c[0] - centreX, c[1] - centreY));
    }
  }

  const int32_t savedMode = target.drawMode;
  const int32_t savedStyle = target.fillStyle;
  const uint32_t savedFill = target.fillColor;
  target.drawMode = kDrawModeCopyPen;
  target.fillStyle = kFillSolid;

  const double n = steps;
  // The last step is steps - 1, so the end colour itself is not reached: red from 0 to 200 in 4
  // steps gives 0, 50, 100 and 150.
  for (int32_t i = 0; i < steps; ++i) {
    const uint32_t colour = GradientStepColor(startColor, endColor, i, steps);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    switch (style) {
      case 0:
        // A band ends exactly where the next begins, so no gap opens: with height 100 and 40
        // steps, band 3 runs from 7.5 to 10.
        x1 = L, y1 = static_cast<float>(T + H * i / n);
        x2 = L + W, y2 = static_cast<float>(T + H * (i + 1) / n);
        break;
      case 1:
        x1 = static_cast<float>(L + W * i / n), y1 = T;
        x2 = static_cast<float>(L + W * (i + 1) / n), y2 = T + H;
        break;
      case 2:
        // Each side moves in by half a step: at width 200, step 20 of 40 spans 50 to 150.
        x1 = static_cast<float>(L + W * i / (2 * n)), y1 = static_cast<float>(T + H * i / (2 * n));
        x2 = static_cast<float>(L + W * (n - i / 2.0) / n), y2 = static_cast<float>(T + H * (n - i / 2.0) / n);
        break;
      case 3:
        x1 = static_cast<float>(L + W * i / n), y1 = static_cast<float>(T + H * i / n);
        x2 = L + W, y2 = T + H;
        break;
      case 4:
        // Styles 4 to 6 may name the right or lower corner first, which FilledBox allows.
        x1 = static_cast<float>(L + W * (n - i) / n), y1 = static_cast<float>(T + H * i / n);
        x2 = L, y2 = T + H;
        break;
      case 5:
        x1 = static_cast<float>(L + W * (n - i) / n), y1 = static_cast<float>(T + H * (n - i) / n);
        x2 = L, y2 = T;
        break;
      case 6:
        x1 = static_cast<float>(L + W * i / n), y1 = static_cast<float>(T + H * (n - i) / n);
        x2 = L + W, y2 = T;
        break;
      case 7:
        // The colour argument of Circle sets only the outline; the inside comes from fillColor,
        // which must change with every step.
        target.fillColor = colour;
        target.Circle(static_cast<float>(centreX), static_cast<float>(centreY),
                      static_cast<float>(radius * (n - i) / n), colour);
        continue;
      default:
        continue;
    }
    target.FilledBox(x1, y1, x2, y2, colour);
  }

  target.drawMode = savedMode;
  target.fillStyle = savedStyle;
  target.fillColor = savedFill;
}

void PaintDialogBorder(DrawTarget& target) {
  // A size that does not fit a 32-bit integer counts as 0.
  const int32_t W = RoundToLong(target.ScaleWidth()).value_or(0);
  const int32_t H = RoundToLong(target.ScaleHeight()).value_or(0);
  target.drawMode = kDrawModeCopyPen;
  target.drawWidth = 1;
  auto box = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour) {
    target.FilledBox(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                     colour);
  };
  // Each pass moves the four sides one pixel inwards and shortens them by one at both ends, which
  // forms the mitre. On the left, pass 0 covers columns -3 to 0 and pass 4 columns 1 to 4, so five
  // stay visible. Sides share their corner pixel, and the one drawn later keeps it.
  for (int64_t i = 0; i <= 4; ++i) {
    box(i - 3, H - i - 1, i, i, RGB(144, 160, 255));             // left
    box(i, i - 3, W - i - 1, i, RGB(255, 60, 160));              // top
    box(W - i - 1, i, W - i + 2, H - i - 1, RGB(80, 160, 255));  // right
    box(W - i - 1, H - i - 1, i, H - i + 2, RGB(96, 192, 192));  // bottom
  }
}

void PaintDialogDecoration(DrawTarget& target) {
  // The gradient must come first, as its largest circle would cover the frame. Red is the lowest
  // byte, so 0x401020 is red 32, green 16, blue 64.
  PaintGradient(target, 0x401020, 0xB08040, 40, 7, 60, 48);
  PaintDialogBorder(target);
}

}  // namespace nerx
