// The real program under a private Xvfb: "/C", "Create Video Files...",
// the recording button, the compression dialog's OK, and the file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "video_fixture.h"

namespace {

namespace fs = std::filesystem;

class VideoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("video-program-config");
    videos = nerxtest::FreshFolder("video-program-files");
    ASSERT_FALSE(config.empty());
    ASSERT_FALSE(videos.empty());
    env = {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(config, ec);
    fs::remove_all(videos, ec);
  }
  std::string X(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return nerxtest::Capture(args, nullptr, env);
  }
  // The top-left corner of the visible window with this exact caption.
  std::pair<int, int> WindowAt(const std::string& caption) {
    const std::string id = X({"search", "--sync", "--onlyvisible", "--name", "^" + caption + "$"});
    const std::string geometry = X({"getwindowgeometry", id.substr(0, id.find('\n'))});
    std::smatch m;
    if (!std::regex_search(geometry, m, std::regex("Position: (-?\\d+),(-?\\d+)"))) return {-1, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
  }
  void Click(std::pair<int, int> window, int x, int y) {
    X({"mousemove", std::to_string(window.first + x), std::to_string(window.second + y)});
    X({"click", "1"});
  }
  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::string program, config, videos;
  std::map<std::string, std::string> env;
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
    WindowAt("Video Compression");
    X({"key", "Return"});
    for (int i = 0; i < 300 && !recorded; ++i) {
      recorded = fs::exists(video);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the beep and the idle look
    X({"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    X({"key", "Escape"});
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
