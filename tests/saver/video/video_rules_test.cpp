// The rules of the video window without widgets: totals, focus-out,
// names, the agreement, the bitmap header and the progress text.
#include <gtest/gtest.h>

#include "video/bitmap_header.h"
#include "video/eula.h"
#include <fstream>
#include "../engine/temp_folder.h"
#include "engine/themes.h"
#include "video_fixture.h"

namespace {

using nerx::VideoField;

// The pixel data is 320 * 240 * 3 = 230400 bytes, and the 14-byte file header plus the 40-byte
// info header put it at offset 54, so the whole file is 230454 bytes. File type 19778 is 0x4D42,
// the letters "BM" in little-endian order.
TEST(BitmapHeader, InfoBytesOf320x240AndAReplacement) {
  nerx::clsBitmap b;
  EXPECT_EQ(b.PointerToBits(), nullptr);
  EXPECT_EQ(b.PointerToBitmapInfo(), nullptr);
  EXPECT_EQ(b.SizeBitmapInfo(), 0);
  EXPECT_EQ(b.BitCount(), 0);

  b.SetupImageProps(320, 240);
  EXPECT_EQ(b.SizeImage(), 230400);
  EXPECT_EQ(b.SizeFileHeader(), 230454);
  EXPECT_EQ(b.SizeBitmapInfo(), 40);
  EXPECT_EQ(b.FileType(), 19778);
  EXPECT_EQ(b.BitOffset(), 54);
  std::vector<uint8_t> expected(40, 0);
  const uint8_t head[] = {0x28, 0, 0, 0, 0x40, 0x01, 0, 0, 0xF0, 0, 0, 0, 1, 0, 0x18, 0};
  std::copy(std::begin(head), std::end(head), expected.begin());
  // Bytes 20 to 23 hold the image size in little-endian order: 230400 is 0x00038400, stored as 00
  // 84 03 00.
  expected[20] = 0x00, expected[21] = 0x84, expected[22] = 0x03, expected[23] = 0x00;
  EXPECT_EQ(std::vector<uint8_t>(b.PointerToBitmapInfo(), b.PointerToBitmapInfo() + 40), expected);
  ASSERT_EQ(nerx::G_aBitmapBits.size(), 230400u);
  EXPECT_TRUE(std::all_of(nerx::G_aBitmapBits.begin(), nerx::G_aBitmapBits.end(), [](uint8_t v) { return v == 0; }));
  // The object hands out the shared global buffer, so a pointer taken here may dangle once a later
  // SetupImageProps resizes it.
  EXPECT_EQ(b.PointerToBits(), nerx::G_aBitmapBits.data());

  // Dirtying a byte first proves that the second setup clears the pixels. Merely growing the
  // buffer would keep the 7. The new width 1920 is 0x0780, hence the bytes 0x80 and 0x07 below.
  nerx::G_aBitmapBits[5] = 7;
  b.SetupImageProps(1920, 1080);
  EXPECT_EQ(nerx::G_aBitmapBits.size(), 6220800u);
  EXPECT_EQ(nerx::G_aBitmapBits[5], 0);
  EXPECT_EQ(b.PointerToBitmapInfo()[4], 0x80);
  EXPECT_EQ(b.PointerToBitmapInfo()[5], 0x07);
}

TEST(VideoTotals, CalcTotalFramesTable) {
  struct Case {
    const char* frames;
    // Unit 0 counts frames, 1 seconds and 2 minutes; -1 means that no unit is selected.
    int32_t unit;
    const char* fps;
    int32_t total;
  };
  // 15 seconds at 24 give 360 frames, and 6 minutes at 30 give 6 * 60 * 30 = 10800. The 99999
  // minutes come out as 108000, an hour's worth at 30. Half a second at 25 is 12.5 and yields 12.
  // A missing quantity, unit or needed rate yields 1 rather than 0, and text is read up to the
  // first character that is not part of the number.
  const Case cases[] = {
      {"15", 1, "24", 360},       {"99999", 2, "30", 108000}, {"6", 2, "30", 10800},  {"360", 0, "24", 360},
      {"360", -1, "24", 1},       {"15", 1, "", 1},           {"0.5", 1, "25", 12},   {"", 0, "24", 1},
      {"  12abc", 0, "", 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nerx::TotalFrames(c.frames, c.unit, c.fps), c.total) << c.frames << " " << c.unit << " " << c.fps;
  }
  nerxtest::FakeVideoWindow w;
  w.fields[VideoField::Frames] = "15";
  // Capture 1 selects seconds. The rate is not set here, so 360 relies on the fake window starting
  // out at 24 frames per second.
  w.capture = 1;
  EXPECT_EQ(nerx::CalcTotalFrames(w), 360);
  EXPECT_EQ(w.totalCaption, "Total Frames:  360");
}

// Widths are rounded up to a multiple of 4 and kept within 32 to 1920, so 1001 becomes 1004 and
// empty text becomes 32. With 3 bytes per pixel, such rows need no padding in a bitmap. The window
// is sized once even when the width was already valid, as with 1000.
TEST(VideoTotals, WidthFocusOutAndCycleLimit) {
  const std::pair<const char*, const char*> widths[] = {{"1001", "1004"}, {"33", "36"}, {"5000", "1920"},
                                                        {"", "32"},       {"1000", "1000"}, {"10", "32"},
                                                        {"1919", "1920"}};
  for (const auto& [typed, shown] : widths) {
    nerxtest::FakeVideoWindow w;
    w.fields[VideoField::Width] = typed;
    nerx::WidthLostFocus(w);
    EXPECT_EQ(w.fields[VideoField::Width], shown) << typed;
    EXPECT_EQ(w.sized, 1);
  }
  // The limit is the total less 300, but not below 300: 720 gives 420, while 599 would give 299
  // and is raised to 300.
  EXPECT_EQ(nerx::CycleFrameLimit(599), 300);
  EXPECT_EQ(nerx::CycleFrameLimit(720), 420);
  EXPECT_EQ(nerx::CycleFrameLimit(1000), 700);
}

TEST(VideoTotals, FrameStatusText) {
  // 12 of 360 in 1.2 s: 34.8 s left, shown rounded.
  EXPECT_EQ(nerx::FrameStatusText(12, 360, 24, 1200), "Frame: 12  Time (min:sec): 0 : 00\r\nEst. Time Left: 00:00:35");
  // With no elapsed time only the position is compared; substr cuts the estimate off. Frame 100 at
  // 24 is 4.17 seconds and frame 1500 is 62.5, and both are shown with the fraction dropped.
  EXPECT_EQ(nerx::FrameStatusText(100, 360, 24, 0).substr(0, 34), "Frame: 100  Time (min:sec): 0 : 04");
  EXPECT_EQ(nerx::FrameStatusText(1500, 3000, 24, 0).substr(0, 35), "Frame: 1500  Time (min:sec): 1 : 02");
  // No rate selected: the time uses the clamped rate instead of dividing by 0.
  EXPECT_EQ(nerx::FrameStatusText(90, 100, 0, 9000), "Frame: 90  Time (min:sec): 1 : 30\r\nEst. Time Left: 00:00:01");
}

TEST(VideoNames, PerThemeFileNames) {
  EXPECT_EQ(nerx::PerThemeFileName("320", "240", 360, "Tranquil Space"),
            "Nerx_Veltrane_w320_h240_f360_Tranquil_Space.AVI");
  // A "/" in a theme or template name would make a folder of it.
  EXPECT_EQ(nerx::PerThemeFileName("32", "32", 115, "Single Blob / Multiple Gravity Sources"),
            "Nerx_Veltrane_w32_h32_f115_Single_Blob___Multiple_Gravity_Sources.AVI");
  // The colon is dropped, whereas the slash turns into an underscore.
  EXPECT_EQ(nerx::PerThemeFileName("32", "32", 1, "a:b/c.vlt"), "Nerx_Veltrane_w32_h32_f1_ab_c.vlt.AVI");
  EXPECT_EQ(nerx::DefaultVideoFileName("/v"), "/v/Nerx_Veltrane_Video.AVI");
  EXPECT_EQ(nerx::DefaultVideoFileName("/v/"), "/v/Nerx_Veltrane_Video.AVI");
}

// Agreement needs the whole text to be a nonzero number or "true" in any letter case. "1x" is
// therefore refused, unlike the frame count, which accepts "12abc" as 12.
TEST(VideoEula, AgreedTextsAndWordings) {
  for (const char* yes : {"-1", "1", "true", "TRUE", "True", "2.5"}) EXPECT_TRUE(nerx::AgreedText(yes)) << yes;
  for (const char* no : {"0", "abc", "", "false", "1x"}) EXPECT_FALSE(nerx::AgreedText(no)) << no;

  const std::string before = nerx::BuildEulaText(true), after = nerx::BuildEulaText(false);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // opening words.
  EXPECT_EQ(before.rfind("Please read the following End User License Agreement (EULA).\r\n\r\n", 0), 0u);
  EXPECT_NE(before.find("you agree to the following conditions regarding the use of this product (Nerx Veltrane) "),
            std::string::npos);
  EXPECT_NE(after.find("you have agreed to the following"), std::string::npos);
  EXPECT_NE(before.find("\r\n1.  "), std::string::npos);
  const std::string tail = "to continue on to the Video Creation window.";
  EXPECT_EQ(before.substr(before.size() - tail.size()), tail);
  EXPECT_EQ(after.find("If you agree to the above"), std::string::npos);
  EXPECT_EQ(after.back(), '.');
}

class VideoSettingsTest : public nerxtest::VideoTest {};

// Out-of-range numbers are pulled to the nearest limit, but a rate or unit that matches no choice
// leaves the selection at -1. Without a unit the total falls back to 1.
TEST_F(VideoSettingsTest, LoadClampsEveryBoxAsItsFocusOutWould) {
  store.Set("Video", "ImageWidth", "4000");
  store.Set("Video", "ImageHeight", "3000");
  store.Set("Video", "BlackFramesBegin", "40000");
  store.Set("Video", "FrameTotal", "0");
  store.Set("Video", "FrameRate", "40");
  store.Set("Video", "FrameTimeQty", "7");
  nerx::LoadVideoSettings(window, "/prog");
  EXPECT_EQ(window.fields[VideoField::Width], "1920");
  EXPECT_EQ(window.fields[VideoField::Height], "1080");
  EXPECT_EQ(window.fields[VideoField::BlackBegin], "999");
  EXPECT_EQ(window.fields[VideoField::Frames], "1");
  EXPECT_EQ(window.fps, -1);
  EXPECT_EQ(window.capture, -1);
  EXPECT_EQ(window.totalCaption, "Total Frames:  1");
  EXPECT_EQ(window.videoFolder, "/prog");
  EXPECT_EQ(window.videoFileName, "/prog/Nerx_Veltrane_Video.AVI");
  EXPECT_EQ(window.target.w, 1920);
  EXPECT_EQ(window.target.h, 1080);

  // Saving writes the corrected values over the stored ones. A missing rate is saved as empty
  // text, and a missing unit as -1.
  nerx::SaveVideoSettings(window);
  EXPECT_EQ(store.Get("Video", "ImageWidth"), "1920");
  EXPECT_EQ(store.Get("Video", "FrameRate"), "");
  EXPECT_EQ(store.Get("Video", "FrameTimeQty"), "-1");
  EXPECT_EQ(store.Get("Video", "CycleThemes"), "0");
}

TEST_F(VideoSettingsTest, RestoreDefaultsAsksThenClearsTheOptions) {
  window.fields[VideoField::Width] = "640";
  store.Set("Video", "DefaultParms_fccHandler", "1196444237");
  {
    // The block ends this scripted No before the Yes below takes over. Style 36 is 4 for the Yes
    // and No buttons plus 32 for the question icon.
    nerx::ScopedMessageBoxAnswer no(nerx::kIdNo);
    nerx::RestoreVideoDefaults(window);
    ASSERT_EQ(no.asked().size(), 1u);
    EXPECT_EQ(no.asked()[0].style, 36);
    EXPECT_EQ(no.asked()[0].title, "Nerx Veltrane");
    EXPECT_EQ(no.asked()[0].text.rfind("Confirm Restore Defaults\r\n\r\nRestoring the Video Default settings", 0), 0u);
  }
  EXPECT_EQ(window.fields[VideoField::Width], "640");
  // A nonzero value in memory makes the reset visible there too; the stored copy was filled at the
  // top of the test.
  nerx::G_tCompressOptions.fccHandler = 5;
  nerx::ScopedMessageBoxAnswer yes(nerx::kIdYes);
  window.capture = 2;
  window.fps = 3;
  nerx::RestoreVideoDefaults(window);
  EXPECT_EQ(window.capture, 0);
  EXPECT_EQ(window.fps, 23);
  EXPECT_EQ(window.fields[VideoField::Frames], "360");
  EXPECT_EQ(window.fields[VideoField::Width], "320");
  EXPECT_EQ(window.fields[VideoField::Height], "240");
  for (const char* key : nerx::kCompressOptionKeys) EXPECT_EQ(store.Get("Video", key), "0") << key;
  EXPECT_EQ(nerx::G_tCompressOptions, nerx::CompressOptions{});
}

}  // namespace

namespace {

// Passing true starts the playlist and false moves on to the next entry. Flags 5 is binary 101, so
// bits 0 and 2 tick themes 1 and 3.
TEST_F(VideoSettingsTest, ThePerThemePlaylistIsTheTickedThemesThenTheTemplates) {
  nerxtest::TempFolder dir;
  std::ofstream(dir / "Blue: Night.vlt", std::ios::binary) << "\r\n[Veltrane]\r\nVelt_Pixels=1234\r\n";
  store.Set("Advanced", "Adv_ThemeFlags", "5");  // themes 1 and 3
  // Two templates are announced but only entry 0000 gets a name, which sets up the early end
  // checked below.
  store.Set("Advanced", "Adv_TempFileCount", "2");
  store.Set("Advanced", "Adv_TempDirectory", dir.Path());
  store.Set("Advanced", "Adv_TempFile0000", "Blue: Night.vlt");
  EXPECT_EQ(nerx::NextVideoTheme(true), nerx::ThemeName(1));
  EXPECT_EQ(nerx::NextVideoTheme(false), nerx::ThemeName(3));
  EXPECT_EQ(nerx::NextVideoTheme(false), "Blue: Night.vlt");
  // Moving on to a template also loads its settings into the global effect, here the pixel count
  // from the file written above.
  EXPECT_EQ(nerx::G_tEffect.lPixels, 1234);
  EXPECT_EQ(nerx::PerThemeFileName("320", "240", 360, "Blue: Night.vlt"), "Nerx_Veltrane_w320_h240_f360_Blue_Night.vlt.AVI");
  // An entry without a name ends the playlist there.
  EXPECT_EQ(nerx::NextVideoTheme(false), "");
  EXPECT_EQ(nerx::NextVideoTheme(false), "");
  // No theme ticked and no template: theme 1.
  store.Set("Advanced", "Adv_ThemeFlags", "0");
  store.Set("Advanced", "Adv_TempFileCount", "0");
  EXPECT_EQ(nerx::NextVideoTheme(true), nerx::ThemeName(1));
  // The empty result shows that the restart read the changed settings; with the old flags, theme 3
  // would come next.
  EXPECT_EQ(nerx::NextVideoTheme(false), "");
}

}  // namespace
