// The properties window's preview in the real program under a private Xvfb,
// driven with xdotool as a user would: "Preview" runs the animation in the
// window, Esc stops it and leaves the window, a second Esc closes it; only the
// placement and the preview's run counter are written.
#include <gtest/gtest.h>

#include <QSettings>
#include <sstream>

#include "x11_test_helpers.h"

namespace {

using nerxtest::Clock;

// Where the preview button and the preview picture lie in the window, in
// pixels from its top-left corner under the pinned test fonts (the menu bar
// is 17 pixels high).
constexpr int kMenuBar = 17;
constexpr int kPreviewButtonX = 4 + 8 + 36;
constexpr int kPreviewButtonY = kMenuBar + 240 + 1 + 9;
// A part of the preview picture well inside it at every window size.
constexpr int kPictureX = 4 + 8 + 20;
constexpr int kPictureY = kMenuBar + 240 + 20 + 20;
constexpr int kPictureW = 280;
constexpr int kPictureH = 160;

class PropsPreviewProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("props-preview-config");
    ASSERT_FALSE(config.empty());
    x = xcb_connect(xvfb.Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  }
  void TearDown() override {
    if (x) xcb_disconnect(x);
  }
  std::map<std::string, std::string> Env() const {
    return {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
  }
  std::unique_ptr<nerxtest::Started> Start() {
    return std::make_unique<nerxtest::Started>(std::vector<std::string>{program, "/C"}, Env());
  }
  std::string Xdo(std::vector<std::string> args) {
    char outPath[] = "/tmp/nerx-xdo-XXXXXX";
    int fd = mkstemp(outPath);
    if (fd < 0) return {};
    args.insert(args.begin(), "/usr/bin/xdotool");
    auto envStrings = nerxtest::EnvironmentWith({{"DISPLAY", xvfb.Display()}});
    auto cargs = nerxtest::CArgs(args);
    auto cenv = nerxtest::CArgs(envStrings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, 1);
    pid_t pid = 0;
    if (posix_spawn(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data()) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    std::string out = nerxtest::ReadFile(outPath);
    unlink(outPath);
    return out;
  }
  // The visible window captioned exactly caption, waiting for it up to timeout.
  std::string Window(const std::string& caption, int timeoutMs = 20000) {
    std::string id;
    nerxtest::Eventually(timeoutMs, [&] {
      std::istringstream in(Xdo({"search", "--onlyvisible", "--name", "^" + caption + "$"}));
      in >> id;
      return !id.empty();
    });
    return id;
  }
  void Key(const std::string& caption, const char* key) {
    const std::string id = Window(caption);
    ASSERT_FALSE(id.empty()) << "no window " << caption;
    Xdo({"windowfocus", "--sync", id});
    Xdo({"key", key});
  }
  // The window's top-left corner on the screen.
  std::pair<int, int> Origin(const std::string& id) {
    std::istringstream in(Xdo({"getwindowgeometry", "--shell", id}));
    int px = 0, py = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("X=", 0) == 0) px = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) py = std::stoi(line.substr(2));
    }
    return {px, py};
  }
  // The pixels of a screen rectangle (BGRx).
  std::vector<uint8_t> Shot(int left, int top, int width, int height) {
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(left), int16_t(top), uint16_t(width),
                         uint16_t(height), ~0u),
        nullptr);
    if (!img) return {};
    const uint8_t* data = xcb_get_image_data(img);
    std::vector<uint8_t> out(data, data + xcb_get_image_data_length(img));
    free(img);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 0;
    return out;
  }
  static int Lit(const std::vector<uint8_t>& shot) {
    int lit = 0;
    for (size_t i = 0; i + 3 < shot.size(); i += 4) lit += (shot[i] | shot[i + 1] | shot[i + 2]) > 24;
    return lit;
  }
  std::map<std::string, std::string> StoredValues() const {
    QSettings s(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat);
    std::map<std::string, std::string> v;
    for (const QString& k : s.allKeys()) {
      if (!k.startsWith(QLatin1String("General/Main/"))) v[k.toStdString()] = s.value(k).toString().toStdString();
    }
    return v;
  }

  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::string program, config;
  xcb_connection_t* x = nullptr;
  xcb_window_t root = 0;
};

TEST_F(PropsPreviewProgramTest, PreviewRunsInTheWindowEscStopsItThenClosesTheWindow) {
  {
    // A store saved once: the first start greets, Return accepts.
    auto first = Start();
    Key("Welcome", "Return");
    Key("Nerx Veltrane Properties", "Return");
    ASSERT_EQ(first->WaitMs(10000), 0);
  }
  const auto before = StoredValues();
  auto run = Start();
  const std::string id = Window("Nerx Veltrane Properties");
  ASSERT_FALSE(id.empty());
  Xdo({"windowfocus", "--sync", id});
  const auto [wx, wy] = Origin(id);
  const int px = wx + kPictureX, py = wy + kPictureY;
  EXPECT_EQ(Lit(Shot(px, py, kPictureW, kPictureH)), 0) << "the picture is black before the preview";

  Xdo({"mousemove", std::to_string(wx + kPreviewButtonX), std::to_string(wy + kPreviewButtonY), "click", "1"});
  const auto clicked = Clock::now();
  std::vector<uint8_t> first;
  ASSERT_TRUE(nerxtest::Eventually(5000, [&] {
    first = Shot(px, py, kPictureW, kPictureH);
    return Lit(first) > 500;
  })) << "the preview shows nothing";
  EXPECT_LT(Clock::now() - clicked, std::chrono::seconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(Shot(px, py, kPictureW, kPictureH), first) << "the preview does not move";

  // Esc stops it: the picture stands still, the window stays.
  Key("Nerx Veltrane Properties", "Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto stopped = Shot(px, py, kPictureW, kPictureH);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Shot(px, py, kPictureW, kPictureH), stopped);
  EXPECT_EQ(run->WaitMs(100), -2);
  EXPECT_FALSE(Window("Nerx Veltrane Properties", 0).empty());

  // Esc again closes the window without saving; the run was counted.
  Key("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(run->WaitMs(10000), 0);
  auto after = StoredValues();
  const auto count = [](const std::map<std::string, std::string>& v) {
    auto it = v.find("General/UseCountPreview");
    return it == v.end() ? 0 : std::stoi(it->second);
  };
  EXPECT_EQ(count(after), count(before) + 1);
  auto beforeRest = before;
  beforeRest.erase("General/UseCountPreview");
  after.erase("General/UseCountPreview");
  EXPECT_EQ(after, beforeRest);
}

}  // namespace
