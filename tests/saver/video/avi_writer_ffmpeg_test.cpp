// Recording in-process through the real library and FFmpeg, read back with
// ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../engine/temp_folder.h"
#include "platform/avi_writer_ffmpeg.h"
#include "video_fixture.h"

namespace {

using nerx::VideoField;
namespace fs = std::filesystem;
using nerx::platform::FfmpegAviWriter;

// Records through FfmpegAviWriter in place of the fake, with the dialog still faked, so the
// encoder is picked by setting the chooser's choice.
class FfmpegRecordingTest : public nerxtest::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // Has to follow the base SetUp, so that this writer and not the fake one is in use.
    nerx::InstallVideoStreamWriter(&ffmpeg);
    window.videoFolder = dir.Path();
    window.videoFileName = dir / "clip.avi";
    window.fields[VideoField::Width] = "64";
    window.fields[VideoField::Height] = "48";
  }
  // Opens with the encoder of handler, writes n frames red above and blue
  // below, finishes into the window's file.
  bool Record(uint32_t handler, int32_t fps, int n) {
    chooser.choice.fccHandler = handler;
    chooser.choice.dwQuality = 9000;
    nerx::G_lVideoFps = fps;
    if (!nerx::OpenAviFile(true)) return false;
    // Read after opening, because OpenAviFile sets the canvas size from the window's fields.
    const size_t w = static_cast<size_t>(nerx::G_lCanvasWidth), h = static_cast<size_t>(nerx::G_lCanvasHeight);
    for (size_t y = 0; y < h; ++y) {
      // Pixels are 0x00RRGGBB with row 0 at the top. Two different halves make a picture stored
      // upside down, or with red and blue swapped, show up in the decoded frame.
      for (size_t x = 0; x < w; ++x) nerx::G_aFrame[y * w + x] = y < h / 2 ? 0x00FF0000u : 0x000000FFu;
    }
    nerx::G_lVideoFrames = n;
    nerx::G_lVideoFrameNo = 0;
    for (int i = 0; i < n; ++i) nerx::WriteVideoFrame();
    nerx::FinishVideoFile(false, window.videoFileName);
    // WriteVideoFrame gives no result here, so a failure in any frame or at the end is read from
    // the recorder's failure state.
    return !nerx::VideoWriteFailed();
  }
  FfmpegAviWriter ffmpeg;
  nerxtest::TempFolder dir;
};

TEST_F(FfmpegRecordingTest, EncodersWriteWhatFfprobeAndTheDecoderReadBack) {
  struct Case {
    const char* encoder;
    const char* codec;
    // How far a decoded colour value may be off: 0 for the lossless encoders, 40 for the lossy
    // ones.
    int tolerance;
  };
  const Case cases[] = {{"rawvideo", "rawvideo", 0}, {"huffyuv", "huffyuv", 0}, {"mpeg4", "mpeg4", 40},
                        {"mjpeg", "mjpeg", 40}};
  const auto usable = nerx::platform::UsableEncoders(64, 48);
  for (const Case& c : cases) {
    // FFmpeg builds differ in the encoders they contain, so a missing one is skipped and not
    // failed.
    if (std::find(usable.begin(), usable.end(), c.encoder) == usable.end()) continue;
    SCOPED_TRACE(c.encoder);
    ASSERT_TRUE(Record(nerx::platform::EncoderHandler(c.encoder), 24, 5));
    EXPECT_EQ(ffmpeg.EncoderName(), c.encoder);
    EXPECT_EQ(nerxtest::Probe(window.videoFileName), std::string(c.codec) + "|64|48|24/1|5");
    const auto rgb = nerxtest::DecodeFrame(window.videoFileName, 0);
    ASSERT_EQ(rgb.size(), 64u * 48 * 3);
    auto near = [&](size_t at, int r, int g, int b) {
      return std::abs(rgb[at] - r) <= c.tolerance && std::abs(rgb[at + 1] - g) <= c.tolerance &&
             std::abs(rgb[at + 2] - b) <= c.tolerance;
    };
    EXPECT_TRUE(near(0, 255, 0, 0)) << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]);
    // First pixel of the last row: row 47 of 64 pixels at 3 bytes starts at byte 9024.
    const size_t bottomLeft = 47u * 64 * 3;
    EXPECT_TRUE(near(bottomLeft, 0, 0, 255))
        << int(rgb[bottomLeft]) << " " << int(rgb[bottomLeft + 1]) << " " << int(rgb[bottomLeft + 2]);
    EXPECT_TRUE(std::none_of(fs::directory_iterator(dir.Path()), fs::directory_iterator(), [](const auto& e) {
      return e.path().filename().string().rfind("Nerx_VideoTemp", 0) == 0;
    }));
  }
}

TEST_F(FfmpegRecordingTest, TheRateIsClampedIntoTheStream) {
  ASSERT_TRUE(Record(nerx::kHandlerUncompressed, 0, 2));
  EXPECT_EQ(nerxtest::Probe(window.videoFileName), "rawvideo|64|48|1/1|2");
  ASSERT_TRUE(Record(0, 40, 3));  // no handler: uncompressed
  EXPECT_EQ(nerxtest::Probe(window.videoFileName), "rawvideo|64|48|30/1|3");
}

TEST(FfmpegEncoders, OnlyThoseThatOpenAtTheFrameSizeAreOffered) {
  // The odd height of 241 is what rules out the three encoders below; at 240 the list must be
  // longer.
  const auto odd = nerx::platform::UsableEncoders(320, 241);
  for (const char* refused : {"libx264", "msvideo1", "cinepak"}) {
    EXPECT_EQ(std::count(odd.begin(), odd.end(), refused), 0) << refused;
  }
  EXPECT_EQ(odd.front(), "rawvideo");
  const auto even = nerx::platform::UsableEncoders(320, 240);
  EXPECT_GT(even.size(), odd.size());
  EXPECT_EQ(nerx::platform::EncoderHandler("rawvideo"), 541215044u);
  EXPECT_EQ(nerx::platform::EncoderHandler("mjpeg"), 1196444237u);
  // An empty or unknown handler falls back to uncompressed, so a stored choice that no longer fits
  // still records.
  EXPECT_EQ(nerx::platform::EncoderForHandler(0, even), "rawvideo");
  EXPECT_EQ(nerx::platform::EncoderForHandler(nerx::FourCC('Z', 'Z', 'Z', 'Z'), even), "rawvideo");
  EXPECT_EQ(nerx::platform::EncoderForHandler(nerx::FourCC('X', 'V', 'I', 'D'), even), "mpeg4");
  // Quality runs from 0 to 10000 upwards while both encoder scales run downwards: 0 gives the
  // coarsest value (31 or 51), 10000 the finest (2 or 0).
  EXPECT_EQ(nerx::platform::QualityValue(nerx::platform::QualityScale::QScale, 0), 31);
  EXPECT_EQ(nerx::platform::QualityValue(nerx::platform::QualityScale::QScale, 10000), 2);
  EXPECT_EQ(nerx::platform::QualityValue(nerx::platform::QualityScale::Crf, 0), 51);
  EXPECT_EQ(nerx::platform::QualityValue(nerx::platform::QualityScale::Crf, 10000), 0);
}

// A full disk: the file size limit of a child process (SIGXFSZ ignored, so
// writes fail with EFBIG). The old final file must survive byte for byte.
TEST_F(FfmpegRecordingTest, AFullDiskStopsTheRecordingAndKeepsTheOldFile) {
  window.fields[VideoField::Width] = "320";
  window.fields[VideoField::Height] = "240";
  const std::vector<uint8_t> old(500000, 0x5A);
  nerxtest::WriteBytes(window.videoFileName, old);
  // The size limit holds for a whole process, so it is set in a child; the test process goes on
  // writing files normally.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    // At 3 bytes a pixel a frame takes 320 * 240 * 3 = 230400 bytes, so one fits below 300000 and
    // a second does not, long before the 20 frames are done.
    rlimit limit{300000, 300000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool recorded = Record(nerx::kHandlerUncompressed, 24, 20);
    // One bit for each broken expectation, so the exit code tells which failed: 5, for example,
    // means success was reported and all frames were counted.
    int code = 0;
    if (recorded) code |= 1;
    if (!G_bCancel) code |= 2;
    if (nerx::G_lVideoFrameNo >= 20) code |= 4;
    // Leaves without running destructors or the rest of the test runner, which belong to the
    // parent; the parent still needs the folder for its checks.
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(nerxtest::ReadBytes(window.videoFileName), old);
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    EXPECT_NE(e.path().filename().string().rfind("Nerx_VideoTemp", 0), 0u) << e.path();
  }
}

}  // namespace
