// Starts the real program under a private Xvfb with a fresh configuration
// folder.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "process_helpers.h"
#include "x11_test_helpers.h"

namespace {

using nerxtest::kPatienceMs;
using nerxtest::Started;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("program-config");
    ASSERT_FALSE(config.empty());
    errPath = config + "/stderr.txt";
    desktop = std::make_unique<nerxtest::Desktop>(xvfb.Display());
    ASSERT_TRUE(desktop->Ok());
  }
  // A run that goes on (the saver, a window) until the test ends it.
  std::unique_ptr<Started> Start(std::vector<std::string> args) {
    args.insert(args.begin(), program);
    return std::make_unique<Started>(args, nerxtest::ProgramEnv(xvfb.Display(), config), errPath);
  }
  // The saver runs: its window shows while the program goes on.
  void SaverRuns(Started& run) {
    EXPECT_FALSE(desktop->Window("ZIVO:Nerx Veltrane 3.2").empty()) << nerxtest::ReadFile(errPath);
    EXPECT_EQ(run.WaitMs(0), -2) << nerxtest::ReadFile(errPath);
  }
  // A run that starts the saver goes on until killed after timeoutSeconds
  // (the result is then -1).
  int Run(std::vector<std::string> args, std::string* err, int timeoutSeconds = 60) {
    args.insert(args.begin(), program);
    return nerxtest::RunProgram(args, {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config},
                                       {"QT_QPA_PLATFORM", "xcb"}},
                                err, timeoutSeconds);
  }
  QString Stored(const char* key) {
    QSettings s(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat);
    return s.value(key).toString();
  }
  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::unique_ptr<nerxtest::Desktop> desktop;
  std::string program, config, errPath;
};

TEST_F(ProgramTest, FirstStartStoresTheScreenSizeAndDispatches) {
  std::string err;
  // The preview of no window ends at once.
  EXPECT_EQ(Run({"/p", "0"}, &err), 0) << err;
  EXPECT_EQ(Stored("DirectX/DX_WinWidth"), "1280");
  EXPECT_EQ(Stored("DirectX/DX_WinHeight"), "1024");

  // A second start keeps a stored size.
  QSettings(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat)
      .setValue("DirectX/DX_WinWidth", "800");
  EXPECT_EQ(Run({"/p", "0"}, &err), 0) << err;
  EXPECT_EQ(Stored("DirectX/DX_WinWidth"), "800");
  EXPECT_EQ(Stored("DirectX/DX_WinHeight"), "1024");
  {
    // The properties window opens; Esc closes it without saving;
    // its first start puts the screen size back as the factory render size.
    auto run = Start({"/c"});
    // The first start greets the user first.
    EXPECT_TRUE(desktop->KeyTo("Welcome", "Return"));
    EXPECT_TRUE(desktop->Gone("Welcome"));
    EXPECT_TRUE(desktop->KeyTo("Nerx Veltrane Properties", "Escape"));
    EXPECT_EQ(run->WaitMs(kPatienceMs), 0) << nerxtest::ReadFile(errPath);
  }
  EXPECT_EQ(Stored("DirectX/DX_WinWidth"), "1280");

  EXPECT_EQ(Run({"/p", "12345"}, &err), 0) << err;
  EXPECT_EQ(err.find("not built yet"), std::string::npos) << err;
  // A template named on the command line becomes the live configuration.
  const std::string folder = nerxtest::FreshFolder("program-template");
  const std::string path = folder + "/Blue Theme.VLT";
  std::ofstream(path, std::ios::binary) << "\r\n[DirectX]\r\nDX_WinWidth=640\r\nDX_WinHeight=480\r\n"
                                        << "\r\n[Veltrane]\r\nVelt_Pixels=1234\r\n";
  {
    auto saver = Start({folder + "/Blue", "Theme.VLT"});
    SaverRuns(*saver);
    EXPECT_EQ(Stored("DirectX/DX_WinWidth"), "640");
    EXPECT_EQ(Stored("Veltrane/Velt_Pixels"), "1234");
  }
  ASSERT_TRUE(desktop->Gone("ZIVO:Nerx Veltrane 3.2"));
  {
    // One that cannot be read changes nothing and the saver still runs.
    auto saver = Start({"/home/u/Missing", "Theme.VLT"});
    SaverRuns(*saver);
    EXPECT_EQ(Stored("Veltrane/Velt_Pixels"), "1234");
  }
  // No Windows 9x password provider here: nothing happens.
  EXPECT_EQ(Run({"/a", "77"}, &err), 0) << err;
  EXPECT_EQ(err.find("not built yet"), std::string::npos) << err;
}

// Only the user's own file of the product counts: a value in the family's
// organisation file or in a system-wide file does not make a start a second one.
TEST_F(ProgramTest, FirstStartReadsOnlyTheUsersProductFile) {
  const std::string system = nerxtest::FreshFolder("program-system-config");
  ASSERT_FALSE(system.empty());
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(system + "/Nerx");
  std::ofstream(config + "/Nerx.ini") << "[DirectX]\nDX_WinWidth=640\nDX_WinHeight=480\n";
  std::ofstream(system + "/Nerx/Veltrane.ini") << "[DirectX]\nDX_WinWidth=800\nDX_WinHeight=600\n";
  std::string err;
  // The preview of no window ends at once.
  EXPECT_EQ(nerxtest::RunProgram({program, "/p", "0"},
                                 {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config},
                                  {"XDG_CONFIG_DIRS", system}, {"QT_QPA_PLATFORM", "xcb"}},
                                 &err),
            0)
      << err;
  EXPECT_EQ(Stored("DirectX/DX_WinWidth"), "1280");
  EXPECT_EQ(Stored("DirectX/DX_WinHeight"), "1024");
}

TEST_F(ProgramTest, RunningWindowsOfThisProgramAreFound) {
  xcb_connection_t* c = xcb_connect(xvfb.Display().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  for (const std::string caption : {"ZIVO:Nerx Veltrane 3.2", "Nerx Veltrane Properties"}) {
    xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(caption.size()), caption.data());
    xcb_map_window(c, w);
  }
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

  std::string err;
  EXPECT_EQ(Run({"/s"}, &err), 0) << err;
  EXPECT_EQ(err.find("not built yet"), std::string::npos) << err;  // a saver already runs
  EXPECT_EQ(Run({}, &err), 0) << err;
  EXPECT_EQ(err.find("not built yet"), std::string::npos) << err;  // brought to the front instead
  EXPECT_EQ(Run({" /S"}, &err, 3), -1) << err;  // no switch: the saver runs without the test
  xcb_disconnect(c);
}

}  // namespace
