// The real program under a private Xvfb: "/C", "Create Video Files...",
// the recording button, the compression dialog's OK, and the file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "../platform/x11_test_helpers.h"
#include "video_fixture.h"

namespace {

namespace fs = std::filesystem;

class VideoProgramTest : public nerxtest::ProgramUnderXvfb {
 protected:
  VideoProgramTest() : ProgramUnderXvfb("video-program") {}
  void SetUp() override {
    ProgramUnderXvfb::SetUp();
    videos = nerxtest::FreshFolder("video-program-files");
    ASSERT_FALSE(videos.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(config, ec);
    fs::remove_all(videos, ec);
  }
  // The top-left corner of the visible window with this exact caption, once
  // it has drawn itself.
  std::pair<int, int> WindowAt(const std::string& caption) {
    const std::string id = desktop->Window(caption);
    if (id.empty() || !desktop->Shown(id)) return {-1, -1};
    const nerxtest::Geometry g = desktop->GeometryOf(id);
    return {g.x, g.y};
  }
  void Click(std::pair<int, int> window, int x, int y) {
    desktop->Xdo({"mousemove", std::to_string(window.first + x), std::to_string(window.second + y)});
    desktop->Xdo({"click", "1"});
  }
  std::string videos;
};

TEST_F(VideoProgramTest, CreateVideoFilesRecordsThePlannedFramesIntoTheChosenFile) {
  const std::string video = videos + "/clip.avi";
  fs::create_directories(config + "/Nerx");
  std::ofstream(config + "/Nerx/Veltrane.ini")
      << "[%General]\nResetSettings=1\n\n[Video]\nAgreeEULA=1\nFrameTimeQty=0\nFrameTotal=24\nFrameRate=12\n"
      << "ImageWidth=160\nImageHeight=120\nBlackFramesBegin=2\nBlackFramesEnd=1\nCycleThemes=0\n"
      << "DefaultParms_fccHandler=541215044\nDefaultDirectory=" << videos << "/\nVideoFilename=" << video << "\n";

  bool recorded = false;
  std::thread user([&] {
    // "Create Video Files..." over the properties preview, then the
    // recording button at the top of the video window's preview frame.
    Click(WindowAt("Nerx Veltrane Properties"), 274, 267);
    Click(WindowAt("Nerx Veltrane Video Creation"), 176, 280);
    desktop->KeyTo("Video Compression", "Return");
    for (int i = 0; i < 300 && !recorded; ++i) {
      recorded = fs::exists(video);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the beep and the idle look
    desktop->KeyTo("Nerx Veltrane Video Creation", "Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    desktop->KeyTo("Nerx Veltrane Properties", "Escape");
  });
  std::string err;
  const int code = nerxtest::RunProgram({program, "/C"}, env, &err, 90);
  user.join();
  EXPECT_EQ(code, 0) << err;
  ASSERT_TRUE(recorded);
  EXPECT_EQ(nerxtest::Probe(video), "rawvideo|160|120|12/1|27");
  const auto first = nerxtest::DecodeFrame(video, 0);
  ASSERT_EQ(first.size(), 160u * 120 * 3);
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](uint8_t v) { return v == 0; }));
  for (const auto& e : fs::directory_iterator(videos)) {
    EXPECT_EQ(e.path().filename().string(), "clip.avi");
  }
}

}  // namespace
