// The properties window of the real program under a private Xvfb, driven
// with xdotool as a user would: open, a second start, Accept with Return,
// Cancel with Esc, and a settings file that cannot be written.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "process_helpers.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program started without waiting for it.
class Started {
 public:
  Started(std::vector<std::string> argv, const std::map<std::string, std::string>& env) {
    auto envStrings = nerxtest::EnvironmentWith(env);
    auto cargs = nerxtest::CArgs(argv);
    auto cenv = nerxtest::CArgs(envStrings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, cargs[0], &fa, nullptr, cargs.data(), cenv.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Started() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 when it is still running after the timeout.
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

class PropsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("props-program-config");
    ASSERT_FALSE(config.empty());
  }
  std::map<std::string, std::string> Env() const {
    return {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
  }
  std::unique_ptr<Started> Start() { return std::make_unique<Started>(std::vector<std::string>{program, "/C"}, Env()); }

  // The ids of the visible windows whose caption is exactly caption, waiting
  // up to timeout for the first.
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
  // Runs xdotool; its standard output.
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
  void Key(const std::string& caption, const char* key) {
    auto ids = Windows(caption);
    ASSERT_FALSE(ids.empty()) << "no window " << caption;
    Xdo({"windowfocus", "--sync", ids[0]});
    Xdo({"key", key});
  }
  // The first start greets the user; the Welcome window goes with Return.
  void PassWelcome() { Key("Welcome", "Return"); }

  std::string IniPath() const { return config + "/Nerx/Veltrane.ini"; }
  std::map<std::string, std::string> StoredValues() const {
    QSettings s(QString::fromStdString(IniPath()), QSettings::IniFormat);
    std::map<std::string, std::string> v;
    for (const QString& k : s.allKeys()) v[k.toStdString()] = s.value(k).toString().toStdString();
    return v;
  }

  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::string program, config;
};

TEST_F(PropsProgramTest, OneWindowReturnAcceptsAndSavesTheSet) {
  auto first = Start();
  PassWelcome();
  ASSERT_EQ(Windows("Nerx Veltrane Properties").size(), 1u);
  EXPECT_EQ(StoredValues().count("Veltrane/Velt_Pixels"), 0u);  // nothing before Accept

  // A second start raises the open window and ends.
  const auto t0 = Clock::now();
  Started second({program, "/C"}, Env());
  EXPECT_EQ(second.Wait(std::chrono::seconds(2)), 0);
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(Windows("Nerx Veltrane Properties").size(), 1u);

  Key("Nerx Veltrane Properties", "Return");
  EXPECT_EQ(first->Wait(std::chrono::seconds(10)), 0);
  const auto v = StoredValues();
  EXPECT_EQ(v.count("General/AnimationType") ? v.at("General/AnimationType") : "", "0");
  int veltrane = 0;
  for (const auto& [k, value] : v) veltrane += k.rfind("Veltrane/", 0) == 0;
  EXPECT_EQ(veltrane, 19);
  EXPECT_EQ(v.at("Veltrane/Velt_Pixels"), "50000");
  EXPECT_EQ(v.at("DirectX/DX_WinWidth"), "1280");
}

TEST_F(PropsProgramTest, EscOnAStoreSavedOnceChangesOnlyThePlacement) {
  {
    auto first = Start();
    PassWelcome();
    Key("Nerx Veltrane Properties", "Return");
    ASSERT_EQ(first->Wait(std::chrono::seconds(10)), 0);
  }
  auto before = StoredValues();
  auto again = Start();
  Key("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(again->Wait(std::chrono::seconds(10)), 0);
  auto after = StoredValues();
  for (auto* v : {&before, &after}) {
    for (auto it = v->begin(); it != v->end();) it = it->first.rfind("General/Main/", 0) == 0 ? v->erase(it) : ++it;
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(StoredValues().count("General/Main/WindowSize"), 1u);
}

// A settings folder that is a regular file cannot be written, even by root:
// Accept warns and the window stays open with its edits.
TEST_F(PropsProgramTest, AReadOnlyStoreWarnsAndKeepsTheWindow) {
  std::filesystem::create_directories(config);
  std::ofstream(config + "/Nerx") << "not a folder\n";
  auto run = Start();
  PassWelcome();
  Key("Nerx Veltrane Properties", "Return");
  ASSERT_EQ(Windows("Nerx Veltrane").size(), 1u) << "no warning box";
  Key("Nerx Veltrane", "Return");
  EXPECT_TRUE(Windows("Nerx Veltrane", 0).empty());
  EXPECT_EQ(Windows("Nerx Veltrane Properties").size(), 1u);
  EXPECT_EQ(run->Wait(std::chrono::milliseconds(300)), -1);  // still running
  Key("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(run->Wait(std::chrono::seconds(10)), 0);
}

}  // namespace
