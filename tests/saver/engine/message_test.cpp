/*
 * Follows the countdown message from its text to the points drawn on the canvas.
 * ComposeMessageText builds the text for a tick count, UpdateMessageOverlay asks for a new bitmap
 * when that text changes, and RasterizeMessage turns the lit pixels into G_aMessageX and
 * G_aMessageY, with their number in G_lMessagePoints. A fake rasterizer stands in for real fonts,
 * so point counts follow from the block size and every request can be inspected.
 */
#include "engine/message.h"

#include <gtest/gtest.h>

#include "engine/colors.h"
#include "run_fixture.h"

namespace {

// Draws a block of width * height lit pixels (or an empty bitmap for an
// empty text) and records what it was asked to draw.
class BlockRasterizer : public nerx::MessageRasterizer {
 public:
  bool Render(std::string_view text, std::string_view font, int32_t size, int32_t colour,
              nerx::MessageBitmap& out) override {
    texts.emplace_back(text);
    fonts.emplace_back(font);
    sizes.push_back(size);
    colours.push_back(colour);
    out.width = text.empty() ? 0 : width;
    out.height = text.empty() ? 0 : height;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0x00FFFFFF);
    // The write is unchecked: each dark point must lie inside the block, and the text must not be
    // empty, as the buffer then has no pixels.
    for (auto [x, y] : dark) out.pixels[static_cast<size_t>(y) * width + x] = 0;
    return true;
  }
  int32_t width = 20, height = 10;
  std::vector<std::pair<int, int>> dark;
  std::vector<std::string> texts, fonts;
  std::vector<int32_t> sizes, colours;
};

class MessageTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    nerx::InstallMessageRasterizer(&raster);
    G_lRunMode = 1;
    nerx::G_lCanvasWidth = 640;
    nerx::G_tMessage.sText = "Back soon";
  }
  BlockRasterizer raster;
};

// The number shown is the configured minutes less the full minutes gone. With 3 minutes, 179
// seconds contain 2 full ones, so "1 minute" stays until second 180 brings the zero text. Where no
// placeholder is found, the time is added after the text and a space.
TEST_F(MessageTest, CountdownTextsOverTime) {
  struct Case {
    int32_t minutes;
    std::string text, timeText, zeroText;
    std::vector<std::pair<uint32_t, std::string>> at;  // seconds after the first frame
  } cases[] = {
      {1, "Back soon", "", "Now!", {{0, "Back soon 1 minute"}, {59, "Back soon 1 minute"}, {60, "Now!"}, {4000, "Now!"}}},
      {3, "Back in %T.", "%T", "Here", {{0, "Back in 3 minutes."}, {60, "Back in 2 minutes."}, {120, "Back in 1 minute."},
                                        {179, "Back in 1 minute."}, {180, "Here"}}},
      // The placeholder is replaced once; a blank placeholder is never looked for.
      {2, "%T and %T", "%T", "", {{0, "2 minutes and %T"}}},
      {2, "a  b", "  ", "", {{0, "a  b 2 minutes"}}},
      {2, "Later", "%T", "", {{0, "Later 2 minutes"}, {120, ""}}},
      // Long countdowns are computed without overflow.
      {60, "x", "", "", {{0, "x 60 minutes"}, {3599, "x 1 minute"}}},
  };
  for (const auto& c : cases) {
    // The first composed text after a reset starts the countdown, so each case resets first and
    // begins its list at second 0.
    nerx::ResetMessageState();
    nerx::G_tMessage.sText = c.text;
    nerx::G_tMessage.lCMinutes = c.minutes;
    nerx::G_tMessage.sTimeText = c.timeText;
    nerx::G_tMessage.sZeroText = c.zeroText;
    // 65,536 ms remain before the wrap, so it falls between seconds 65 and 66.
    const uint32_t start = 0xFFFF0000u;  // the tick count wraps during the countdown
    for (const auto& [seconds, expected] : c.at) {
      EXPECT_EQ(nerx::ComposeMessageText(start + seconds * 1000), expected) << c.text << " at " << seconds;
    }
  }
}

TEST_F(MessageTest, RasterisedOnlyWhenTheTextChanges) {
  nerx::G_tMessage.lCMinutes = 2;
  nerx::G_tMessage.sZeroText = "";
  nerx::G_tMessage.sFontName = "Arial";
  nerx::G_tMessage.lFontSize = 24;
  clock.now = 5000;
  for (int frame = 0; frame < 10; ++frame) nerx::UpdateMessageOverlay();
  clock.now += 60000;
  nerx::UpdateMessageOverlay();
  nerx::UpdateMessageOverlay();
  // Ten frames at the same tick cost one bitmap, and the two frames a minute later cost one more.
  EXPECT_EQ(raster.texts, (std::vector<std::string>{"Back soon 2 minutes", "Back soon 1 minute"}));
  EXPECT_EQ(raster.fonts.front(), "Arial");
  EXPECT_EQ(raster.sizes.front(), 24);
  // All pixels of the 20 by 10 block are lit.
  EXPECT_EQ(nerx::G_lMessagePoints, 200);
  // An empty zero text clears the message.
  clock.now += 60000;
  nerx::UpdateMessageOverlay();
  EXPECT_EQ(nerx::G_lMessagePoints, 0);
}

TEST_F(MessageTest, NoOverlayWithoutMessageOrOutsideTheSaver) {
  nerx::G_tMessage.lCMinutes = 5;
  for (int32_t mode : {0, 2}) {
    G_lRunMode = mode;
    nerx::UpdateMessageOverlay();
  }
  G_lRunMode = 1;
  nerx::G_tMessage.sText = "";
  nerx::UpdateMessageOverlay();
  EXPECT_TRUE(raster.texts.empty());
  // The countdown must not start while nothing is drawn, or its minutes would run out unseen.
  EXPECT_FALSE(nerx::G_tMessageOverlay.countdownStart.has_value());
}

TEST_F(MessageTest, PointsAreCentredAndScannedRowByRow) {
  raster.width = 4;
  raster.height = 2;
  raster.dark = {{1, 0}, {0, 1}, {3, 1}};
  nerx::G_lCanvasWidth = 16;
  nerx::RasterizeMessage("ab", "Arial", 12, 0xFF);
  EXPECT_EQ(nerx::G_lMessagePoints, 5);
  const std::vector<int32_t> xs(nerx::G_aMessageX.begin(), nerx::G_aMessageX.begin() + 5);
  const std::vector<int32_t> ys(nerx::G_aMessageY.begin(), nerx::G_aMessageY.begin() + 5);
  // The 4 pixel bitmap starts at (16 - 4) / 2 = 6. Row 0 is lit in columns 0, 2 and 3, giving 6, 8
  // and 9; row 1 in columns 1 and 2, giving 7 and 8. Rows are not shifted.
  EXPECT_EQ(xs, (std::vector<int32_t>{6, 8, 9, 7, 8}));
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 0, 0, 1, 1}));
}

TEST_F(MessageTest, CutAtTwentyThousandPointsMidRow) {
  raster.width = 300;
  raster.height = 100;
  nerx::G_lCanvasWidth = 640;
  nerx::RasterizeMessage("big", "Arial", 60, 0xFF);
  EXPECT_EQ(nerx::G_lMessagePoints, 20000);
  // 20,000 = 66 full rows of 300 and 200 pixels of row 66.
  EXPECT_EQ(nerx::G_aMessageY[19999], 66);
  // Column 199 is the last of those 200 pixels, and (640 - 300) / 2 = 170 is the centring offset.
  EXPECT_EQ(nerx::G_aMessageX[19999], 199 + 170);
}

TEST_F(MessageTest, WithoutARasterizerThePointsStay) {
  nerx::RasterizeMessage("one", "Arial", 12, 0xFF);
  ASSERT_EQ(nerx::G_lMessagePoints, 200);
  nerx::InstallMessageRasterizer(nullptr);
  nerx::RasterizeMessage("two", "Arial", 12, 0xFF);
  EXPECT_EQ(nerx::G_lMessagePoints, 200);
}

TEST_F(MessageTest, HueColourFollowsTheStartHueAndStep) {
  nerx::G_tMessage.lFontHueV = 359;
  nerx::G_tMessage.lFontHInc = 25;  // one degree a frame
  nerx::UpdateMessageOverlay();
  // The step is applied before the first draw, so the start hue of 359 is never drawn itself.
  EXPECT_EQ(raster.colours.front(), nerx::HueDegreesToColor(0));  // 360 wraps to 0
  EXPECT_DOUBLE_EQ(*nerx::G_tMessageOverlay.hue, 0.0);
}

}  // namespace
