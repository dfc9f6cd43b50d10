// The real program under a private Xvfb, driven with xdotool as a user
// would: a template saved and opened through the File menu, help and the
// Defaults of the advanced settings, and a web link that cannot be opened.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "process_helpers.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program started in a folder of its own, without waiting for it.
class Started {
 public:
  Started(std::vector<std::string> argv, const std::map<std::string, std::string>& env, const std::string& folder) {
    auto envStrings = nerxtest::EnvironmentWith(env);
    auto cargs = nerxtest::CArgs(argv);
    auto cenv = nerxtest::CArgs(envStrings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    if (posix_spawn(&pid_, cargs[0], &fa, nullptr, cargs.data(), cenv.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Started() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  int Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (Clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = 0;
};

class TemplatesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    program = std::string(std::getenv("NERX_BIN_DIR")) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("templates-program-config");
    work = nerxtest::FreshFolder("templates-program-work");
    noTools = nerxtest::FreshFolder("templates-program-path");
    ASSERT_FALSE(config.empty() || work.empty() || noTools.empty());
  }
  std::unique_ptr<Started> Start() {
    // No xdg-open on the path and no BROWSER: the desktop cannot open links.
    std::map<std::string, std::string> env = {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config},
                                              {"QT_QPA_PLATFORM", "xcb"},    {"PATH", noTools}};
    unsetenv("BROWSER");
    return std::make_unique<Started>(std::vector<std::string>{program, "/C"}, env, work);
  }
  std::vector<std::string> Windows(const std::string& caption, int timeoutSeconds = 20) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    do {
      const std::string out = Xdo({"search", "--onlyvisible", "--name", "^" + caption + "$"});
      std::vector<std::string> ids;
      std::istringstream in(out);
      for (std::string id; in >> id;) ids.push_back(id);
      if (!ids.empty() || timeoutSeconds == 0) return ids;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return {};
  }
  bool Gone(const std::string& caption) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      if (Windows(caption, 0).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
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
  // Keys (one xdotool key argument each) to the window with this caption.
  void Keys(const std::string& caption, std::vector<std::string> keys) {
    auto ids = Windows(caption);
    ASSERT_FALSE(ids.empty()) << "no window " << caption;
    Xdo({"windowfocus", "--sync", ids[0]});
    for (const std::string& k : keys) {
      Xdo({"key", "--delay", "50", k});
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  void Type(const std::string& caption, const std::string& text) {
    auto ids = Windows(caption);
    ASSERT_FALSE(ids.empty()) << "no window " << caption;
    Xdo({"windowfocus", "--sync", ids[0]});
    Xdo({"type", "--delay", "30", text});
  }
  std::string Stored(const std::string& key) const {
    QSettings s(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat);
    return s.value(QString::fromStdString(key), QStringLiteral("<none>")).toString().toStdString();
  }

  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::string program, config, work, noTools;
};

TEST_F(TemplatesProgramTest, SaveOpenAdvancedHelpAndALinkFromTheMenus) {
  auto run = Start();
  Keys("Welcome", {"Return"});
  const std::string props = "Nerx Veltrane Properties";
  ASSERT_EQ(Windows(props).size(), 1u);

  // File > Save Template As..., "calm", Enter: calm.VLT in the current folder.
  Keys(props, {"alt+f", "a"});
  ASSERT_EQ(Windows("Enter or Select Template to Save").size(), 1u);
  Type("Enter or Select Template to Save", "calm");
  Keys("Enter or Select Template to Save", {"Return"});
  ASSERT_TRUE(Gone("Enter or Select Template to Save"));
  const std::string saved = work + "/calm.VLT";
  ASSERT_TRUE(std::filesystem::exists(saved));
  std::string text = nerxtest::ReadFile(saved);
  EXPECT_EQ(text.rfind("\r\n[Admin]\r\nProduct=Nerx Veltrane\r\n", 0), 0u);

  // File > Open Template... loads it (changed on disk, so the load shows).
  text = std::regex_replace(text, std::regex("Velt_ESpeed=[0-9]+"), "Velt_ESpeed=77");
  std::ofstream(saved, std::ios::binary) << text;
  Keys(props, {"alt+f", "o"});
  ASSERT_EQ(Windows("Select Template to Open").size(), 1u);
  Type("Select Template to Open", "calm.VLT");
  Keys("Select Template to Open", {"Return"});
  ASSERT_TRUE(Gone("Select Template to Open"));

  // Edit > Advanced Settings...: F1 shows the help; Defaults and OK store.
  Keys(props, {"alt+e", "a"});
  ASSERT_EQ(Windows("Advanced Settings").size(), 1u);
  Keys("Advanced Settings", {"F1"});
  EXPECT_EQ(Windows("Nerx Veltrane Help").size(), 1u);
  Keys("Advanced Settings", {"alt+d", "Return"});
  ASSERT_TRUE(Gone("Advanced Settings"));
  EXPECT_EQ(Stored("Advanced/Adv_ImageBufferMax"), "10");

  // Help > Nerx Home Page... cannot reach the desktop: the box says so.
  Keys(props, {"alt+h", "n"});
  ASSERT_EQ(Windows("Nerx Veltrane").size(), 1u) << "no box for the link";
  Keys("Nerx Veltrane", {"Return"});
  ASSERT_TRUE(Gone("Nerx Veltrane"));

  // Accept: the loaded template's effect value reaches the store.
  Keys(props, {"Return"});
  EXPECT_EQ(run->Wait(std::chrono::seconds(10)), 0);
  EXPECT_EQ(Stored("Veltrane/Velt_ESpeed"), "77");
}

}  // namespace
