// Outside input that used to hang the real program or bloat the user's
// settings, each under a private Xvfb: a template on the command line that
// is a FIFO, /dev/zero behind a symbolic link, or a file with a 20 MB value;
// a FIFO among the templates of the cycling folder; a preview host window of
// 20000 x 20000 pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QSettings>
#include <filesystem>
#include <fstream>

#include "platform/window_finder_x11.h"
#include "process_helpers.h"
#include "x11_test_helpers.h"

namespace {

namespace fs = std::filesystem;
using nerxtest::Eventually;
using nerxtest::kPatienceMs;
using nerxtest::LitPixels;
using nerxtest::Started;

constexpr const char* kSaverCaption = "ZIVO:Nerx Veltrane 3.2";

// The peak resident memory of a running process in bytes, 0 when unknown.
uint64_t PeakResidentBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

class OutsideInputTest : public nerxtest::ProgramUnderXvfb {
 protected:
  OutsideInputTest() : ProgramUnderXvfb("outside-input", "1024x768x24") {}
  void SetUp() override {
    ProgramUnderXvfb::SetUp();
    files = nerxtest::FreshFolder("outside-input-files");
    ASSERT_FALSE(files.empty());
    c = desktop->Connection();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(files, ec);
    fs::remove_all(config, ec);
  }
  void Store(const std::map<QString, QString>& values) {
    QSettings s(QString::fromStdString(IniPath()), QSettings::IniFormat);
    for (const auto& [key, value] : values) s.setValue(key, value);
  }
  // The saver is on the screen within 2 s, animating, and ends on a key.
  void ShowsTheSaverAndEndsOnAKey(Started& saver, const std::string& what) {
    ASSERT_TRUE(saver.Ok()) << what;
    nerx::platform::X11WindowFinder finder(xvfb.Display());
    EXPECT_TRUE(Eventually(2000, [&] { return finder.FindX11Window(kSaverCaption) > 0; })) << what;
    EXPECT_TRUE(Eventually(kPatienceMs, [&] { return LitPixels(c, desktop->Root(), 640, 480) > 1000; }))
        << what << ": no animation on the screen";
    ASSERT_EQ(desktop->XdoCode({"key", "a"}), 0);
    EXPECT_EQ(saver.WaitMs(kPatienceMs), 0) << what;
  }

  std::string files;
  xcb_connection_t* c = nullptr;
};

// None of these is a template that can be read: the saver runs at once with
// the stored settings, and the settings file stays as small as it was.
TEST_F(OutsideInputTest, CommandLineTemplatesThatAreNoTemplatesRunTheSaverWithTheStoredSettings) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"/dev/zero through a symbolic link", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
      {"a value of 20 MB",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "\r\n[Veltrane]\r\nVelt_Pixels=" << std::string(20u << 20, '9')
                                               << "\r\n";
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    Store({{"Veltrane/Velt_Pixels", "1234"}});
    const std::string path = files + "/input" + std::to_string(n++) + ".vlt";
    c.make(path);
    {
      Started saver({program, path}, env);
      ShowsTheSaverAndEndsOnAKey(saver, c.what);
    }
    EXPECT_EQ(Stored("Veltrane/Velt_Pixels"), "1234") << c.what;
    EXPECT_LT(fs::file_size(IniPath()), 64u * 1024) << c.what;
  }
}

// Style 0 starts at the FIFO: the pass goes on to the next entry, whose look
// reaches the store.
TEST_F(OutsideInputTest, AFifoInTheCyclingFolderIsSkipped) {
  ASSERT_EQ(::mkfifo((files + "/fifo.vlt").c_str(), 0600), 0);
  std::ofstream(files + "/good.vlt", std::ios::binary) << "\r\n[Veltrane]\r\nVelt_Pixels=4321\r\n";
  Store({{"General/UseCountSaver", "5"},
         {"Veltrane/Velt_Pixels", "1234"},
         {"Advanced/Adv_ZivoCycle", "1"},
         {"Advanced/Adv_ThemeFlags", "0"},
         {"Advanced/Adv_CycleStyle", "0"},
         {"Advanced/Adv_TempDirectory", QString::fromStdString(files)},
         {"Advanced/Adv_TempFileCount", "2"},
         {"Advanced/Adv_TempFile0000", "fifo.vlt"},
         {"Advanced/Adv_TempFile0001", "good.vlt"}});
  {
    Started saver({program, "/S"}, env);
    ShowsTheSaverAndEndsOnAKey(saver, "FIFO in the cycling folder");
  }
  EXPECT_EQ(Stored("Veltrane/Velt_Pixels"), "4321");
}

// Any X client can make a host this large. The picture and its frame stop at
// what the screen can show, so the memory stays that of a full-screen run.
TEST_F(OutsideInputTest, PreviewIntoA20000By20000HostStaysSmallAndEndsWithTheHost) {
  const xcb_window_t host = nerxtest::MapWindow(c, 0, 0, 20000, 20000);

  Started preview({program, "/P", std::to_string(host)}, env);
  ASSERT_TRUE(preview.Ok());
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return LitPixels(c, host, 640, 480) > 1000; })) << "nothing drawn in the host";
  EXPECT_EQ(preview.WaitMs(500), -2);
  const uint64_t peak = PeakResidentBytes(preview.Pid());
  EXPECT_GT(peak, 0u);
  EXPECT_LT(peak, uint64_t{1} << 30) << "peak resident bytes";
  // The picture inside the host covers the screen, no more.
  EXPECT_EQ(nerxtest::OnlyChildSize(c, host), std::make_pair(1024, 768));

  xcb_destroy_window(c, host);
  nerxtest::Sync(c);
  EXPECT_EQ(preview.WaitMs(kPatienceMs), 0);
}

}  // namespace
