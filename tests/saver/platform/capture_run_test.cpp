// The real full-screen run under a private Xvfb: the capture keys write
// bitmap files a real image reader opens, the wallpaper goes through a
// stand-in gsettings, and statistics on append the performance report.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QSettings>
#include <filesystem>
#include <regex>

#include "process_helpers.h"

namespace {

namespace fs = std::filesystem;

// Runs argv in folder cwd with the environment changed; returns its pid.
pid_t Spawn(std::vector<std::string> argv, const std::string& cwd, const std::map<std::string, std::string>& env,
            const std::string& errPath) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The file actions run in the child in the order they are added. errPath is therefore opened
  // before the change of folder, and a relative path would be resolved against the test's own
  // folder.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  // Kept in named variables so that the strings behind the argument and environment arrays live
  // until the spawn call has read them.
  auto envStrings = nerxtest::EnvironmentWith(env);
  auto cargs = nerxtest::CArgs(argv);
  auto cenv = nerxtest::CArgs(envStrings);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data());
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns an error number instead of setting errno. Callers check for a pid above
  // 0.
  return rc == 0 ? pid : -1;
}

// Waits for pid; its exit code, or -1 after the timeout (then it is killed).
int WaitExit(pid_t pid, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // A child ended by a signal also gives -1, so a crash and a timeout look the same to the
    // caller.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  // Collects the killed child, so that no zombie process is left behind.
  waitpid(pid, &status, 0);
  return -1;
}

// Polls done every 50 ms until it holds or the time is up.
template <typename F>
bool WaitFor(F&& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look, because the condition may have come true during the final sleep.
  return done();
}

class CaptureRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    run = nerxtest::FreshFolder("capture-run");
    config = nerxtest::FreshFolder("capture-config");
    fakeBin = nerxtest::FreshFolder("capture-path");
    ASSERT_FALSE(run.empty() || config.empty() || fakeBin.empty());
    // The program writes its captures beside itself: run a copy from a folder of its own.
    for (const char* name : {"nerx-veltrane", "libNerxPix.so"})
      fs::copy_file(fs::path(bin) / name, fs::path(run) / name, fs::copy_options::overwrite_existing);
    // The saver's wallpaper command, found first on the PATH: it logs its arguments.
    const std::string fake = fakeBin + "/gsettings";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is made executable and run.
    std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << fakeBin
                        << "/calls.log'; done\nif [ \"$1\" = writable ]; then echo true; fi\n";
    chmod(fake.c_str(), 0755);
  }
  void TearDown() override {
    if (HasFailure()) return;  // kept for a look at what went wrong
    std::error_code ec;
    for (const std::string& dir : {run, config, fakeBin})
      if (!dir.empty()) fs::remove_all(dir, ec);
  }
  // Writes one setting before the program starts, into the file it will find through
  // XDG_CONFIG_HOME. The part of the key before the slash is the section. The temporary QSettings
  // saves the file when it is destroyed at the end of the statement.
  void Store(const char* key, const char* value) {
    QSettings(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat).setValue(key, value);
  }
  // The environment for the saver and the helper tools: the private display, so keys and windows
  // never touch the user's own desktop, and a PATH that starts with the folder of the fake
  // gsettings.
  std::map<std::string, std::string> Env() {
    const char* path = std::getenv("PATH");
    return {{"DISPLAY", xvfb.Display()},
            {"XDG_CONFIG_HOME", config},
            {"QT_QPA_PLATFORM", "xcb"},
            {"PATH", fakeBin + ":" + (path ? path : "/usr/bin:/bin")}};
  }
  // Output of a command given as an argument list.
  std::string Output(std::vector<std::string> argv) {
    // Standard error goes to a second file, so a tool's warnings cannot mix with the text that is
    // compared. Both files are overwritten by the next call.
    const std::string out = run + "/cmd-out.txt";
    const std::string err = run + "/cmd-err.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    auto envStrings = nerxtest::EnvironmentWith(Env());
    auto cargs = nerxtest::CArgs(argv);
    auto cenv = nerxtest::CArgs(envStrings);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data());
    posix_spawn_file_actions_destroy(&fa);
    // A tool that cannot be started gives an empty string. The exit code below is not looked at,
    // so a tool that fails gives whatever it had printed.
    if (rc != 0) return {};
    WaitExit(pid, 20);
    return nerxtest::ReadFile(out);
  }
  bool SaverShown() {
    // The search prints the ids of the matching windows, so any output means that the saver's
    // window is there. The title is matched from end to end.
    return !Output({"xdotool", "search", "--name", "^ZIVO:Nerx Veltrane 3\\.2$"}).empty();
  }
  void Key(const char* key) { Output({"xdotool", "key", key}); }

  // The screen has the size that the tests store as DX_WinWidth and DX_WinHeight.
  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::string run, config, fakeBin;
};

TEST_F(CaptureRunTest, CaptureKeysWriteBitmapsAndStatisticsAppendTheReport) {
  Store("DirectX/DX_WinWidth", "1280");
  Store("DirectX/DX_WinHeight", "1024");
  Store("DirectX/DX_WriteLog", "10");
  Store("DirectX/DX_DesktopPercent", "40");  // the desktop snapshot is taken too
  Store("Advanced/Adv_ScreenCapt", "1");

  const std::string errPath = run + "/stderr.txt";
  const pid_t pid = Spawn({run + "/nerx-veltrane", "/S"}, run, Env(), errPath);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return SaverShown(); }, 15000)) << nerxtest::ReadFile(errPath);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // statistics windows of 10 frames

  const std::string first = run + "/Nerx_Veltrane_ScreenCapture_1.bmp";
  const std::string second = run + "/Nerx_Veltrane_ScreenCapture_2.bmp";
  Key("f");
  // Waits for the first file before the next key is sent, so the numbering of the two captures is
  // certain.
  EXPECT_TRUE(WaitFor([&] { return fs::exists(first); }, 5000));
  Key("space");  // the clipboard; the saver keeps running
  Key("d");
  // The number 2 also shows that the clipboard copy in between used up no index.
  EXPECT_TRUE(WaitFor([&] { return fs::exists(second); }, 5000));
  EXPECT_TRUE(SaverShown());
  // A file exists as soon as it is created, so this leaves time for the capture to be finished
  // before the saver is told to end.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Key("Escape");
  EXPECT_EQ(WaitExit(pid, 15), 0) << nerxtest::ReadFile(errPath);

  // A real image reader opens both with the screen's size.
  for (const std::string& file : {first, second}) {
    EXPECT_EQ(Output({"identify", "-format", "%m %w %h %[channels]", file}), "BMP3 1280 1024 srgb") << file;
    // Prints 1 when the brightest value in the picture is above 0, that is, when at least one
    // pixel is not black.
    EXPECT_EQ(Output({"convert", file, "-format", "%[fx:maxima>0]", "info:"}), "1") << "a black capture: " << file;
  }
  EXPECT_FALSE(fs::exists(run + "/ScreenCapture.bmp"));
  const std::string calls = nerxtest::ReadFile(fakeBin + "/calls.log");
  // The d key also makes its capture the wallpaper. The path is compared without percent-encoding,
  // so the run folder's path must hold no characters that need it.
  EXPECT_NE(calls.find("set\norg.gnome.desktop.background\npicture-uri\n'file://" + second + "'\n"),
            std::string::npos)
      << calls;
  // The index of the last capture is stored, so a later run can go on counting from it.
  EXPECT_EQ(QSettings(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat)
                .value("Advanced/Adv_ImageBufferIndex")
                .toString(),
            "2");

  // The report: eight CR LF lines (five when under a second was measured).
  const std::string log = nerxtest::ReadFile(run + "/NerxPerf.log");
  // Must hold before the next line, where size() - 2 would wrap around for a shorter log.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  std::vector<std::string> lines;
  // Splits the log at each CR LF. Text after the last pair or a lone LF inside a line fails the
  // test.
  for (size_t at = 0; at < log.size();) {
    const size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(log.substr(at, end - at));
    EXPECT_EQ(lines.back().find('\n'), std::string::npos);
    at = end + 2;
  }
  // Fatal for other counts, since each line is matched with the pattern of the same index: four
  // fixed patterns and the total make 5, and the three shares make 8.
  ASSERT_TRUE(lines.size() == 8u || lines.size() == 5u) << log;
  const std::string number = R"( *(\d+))";
  // The digits before the point are optional, so a share below one may be written as ".50".
  const std::string share = R"( *(\d*\.\d\d))";
  std::vector<std::regex> expected = {
      std::regex(std::string(120, '-')),
      std::regex(R"(Nerx Veltrane 3\.2  3\.2\.1000  32-bpp   Screen: 1280\*1024   Pitch: 1280   Blend: \d+   )"
                 R"(Delay: \d+   Pixels: \d+)"),
      std::regex("nerx-veltrane"),
      std::regex(R"(fps: \d*\.\d\d  F: [1-9]\d*0  T: 00:00:00:\d\d  \d\d/\d\d/\d{4} \d\d:\d\d)"),
  };
  // The pattern of the line above wants a frame count ending in 0, because DX_WriteLog is 10 and
  // frames are measured in groups of that size.
  if (lines.size() == 8u) {
    expected.emplace_back("   Math     :  " + number + "   " + share + " %");
    expected.emplace_back("   Blending :  " + number + "   " + share + " %");
    expected.emplace_back("   Blt/Flip :  " + number + "   " + share + " %");
  }
  expected.emplace_back("   Total    :  " + number + "   100\\.00 %");
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], expected[i])) << lines[i];
  // The number is padded on the left, so the line is as long for 1 as for 1000 and the columns
  // stay aligned.
  EXPECT_EQ(lines.back().size(), std::string("   Total    :        1   100.00 %").size());
}

TEST_F(CaptureRunTest, TheDesktopShowsThroughTheAnimation) {
  // A blue desktop: a window over the whole screen, there before the saver starts.
  xcb_connection_t* c = xcb_connect(xvfb.Display().c_str(), nullptr);
  // xcb_connect does not return null when it fails; the error has to be asked for.
  ASSERT_FALSE(xcb_connection_has_error(c));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t blue = 0x0000FF;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels,
                    screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                    &blue);
  xcb_map_window(c, w);
  // Requests are buffered. Waiting for the reply to this one sends them and proves that the server
  // has handled the window before the saver starts. The reply is allocated by the library and must
  // be freed.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

  Store("DirectX/DX_WinWidth", "1280");
  Store("DirectX/DX_WinHeight", "1024");
  Store("DirectX/DX_DesktopPercent", "99");  // the desktop at intensity 253 from the first frame
  Store("DirectX/DX_DesktopFrames", "0");
  const std::string errPath = run + "/stderr.txt";
  const pid_t pid = Spawn({run + "/nerx-veltrane", "/S"}, run, Env(), errPath);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return SaverShown(); }, 15000)) << nerxtest::ReadFile(errPath);
  // Leaves time for some frames to be drawn before the screenshot.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::string shot = run + "/shot.png";
  Output({"import", "-window", "root", shot});
  Key("Escape");
  EXPECT_EQ(WaitExit(pid, 15), 0) << nerxtest::ReadFile(errPath);
  // Closing the connection destroys the blue window, so it is done only after the screenshot and
  // the end of the saver.
  xcb_disconnect(c);

  // The saver covers the screen, yet the screen stays blue, not black.
  const std::string means = Output({"convert", shot, "-format", "%[fx:mean.r>0.5] %[fx:mean.b>0.8]", "info:"});
  // Red must average at most 0.5 and blue above 0.8. A black screen would give "0 0" and a white
  // one "1 1", so only a mostly blue picture passes.
  EXPECT_EQ(means, "0 1") << "means of red and blue";
  EXPECT_FALSE(fs::exists(run + "/ScreenCapture.bmp"));
}

}  // namespace
