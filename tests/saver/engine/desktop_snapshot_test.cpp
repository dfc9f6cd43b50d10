#include "engine/desktop_snapshot.h"

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;

// A picture whose pixel (x, y) is 0x00RRGGBB with red = x, green = y and
// blue = (x + y) (all mod 256), the top-left corner marked 0x00ABCDEF.
DesktopImage Picture(int32_t width, int32_t height) {
  DesktopImage img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      img.pixels[static_cast<size_t>(y) * width + x] =
          0xFF000000u | ((x & 255u) << 16) | ((y & 255u) << 8) | ((x + y) & 255u);
  img.pixels[0] = 0x00ABCDEF;
  return img;
}

// Blue, green, red of picture pixel (x, y) in the snapshot layout.
uint32_t SnapshotPixel(const std::vector<uint8_t>& s, int32_t width, int32_t height, int32_t x, int32_t y) {
  const size_t at = (static_cast<size_t>(height - 1 - y) * width + x) * 3;
  return (uint32_t{s[at + 2]} << 16) | (uint32_t{s[at + 1]} << 8) | s[at];
}

class FakeGrabber : public DesktopGrabber {
 public:
  std::optional<DesktopImage> GrabPrimaryScreen() override {
    ++grabs;
    return picture;
  }
  std::optional<DesktopImage> picture;
  int grabs = 0;
};

class DesktopSnapshotTest : public EngineTest {
 protected:
  void TearDown() override {
    ClearDesktopSnapshot();
    EngineTest::TearDown();
  }
};

TEST_F(DesktopSnapshotTest, ScreensBecomeExactlyTheCanvasInTheLibrarysLayout) {
  struct Case {
    int32_t screenW, screenH, canvasW, canvasH;
  } cases[] = {
      {1024, 768, 1024, 768},  // 2,359,296 bytes
      {1366, 768, 1368, 768},  // the canvas width rounded up to a multiple of 4
      {1280, 1024, 640, 480},  // a smaller render size
      {800, 600, 1600, 1200},  // a larger one
  };
  for (const auto& c : cases) {
    FakeGrabber grabber;
    grabber.picture = Picture(c.screenW, c.screenH);
    CaptureDesktop(grabber);
    EXPECT_EQ(G_lDesktopBytes, 0) << "nothing to blend before the canvas is known";
    G_lCanvasWidth = c.canvasW;
    G_lCanvasHeight = c.canvasH;
    ASSERT_TRUE(FitDesktopSnapshotToCanvas());
    const int64_t bytes = int64_t{c.canvasW} * 3 * c.canvasH;
    EXPECT_EQ(G_lDesktopBytes, bytes);
    ASSERT_EQ(G_aDesktopSnapshot.size(), static_cast<size_t>(bytes));
    ASSERT_EQ(G_aDesktopWork.size(), static_cast<size_t>(bytes));
    EXPECT_EQ(std::count(G_aDesktopWork.begin(), G_aDesktopWork.end(), 0), bytes);

    // The library starts reading at the last stored row: the top of the picture.
    const size_t lastRow = static_cast<size_t>(c.canvasH - 1) * c.canvasW * 3;
    EXPECT_EQ(G_aDesktopSnapshot[lastRow], 0xEF);
    EXPECT_EQ(G_aDesktopSnapshot[lastRow + 1], 0xCD);
    EXPECT_EQ(G_aDesktopSnapshot[lastRow + 2], 0xAB);
    // The bottom-right pixel comes from the screen's bottom-right area.
    const uint32_t bottomRight =
        SnapshotPixel(G_aDesktopSnapshot, c.canvasW, c.canvasH, c.canvasW - 1, c.canvasH - 1);
    const int32_t sx = (c.canvasW - 1) * c.screenW / c.canvasW, sy = (c.canvasH - 1) * c.screenH / c.canvasH;
    EXPECT_GT(sx, c.screenW - 4);
    EXPECT_GT(sy, c.screenH - 4);
    EXPECT_EQ(bottomRight, Picture(c.screenW, c.screenH).pixels[size_t(sy) * c.screenW + sx] & 0xFFFFFF);
    EXPECT_EQ(grabber.grabs, 1);
    EXPECT_TRUE(DesktopSnapshotFitsCanvas());
    G_lCanvasWidth += 4;  // another canvas: the snapshot no longer fits
    EXPECT_FALSE(DesktopSnapshotFitsCanvas());
  }
  EXPECT_EQ(int64_t{1024} * 3 * 768, 2359296);
}

TEST_F(DesktopSnapshotTest, PaddedAndThirtyTwoBitSourcesOfEitherRowOrder) {
  // 3 x 2 at 24 bits, rows padded to 12 bytes, bottom-up (a bitmap file's rows):
  // stored row 0 is the picture's bottom row.
  const std::vector<uint8_t> padded = {
      1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,                 // bottom
      11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE,        // top
  };
  PixelView v{padded.data(), 3, 2, 3, 12, true};
  std::vector<uint8_t> out;
  ASSERT_TRUE(NormaliseDesktopImage(v, 3, 2, out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

  // The same picture at 32 bits, top-down, with an alpha byte that is dropped.
  const std::vector<uint8_t> wide = {
      11, 12, 13, 0xFF, 14, 15, 16, 0xFF, 17, 18, 19, 0xFF,
      1,  2,  3,  0xFF, 4,  5,  6,  0xFF, 7,  8,  9,  0xFF,
  };
  PixelView w{wide.data(), 3, 2, 4, 12, false};
  std::vector<uint8_t> out32;
  ASSERT_TRUE(NormaliseDesktopImage(w, 3, 2, out32));
  EXPECT_EQ(out32, out);

  // Doubling: each source pixel covers a 2 x 2 block.
  std::vector<uint8_t> big;
  ASSERT_TRUE(NormaliseDesktopImage(v, 6, 4, big));
  EXPECT_EQ(SnapshotPixel(big, 6, 4, 0, 0), SnapshotPixel(big, 6, 4, 1, 1));
  EXPECT_EQ(SnapshotPixel(big, 6, 4, 5, 3), 0x090807u);
}

TEST_F(DesktopSnapshotTest, UnusableSourcesLeaveNoSnapshot) {
  const std::vector<uint8_t> px(64, 7);
  struct Case {
    const char* name;
    PixelView view;
    int32_t w, h;
  } cases[] = {
      {"no data", {nullptr, 2, 2, 4, 8, false}, 16, 12},
      {"2 bytes per pixel", {px.data(), 2, 2, 2, 8, false}, 16, 12},
      {"stride shorter than a row", {px.data(), 4, 2, 4, 8, false}, 16, 12},
      {"empty source", {px.data(), 0, 2, 4, 8, false}, 16, 12},
      {"empty canvas", {px.data(), 2, 2, 4, 8, false}, 0, 12},
      {"more bytes than a Long counts", {px.data(), 2, 2, 4, 8, false}, 30000, 30000},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(3, 1);
    EXPECT_FALSE(NormaliseDesktopImage(c.view, c.w, c.h, out)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
  }

  FakeGrabber failing;  // the screen cannot be grabbed
  CaptureDesktop(failing);
  G_lCanvasWidth = 16;
  G_lCanvasHeight = 12;
  EXPECT_FALSE(FitDesktopSnapshotToCanvas());
  EXPECT_EQ(G_lDesktopBytes, 0);
  EXPECT_TRUE(G_aDesktopSnapshot.empty());
  EXPECT_TRUE(G_aDesktopWork.empty());

  // A snapshot of an earlier run does not survive a failed grab.
  SetDesktopGrab(Picture(16, 12));
  ASSERT_TRUE(FitDesktopSnapshotToCanvas());
  CaptureDesktop(failing);
  EXPECT_EQ(G_lDesktopBytes, 0);
  EXPECT_FALSE(FitDesktopSnapshotToCanvas());
}

}  // namespace
