// The recorder over a fake writer and dialog: what it opens, stores and
// writes, and what it does when a step fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../engine/temp_folder.h"
#include "video_fixture.h"

namespace {

using nerx::VideoField;
namespace fs = std::filesystem;

// Runs the recorder against the fake writer and dialog of the base fixture, but in a real
// temporary folder, so that temporary files, renames and leftovers can be checked on disk.
class AviOutputTest : public nerxtest::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    window.videoFolder = dir.Path();
    window.videoFileName = dir / "clip.avi";
    nerx::G_lVideoFps = 24;
  }
  // Matches by prefix, so a user's Nerx_VideoTemp.avi is listed too. Directory order is
  // unspecified, which is why the tests compare whole lists only when at most one name is
  // expected.
  std::vector<std::string> TempFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
      const std::string n = e.path().filename().string();
      if (n.rfind("Nerx_VideoTemp", 0) == 0) out.push_back(n);
    }
    return out;
  }
  // n frames of the current canvas through the compositor's hook.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) nerx::WriteVideoFrame();
  }
  nerxtest::TempFolder dir;
};

TEST_F(AviOutputTest, OpenSetsUpTheStreamAndStoresTheOptionsOnceTheFormatIsSet) {
  window.fields[VideoField::Width] = "4000";  // clamped, then the canvas follows
  window.fields[VideoField::Height] = "3000";
  ASSERT_TRUE(nerx::OpenAviFile(true));
  // The order is part of the contract: each call builds on the one before, and the options are
  // stored only after SetFormat has succeeded.
  EXPECT_EQ(writer.calls, (std::vector<std::string>{"OpenFile", "CreateStream", "MakeCompressedStream", "SetFormat"}));
  EXPECT_EQ(fs::path(writer.path).parent_path().string(), dir.Path());
  ASSERT_EQ(TempFiles().size(), 1u);
  EXPECT_EQ(fs::path(writer.path).filename().string(), TempFiles()[0]);
  // Only the length is compared, since the six characters in place of the X's are filled in at run
  // time.
  EXPECT_EQ(TempFiles()[0].size(), std::string("Nerx_VideoTemp-XXXXXX.avi").size());
  EXPECT_EQ(window.fields[VideoField::Width], "1920");
  EXPECT_EQ(window.fields[VideoField::Height], "1080");
  EXPECT_EQ(nerx::G_lCanvasWidth, 1920);
  EXPECT_EQ(nerx::G_lCanvasHeight, 1080);
  EXPECT_EQ(nerx::G_oCanvasTarget, &window.target);
  EXPECT_EQ(writer.info.fccType, 1935960438u);
  EXPECT_EQ(writer.info.dwScale, 1u);
  EXPECT_EQ(writer.info.dwRate, 24u);
  // Three bytes a pixel: 1920 * 1080 * 3 = 6220800. A row of 5760 bytes is already a multiple of
  // 4, so no padding is added.
  EXPECT_EQ(writer.info.dwSuggestedBufferSize, 1920u * 1080 * 3);
  EXPECT_EQ(writer.info.right, 1920);
  EXPECT_EQ(writer.info.bottom, 1080);
  ASSERT_EQ(writer.format.size(), 40u);
  EXPECT_EQ(writer.options, chooser.choice);
  const char* stored[11] = {"0", "0", "0", "8", "0", "0", "7500", "541215044", "1935960438", "0", "0"};
  // The expected strings follow the order of kCompressOptionKeys; a failure prints the index of
  // the key that differs.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(store.Get("Video", nerx::kCompressOptionKeys[i]), stored[i]) << i;

  // A frame of the canvas reaches the writer as sample 0, 1, ...
  Frames(2);
  // Samples count from 0 while the status shows the number written, so two frames give samples 0
  // and 1 but "Frame: 2". The two spaces after it keep a longer number such as 20 from matching.
  EXPECT_EQ(writer.samples, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(writer.frames[0].size(), 1920u * 1080 * 3);
  EXPECT_NE(window.status.find("Frame: 2  "), std::string::npos);
  nerx::CloseAviFile();
}

TEST_F(AviOutputTest, TheRateIsClampedAndTheNextDialogStartsFromTheStoredChoice) {
  // Rates are held within 1 to 30: 0 becomes 1, 40 becomes 30, and 12 passes unchanged.
  for (auto [fps, rate] : {std::pair{0, 1u}, {40, 30u}, {12, 12u}}) {
    nerx::G_lVideoFps = fps;
    ASSERT_TRUE(nerx::OpenAviFile(false));
    EXPECT_EQ(writer.info.dwRate, rate);
    nerx::CloseAviFile();
  }
  store.Set("Video", "DefaultParms_fccHandler", "1196444237");
  store.Set("Video", "DefaultParms_dwQuality", "5000");
  store.Set("Video", "DefaultParms_dwFlags", "12");
  store.Set("Video", "DefaultParms_dwKeyFrameEvery", "15");
  store.Set("Video", "DefaultParms_cbFormat", "99");  // memory of another process: not taken
  nerx::G_tCompressOptions.cbParms = 4;               // this process's block stays
  // The answer 2 cancels, so nothing is opened, but by then the chooser has recorded in seen the
  // options it was shown with. That is enough to check what was read from the store.
  chooser.answer = 2;
  EXPECT_FALSE(nerx::OpenAviFile(true));
  EXPECT_EQ(chooser.seen.fccHandler, 1196444237u);
  EXPECT_EQ(chooser.seen.dwQuality, 5000u);
  EXPECT_EQ(chooser.seen.dwFlags, 12u);
  EXPECT_EQ(chooser.seen.dwKeyFrameEvery, 15u);
  EXPECT_EQ(chooser.seen.cbFormat, 0u);
  EXPECT_EQ(chooser.seen.cbParms, 4u);
}

TEST_F(AviOutputTest, ACancelledDialogChangesNothing) {
  std::ofstream(window.videoFileName) << "old";
  chooser.answer = 2;
  nerx::ScopedMessageBoxAnswer boxes(nerx::kIdOk);
  EXPECT_FALSE(nerx::OpenAviFile(true));
  // Cancelling is not an error: no box appears, the three bytes of "old" stay, and the writer is
  // still closed once.
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_FALSE(nerx::AviFileOpen());
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_FALSE(store.Get("Video", "DefaultParms_fccHandler").has_value());
  EXPECT_EQ(nerxtest::ReadBytes(window.videoFileName).size(), 3u);
  EXPECT_EQ(writer.closes, 1);
}

TEST_F(AviOutputTest, FailuresWhileOpeningShowOneBoxAndLeaveNothingOpen) {
  // A folder below a regular file cannot hold the temporary file (also as root).
  std::ofstream(dir / "plain") << "x";
  window.videoFileName = dir / "plain/sub/clip.avi";
  {
    // Scoped in a block so that this answer ends before the next one starts, and each list of
    // asked boxes holds only its own failure.
    nerx::ScopedMessageBoxAnswer boxes(nerx::kIdOk);
    EXPECT_FALSE(nerx::OpenAviFile(true));
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].text, "There was an error writing the file.");
    EXPECT_EQ(boxes.asked()[0].style, 64);
    EXPECT_FALSE(nerx::AviFileOpen());
    // The temporary file is created before the dialog is shown, so a folder that cannot be written
    // never gets as far as asking for an encoder.
    EXPECT_EQ(chooser.shown, 0);
  }
  window.videoFileName = dir / "clip.avi";
  // Now the failure comes late, after the dialog was accepted and the temporary file exists, so
  // opening has to undo both the open stream and the file.
  writer.failFormat = true;
  nerx::ScopedMessageBoxAnswer boxes(nerx::kIdOk);
  EXPECT_FALSE(nerx::OpenAviFile(true));
  EXPECT_EQ(boxes.asked().size(), 1u);
  EXPECT_FALSE(nerx::AviFileOpen());
  EXPECT_TRUE(TempFiles().empty());
  // Not stored: the stream was never set up.
  EXPECT_FALSE(store.Get("Video", "DefaultParms_fccHandler").has_value());
}

TEST_F(AviOutputTest, TheFinishedFileReplacesTheFinalOneAndLeftoversAreCleared) {
  // Only names with the generated suffix count as leftovers of a killed recording. The plain name
  // below could belong to the user and must survive.
  std::ofstream(dir / "Nerx_VideoTemp-abc123.avi") << "killed recording";
  std::ofstream(dir / "Nerx_VideoTemp.avi") << "the user's own file";
  std::ofstream(window.videoFileName) << "old";
  ASSERT_TRUE(nerx::OpenAviFile(false));
  EXPECT_FALSE(fs::exists(dir / "Nerx_VideoTemp-abc123.avi"));
  EXPECT_TRUE(fs::exists(dir / "Nerx_VideoTemp.avi"));
  // The fake writer puts no bytes in the file, so the test adds them: "new video" is 9 bytes,
  // which tells the new file from the 3 bytes of "old".
  std::ofstream(writer.path, std::ios::app) << "new video";
  nerx::FinishVideoFile(true, window.videoFileName);
  EXPECT_EQ(nerxtest::ReadBytes(window.videoFileName).size(), 9u);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"Nerx_VideoTemp.avi"});
  EXPECT_EQ(window.beeps, 1);
  EXPECT_TRUE(window.red);
  EXPECT_EQ(window.caption, nerx::kBeginRecordingCaption);
  EXPECT_TRUE(G_bCancel);
}

TEST_F(AviOutputTest, AFailedWriteOrCloseStopsKeepsTheFinalFileAndDeletesTheTemporaryOne) {
  std::ofstream(window.videoFileName) << "old";
  // Round 0 fails on the third write, round 1 only when the file is closed. Both must end the same
  // way on disk.
  for (int failing = 0; failing < 2; ++failing) {
    // The failure and G_bCancel outlast a recording; without clearing them round 1 would start
    // with the failure of round 0.
    nerx::ResetVideoFailure();
    G_bCancel = false;
    writer.failAtFrame = failing == 0 ? 3 : 0;
    writer.failClose = failing == 1;
    window.beeps = 0;
    ASSERT_TRUE(nerx::OpenAviFile(false));
    // Ten planned frames against five written: the planned count is not reached, so a raised
    // G_bCancel can only come from the failure.
    nerx::G_lVideoFrames = 10;
    nerx::G_lVideoFrameNo = 0;
    Frames(5);
    if (failing == 0) {
      EXPECT_TRUE(G_bCancel);
      // Frames 1 and 2 succeed and frame 3 fails, leaving the count at 2. The fake keeps the frame
      // it refused, hence 3 below, and calls 4 and 5 add nothing.
      EXPECT_EQ(nerx::G_lVideoFrameNo, 2);  // the failed frame is not counted
      EXPECT_EQ(writer.frames.size() % 100, 3u);  // nothing written after the failure
      EXPECT_FALSE(nerx::AviFileOpen());
    }
    // In round 0 the file is closed already, so the earlier failure has to be remembered here: no
    // beep and no rename over the final file.
    nerx::FinishVideoFile(true, window.videoFileName);
    EXPECT_TRUE(nerx::VideoWriteFailed());
    EXPECT_EQ(nerx::VideoFailureText(), "There was an error writing the file.");
    EXPECT_EQ(window.beeps, 0);
    EXPECT_EQ(nerxtest::ReadBytes(window.videoFileName).size(), 3u);
    EXPECT_TRUE(TempFiles().empty());
    writer.frames.clear();
  }
}

TEST_F(AviOutputTest, AFailedRenameIsReportedWithTheKeptFile) {
  fs::create_directory(window.videoFileName);  // a folder where the file should go
  // The entry inside keeps the folder from being removed as an empty one, so the rename has no way
  // to succeed.
  fs::create_directory(dir / "clip.avi/inside");
  ASSERT_TRUE(nerx::OpenAviFile(false));
  const std::string temp = writer.path;
  nerx::FinishVideoFile(true, window.videoFileName);
  EXPECT_TRUE(nerx::VideoWriteFailed());
  // The recording itself is complete, so it is kept, and the message has to name the temporary
  // path for the user to find it.
  EXPECT_NE(nerx::VideoFailureText().find(temp), std::string::npos);
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_EQ(window.beeps, 0);
}

TEST_F(AviOutputTest, OnlyTheVideoWindowsOwnRecordingWritesAndNeverPastTheBitmap) {
  ASSERT_TRUE(nerx::OpenAviFile(false));
  nerx::G_lVideoFrames = 100;
  // The hook runs for whatever draws on the canvas. Each of the next two steps breaks one
  // condition, first the run mode and then the target, and neither frame may reach the open file.
  G_lRunMode = 1;  // the full-screen saver
  Frames(1);
  G_lRunMode = 0;
  nerxtest::VideoTarget other;
  nerx::G_oCanvasTarget = &other;  // the properties preview or About
  Frames(1);
  EXPECT_TRUE(writer.frames.empty());
  nerx::G_oCanvasTarget = &window.target;
  Frames(1);
  EXPECT_EQ(writer.frames.size(), 1u);

  // A canvas that is not the bitmap's size is never converted into it.
  nerx::G_lCanvasWidth += 4;
  // The frame buffer grows with the canvas, so there are enough pixels to read; the refusal must
  // come from comparing the sizes. It counts as a write failure and closes the file.
  nerx::G_aFrame.resize(static_cast<size_t>(nerx::G_lCanvasWidth) * nerx::G_lCanvasHeight + 1);
  Frames(1);
  EXPECT_EQ(writer.frames.size(), 1u);
  EXPECT_TRUE(nerx::VideoWriteFailed());
  EXPECT_TRUE(G_bCancel);
  EXPECT_FALSE(nerx::AviFileOpen());
}

TEST_F(AviOutputTest, ThePlannedCountRaisesTheStopFlag) {
  ASSERT_TRUE(nerx::OpenAviFile(false));
  // With 3 planned, the flag is still down after frame 2 and goes up with frame 3 itself, not on a
  // fourth call.
  nerx::G_lVideoFrames = 3;
  clock.now = 1000;
  nerx::G_lVideoStartTick = 1000;
  Frames(2);
  EXPECT_FALSE(G_bCancel);
  Frames(1);
  EXPECT_TRUE(G_bCancel);
  nerx::CloseAviFile();
}

}  // namespace
