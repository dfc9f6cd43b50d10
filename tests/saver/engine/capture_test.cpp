/*
 * These tests follow a capture from the engine's frame buffer to the clipboard, a numbered bitmap
 * file and the wallpaper. CopyFrameToClipboard turns the frame into an image with the selected
 * colour filter applied, then prepares the surface, draws and fills the clipboard;
 * SaveScreenCapture does the same and goes on to choose a number and a folder and write the file.
 * Two things last between captures: the rotation index in the store and the canvas size of the
 * previous capture. Fakes stand in for the surface, the folders and the wallpaper, so the order of
 * calls can be compared as text.
 */
#include "engine/capture.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "engine/bitmap_file.h"
#include "engine/canvas.h"
#include "engine/filters.h"
#include "engine_fixture.h"
#include "temp_folder.h"

namespace {

using namespace nerx;
using nerxtest::TempFolder;

// All calls go into one string, so a single comparison checks their number, order and sizes. The
// drawn image is copied, which lets a test inspect its pixels after the capture is over.
class RecordingSurface : public CaptureSurface {
 public:
  void Prepare(int32_t width, int32_t height) override { calls += "prepare " + Size(width, height) + ";"; }
  void Draw(const CaptureImage& image) override {
    calls += "draw " + Size(image.width, image.height) + ";";
    drawn = image;
  }
  void PutOnClipboard() override { calls += "clipboard;"; }
  static std::string Size(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }
  std::string calls;
  CaptureImage drawn;
};

class Folders : public CaptureFolders {
 public:
  std::string ProgramFolder() override { return program; }
  std::string PicturesFolder() override { return pictures; }
  std::string program, pictures;
};

// Reports success every time, so the tests cover which paths are handed over and not how a refusal
// is handled.
class RecordingWallpaper : public WallpaperSetter {
 public:
  bool SetWallpaper(const std::string& path) override {
    paths.push_back(path);
    return true;
  }
  std::vector<std::string> paths;
};

class CaptureTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Forgets the size of the last capture, so the first one in each test counts as a size change
    // whatever ran before.
    ResetCaptureState();
  }
  void TearDown() override {
    ResetCaptureState();
    EngineTest::TearDown();
  }
  // A canvas of width x height whose pixel (x, y) is 0xC0 << 24 | x << 16 | y << 8 | 0x5A.
  void MakeCanvas(int32_t width, int32_t height) {
    // The pitch equals the width, so pixel (x, y) lies at y * width + x with no gap between rows.
    G_lCanvasWidth = G_lCanvasPitch = width;
    G_lCanvasHeight = height;
    G_aFrame.assign(static_cast<size_t>(width) * height + 1, 0);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        G_aFrame[static_cast<size_t>(y) * width + x] = 0xC0000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x5A;
  }
};

TEST_F(CaptureTest, RotationThroughTheNumberedFiles) {
  // The file number is the stored index plus 1, and the new index is that number modulo the
  // maximum, which defaults to 100 and counts as 1 when it is 0 or negative. Index 99 gives file
  // 100 and stores 0; index 50 with maximum 10 gives file 51 and stores 51 mod 10 = 1. The number
  // needs 64 bits, since the largest index plus 1 no longer fits in 32.
  struct Case {
    const char* name;
    const char* index;  // stored Adv_ImageBufferIndex, nullptr = none
    const char* maximum;
    int64_t file;
    const char* stored;
  } cases[] = {
      {"first capture with the defaults", nullptr, nullptr, 1, "1"},
      {"the 100th capture", "99", nullptr, 100, "0"},
      {"maximum 0: a rotation of one", "0", "0", 1, "0"},
      {"negative maximum: a rotation of one", "0", "-5", 1, "0"},
      {"index beyond a lowered maximum", "50", "10", 51, "1"},
      {"a negative index counts as 0", "-3", nullptr, 1, "1"},
      {"the largest index", "2147483647", "2147483647", 2147483648LL, "1"},
  };
  for (const auto& c : cases) {
    store.Clear();
    if (c.index) store.Set("Advanced", "Adv_ImageBufferIndex", c.index);
    if (c.maximum) store.Set("Advanced", "Adv_ImageBufferMax", c.maximum);
    EXPECT_EQ(NextCaptureNumber(), c.file) << c.name;
    EXPECT_EQ(store.Get("Advanced", "Adv_ImageBufferIndex"), c.stored) << c.name;
  }

  // 101 captures with the defaults: the 101st overwrites file 1.
  store.Clear();
  int64_t last = 0;
  for (int i = 0; i < 101; ++i) last = NextCaptureNumber();
  EXPECT_EQ(last, 1);
  // With a rotation of one every capture writes file 1.
  store.Set("Advanced", "Adv_ImageBufferMax", "0");
  // The index still stands at 1 from the 101st capture, so file 2 is written once before the
  // rotation of one takes hold.
  EXPECT_EQ(NextCaptureNumber(), 2);
  EXPECT_EQ(NextCaptureNumber(), 1);
  EXPECT_EQ(NextCaptureNumber(), 1);
}

TEST_F(CaptureTest, FileNamesAndFolders) {
  EXPECT_EQ(CaptureFilePath("/opt/nerx", 7), "/opt/nerx/Nerx_Veltrane_ScreenCapture_7.bmp");
  // A slash already at the end of the folder is not doubled.
  EXPECT_EQ(CaptureFilePath("/opt/nerx/", 100), "/opt/nerx/Nerx_Veltrane_ScreenCapture_100.bmp");

  TempFolder dir;
  Folders folders;
  folders.program = dir.Path();
  folders.pictures = dir / "Pictures";
  EXPECT_EQ(CaptureFolder(folders), dir.Path());

  // A program folder that cannot take files: the product's folder in Pictures.
  nerxtest::WriteBytes(dir / "a-file", {});
  // Three ways to be unusable: a regular file, a folder that does not exist and an empty path.
  for (const std::string& program : {dir / "a-file", dir / "missing", std::string()}) {
    folders.program = program;
    EXPECT_EQ(CaptureFolder(folders), dir / "Pictures/Nerx Veltrane") << program;
  }
  // The loop ended with an empty program folder, so from here the pictures folder alone decides,
  // and an empty result means there is nowhere to write.
  folders.pictures.clear();
  EXPECT_EQ(CaptureFolder(folders), "");
  folders.pictures = dir / "a-file";  // below a regular file nothing can be made
  EXPECT_EQ(CaptureFolder(folders), "");
}

TEST_F(CaptureTest, PreparesTwiceAfterASizeChangeAndDrawsOnce) {
  RecordingSurface surface;
  MakeCanvas(16, 12);
  CopyFrameToClipboard(surface, true);
  EXPECT_EQ(surface.calls, "prepare 16x12;prepare 16x12;draw 16x12;clipboard;");
  surface.calls.clear();
  CopyFrameToClipboard(surface, true);
  EXPECT_EQ(surface.calls, "prepare 16x12;draw 16x12;clipboard;");
  surface.calls.clear();
  // Only the width differs from the last capture, and that is enough to bring back the second
  // prepare.
  MakeCanvas(20, 12);
  CopyFrameToClipboard(surface, false);
  EXPECT_EQ(surface.calls, "prepare 20x12;prepare 20x12;draw 20x12;clipboard;");
}

TEST_F(CaptureTest, TheImageIsTheFrameAsDisplayedOverTheCanvasInPixels) {
  MakeCanvas(16, 12);
  // Sizes must stay in pixels: with 15 twips per pixel a converted width would be 240 instead of
  // 16.
  G_lTwipsPerPixelX = G_lTwipsPerPixelY = 15;  // a window measuring in twips
  // The frame holds 0xC005035A at (5, 3). Dropping the fourth byte leaves 0x05035A; the AND mask
  // keeps only the 05; the XOR turns 05, 03, 5A into FA, FC, A5.
  struct Case {
    int32_t filter;  // index into the filter table
    uint32_t expectedAt_5_3;
  } cases[] = {
      {0, 0x0005035A},                          // none: the frame without its fourth byte
      {1, 0x00050000},                          // "Fire Red": AND 0xFF0000
      {8, 0x00FAFCA5},                          // "Film Negative": XOR 0xFFFFFF
  };
  for (const auto& c : cases) {
    SelectColorFilter(c.filter, kFilterSourceShow);  // the table's mask
    RecordingSurface surface;
    CopyFrameToClipboard(surface, false);
    const CaptureImage& img = surface.drawn;
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 12);
    ASSERT_EQ(img.pixels.size(), 16u * 12u);
    EXPECT_EQ(img.pixels[3 * 16 + 5], c.expectedAt_5_3) << c.filter;
    // The last image is also kept by the engine and must match what was drawn.
    EXPECT_EQ(LastCaptureImage().pixels, img.pixels);
  }
}

TEST_F(CaptureTest, AFrameShorterThanTheCanvasIsNotReadPastItsEnd) {
  MakeCanvas(16, 12);
  // That leaves 83 entries, so row 5 has three pixels at 80 to 82 and then stops.
  G_aFrame.resize(16 * 5 + 3);  // five whole rows and a bit
  RecordingSurface surface;
  CopyFrameToClipboard(surface, true);
  ASSERT_EQ(surface.drawn.pixels.size(), 16u * 12u);
  EXPECT_EQ(surface.drawn.pixels[4 * 16 + 15], 0x000F045Au);
  // Entry 80 does exist in the frame and is not black there, so a row that is only partly present
  // is left out as a whole.
  EXPECT_EQ(surface.drawn.pixels[5 * 16], 0u);
  G_aFrame.clear();
  CopyFrameToClipboard(surface, true);
  EXPECT_EQ(surface.drawn.pixels[0], 0u);
}

TEST_F(CaptureTest, SavesTheNextFileAndTheWallpaperAtTheScreenSize) {
  TempFolder dir;
  Folders folders;
  folders.program = dir.Path();
  RecordingWallpaper wallpaper;
  RecordingSurface surface;
  MakeCanvas(16, 12);
  // The screen differs from the 16 x 12 canvas in both directions, so the file's size tells
  // whether it was scaled.
  G_lScreenWidthPx = 40;
  G_lScreenHeightPx = 30;

  const std::string first = SaveScreenCapture(surface, true, false, folders, &wallpaper);
  EXPECT_EQ(first, dir / "Nerx_Veltrane_ScreenCapture_1.bmp");
  EXPECT_EQ(surface.calls, "prepare 16x12;prepare 16x12;draw 16x12;clipboard;");
  EXPECT_TRUE(wallpaper.paths.empty());
  BmpFileHeader fh;
  BmpInfoHeader ih;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(ReadBitmapFile(first, fh, ih, rows));
  EXPECT_EQ(ih.biWidth, 16);
  EXPECT_EQ(ih.biHeight, 12);
  EXPECT_EQ(ih.biBitCount, 24);
  // Top-left pixel (0, 0) = 0x00005A, stored in the last row.
  EXPECT_EQ(rows[11 * 48 + 0], 0x5A);
  // A 24-bit row takes 16 * 3 = 48 bytes, already a multiple of 4, so no padding is added. Bytes
  // run blue, green, red, and red is x, which is 0 here.
  EXPECT_EQ(rows[11 * 48 + 2], 0x00);

  const std::string second = SaveScreenCapture(surface, true, true, folders, &wallpaper);
  EXPECT_EQ(second, dir / "Nerx_Veltrane_ScreenCapture_2.bmp");
  // The setter receives the path of the file just written, and only for the capture that asked for
  // a wallpaper.
  ASSERT_EQ(wallpaper.paths, std::vector<std::string>{second});
  ASSERT_TRUE(ReadBitmapFile(second, fh, ih, rows));
  EXPECT_EQ(ih.biWidth, 40);
  EXPECT_EQ(ih.biHeight, 30);
  EXPECT_EQ(store.Get("Advanced", "Adv_ImageBufferIndex"), "2");

  // Nowhere to write: the clipboard still gets the frame, the index moves on.
  folders.program.clear();
  // The surface has already seen 16 x 12, so the next capture prepares only once.
  surface.calls.clear();
  EXPECT_EQ(SaveScreenCapture(surface, true, true, folders, &wallpaper), "");
  EXPECT_EQ(surface.calls, "prepare 16x12;draw 16x12;clipboard;");
  // Still the one path from the second capture: without a file the wallpaper is not touched.
  EXPECT_EQ(wallpaper.paths.size(), 1u);
  EXPECT_EQ(store.Get("Advanced", "Adv_ImageBufferIndex"), "3");
}

}  // namespace
