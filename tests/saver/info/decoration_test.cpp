// The gradient and border of the information windows: the step colours, the
// drawing state, and the pixels both leave on an image.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "info/decoration.h"
#include "info/decoration_qt.h"

namespace {

using nerx::GradientStepColor;
using nerx::RGB;

// Tests the gradient and border painters in three ways: the colour of one step as plain
// arithmetic, the calls and drawing state through a recording target, and the finished pixels of a
// QImage. Split and At bring two colour layouts to the same Channels value, so expected colours
// are written once as red, green, blue. The images start black, so an area the painter misses
// shows up.
struct Channels {
  uint32_t r, g, b;
  bool operator==(const Channels&) const = default;
};
// The low byte is red: 0x401020 splits into 32, 16, 64.
Channels Split(uint32_t c) { return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}; }
// QRgb keeps red in the high colour byte, the reverse of what Split takes, so the channels are
// picked by name.
Channels At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {static_cast<uint32_t>(qRed(p)), static_cast<uint32_t>(qGreen(p)), static_cast<uint32_t>(qBlue(p))};
}

class RecordingTarget : public nerx::DrawTarget {
 public:
  float ScaleWidth() const override { return 100; }
  float ScaleHeight() const override { return 50; }
  void FilledBox(float, float, float, float, uint32_t) override { ++boxes; }
  void Circle(float, float, float, uint32_t) override {
    ++circles;
    // PaintGradient puts the state back before it returns, so style and mode must be copied during
    // the call; -1 means no circle came.
    styleWhileDrawing = fillStyle;
    modeWhileDrawing = drawMode;
  }
  int boxes = 0, circles = 0;
  int styleWhileDrawing = -1, modeWhileDrawing = -1;
};

TEST(GradientStepColor, StandardCallAndRounding) {
  struct Case {
    uint32_t from, to;
    int32_t i, n;
    Channels expected;
  } cases[] = {
      {0x401020, 0xB08040, 0, 40, {32, 16, 64}},
      {0x401020, 0xB08040, 1, 40, {33, 18, 66}},
      {0x401020, 0xB08040, 20, 40, {48, 72, 120}},
      {0x401020, 0xB08040, 39, 40, {63, 125, 173}},
      // Red is rounded (127.5 to even 128), green and blue in effect truncated.
      {0, 0xFF, 1, 2, {128, 0, 0}},
      {0, 0xFF00, 1, 2, {0, 127, 0}},
      {0, 0xFF0000, 1, 2, {0, 0, 127}},
      // Brighter to darker interpolates the same way.
      {0xFFFFFF, 0, 1, 4, {191, 191, 191}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split(GradientStepColor(c.from, c.to, c.i, c.n)), c.expected) << c.i << "/" << c.n;
  }
}

TEST(GradientStepColor, ManyStepsStayInRangeAndNeverDecrease) {
  // Above 128 steps the blue product leaves 32 bits.
  EXPECT_EQ(Split(GradientStepColor(0, 0xFF0000, 150, 200)).b, 191u);
  uint32_t last = 0;
  // 0xFF0000 * 150 is 2,506,752,000, above the signed 32-bit limit; a wrapped product would show
  // as blue falling from one step to the next.
  for (int32_t i = 0; i < 200; ++i) {
    const uint32_t blue = Split(GradientStepColor(0, 0xFF0000, i, 200)).b;
    EXPECT_GE(blue, last) << i;
    last = blue;
  }
}

TEST(PaintGradient, NothingToDrawRestoresTheState) {
  // Step counts of 0 or less and the styles 8 and -1 must draw nothing and still leave mode, style
  // and colour as they were set.
  for (auto [steps, style] : {std::pair{0, 7}, std::pair{-3, 0}, std::pair{10, 8}, std::pair{10, -1}}) {
    RecordingTarget t;
    t.drawMode = 4;
    t.fillStyle = 1;
    t.fillColor = 0x123456;
    nerx::PaintGradient(t, 0, 0xFFFFFF, steps, style, 0, 0);
    EXPECT_EQ(t.boxes + t.circles, 0) << steps << " " << style;
    EXPECT_EQ(t.drawMode, 4);
    EXPECT_EQ(t.fillStyle, 1);
    EXPECT_EQ(t.fillColor, 0x123456u);
  }
  RecordingTarget t;
  t.drawMode = 4;
  nerx::PaintGradient(t, 0, 0xFFFFFF, 3, 7, 10, 10);
  EXPECT_EQ(t.circles, 3);
  EXPECT_EQ(t.modeWhileDrawing, nerx::kDrawModeCopyPen);
  EXPECT_EQ(t.styleWhileDrawing, nerx::kFillSolid);
  EXPECT_EQ(t.drawMode, 4);
}

TEST(PaintGradient, AboutWindowSizedImage) {
  QImage image(612, 263, QImage::Format_RGB32);
  image.fill(Qt::black);
  nerx::ImageDrawTarget target(image);
  nerx::PaintGradient(target, 0x401020, 0xB08040, 40, 7, 60, 48);
  // These are the colours of steps 39, 22 and 14 of 40, from the centre outwards. At step 22 green
  // is 16 + 112 * 22 / 40 = 77.6, cut to 77.
  EXPECT_EQ(At(image, 60, 48), (Channels{63, 125, 173}));
  EXPECT_EQ(At(image, 300, 150), (Channels{50, 77, 125}));
  EXPECT_EQ(At(image, 435, 33), (Channels{43, 55, 103}));
  // The first circle reaches the farthest corner: nothing stays black.
  EXPECT_EQ(At(image, 611, 262), (Channels{32, 16, 64}));
}

TEST(PaintGradient, BandsTileTheArea) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  nerx::ImageDrawTarget target(image);
  nerx::PaintGradient(target, RGB(0, 0, 0), RGB(200, 0, 0), 4, 1, 0, 0);
  // Step i has red 200 * i / 4, so the last of the four bands shows 150 and the end colour 200
  // does not appear.
  EXPECT_EQ(At(image, 0, 10).r, 0u);
  EXPECT_EQ(At(image, 15, 10).r, 50u);
  EXPECT_EQ(At(image, 39, 19).r, 150u);
}

TEST(PaintDialogBorder, SidesMeetMitred) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  nerx::ImageDrawTarget target(image);
  target.drawWidth = 3;
  nerx::PaintDialogBorder(target);
  const Channels left{144, 160, 255}, top{255, 60, 160}, right{80, 160, 255}, bottom{96, 192, 192};
  struct Case {
    int x, y;
    Channels expected;
  } cases[] = {{0, 0, top}, {19, 0, right}, {19, 19, bottom}, {0, 19, bottom},
               {3, 4, left}, {15, 4, right}, {5, 5, {0, 0, 0}}, {10, 2, top}};
  for (const Case& c : cases) EXPECT_EQ(At(image, c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(target.drawMode, nerx::kDrawModeCopyPen);
  // Unlike PaintGradient, the border does not restore what it found: the width of 3 ends as 1.
  EXPECT_EQ(target.drawWidth, 1);
}

}  // namespace
