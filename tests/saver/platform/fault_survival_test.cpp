// Faults a user's machine can hand the program, each survived by the real
// program under a private Xvfb: a settings file that is read-only, a folder,
// or unreadable (nothing written, nothing lost, the run goes on), and a
// broken installation (libNerxPix.so missing, or one export missing), a
// preview whose host window is destroyed while it draws, and templates that
// are a folder, empty or 100 MB of garbage.
//
// File modes do not stop root, so as root the program runs as the user
// "nobody" (setpriv, an argument list) in folders that user owns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "process_helpers.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool AsRoot() { return geteuid() == 0; }

// A folder the program's user owns and can enter. As root it lives in /tmp:
// the build tree may sit below a folder that "nobody" cannot enter.
std::string UserFolder(const std::string& name, mode_t mode = 0755) {
  std::string folder;
  if (AsRoot()) {
    std::string pattern = "/tmp/nerx-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data())) folder = pattern;
  } else {
    folder = nerxtest::FreshFolder(name);
  }
  if (folder.empty()) return folder;
  if (AsRoot() && chown(folder.c_str(), kNobody, kNobody) != 0) return {};
  chmod(folder.c_str(), mode);
  return folder;
}

// What a run left behind on standard error that is a fault, not a message.
bool LooksLikeACrash(const std::string& err) {
  return err.find("AddressSanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos ||
         err.find("Segmentation fault") != std::string::npos;
}

class FaultSurvivalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    binDir = bin;
    if (AsRoot()) {
      // The program and its library, copied where "nobody" can run them.
      programCopy = UserFolder("fault-program");
      ASSERT_FALSE(programCopy.empty());
      for (const char* file : {"nerx-veltrane", "libNerxPix.so"}) {
        ASSERT_TRUE(fs::copy_file(binDir + "/" + file, programCopy + "/" + file)) << file;
      }
      binDir = programCopy;
    }
    runtime = UserFolder("fault-runtime", 0700);
    config = UserFolder("fault-config");
    ASSERT_FALSE(runtime.empty());
    ASSERT_FALSE(config.empty());
    ASSERT_TRUE(fs::create_directory(config + "/Nerx"));
    if (AsRoot()) {
      ASSERT_EQ(chown((config + "/Nerx").c_str(), kNobody, kNobody), 0);
    }
    // A template the command line can name, readable by the program's user.
    templatePath = config + "/Night Shells.vlt";
    std::ofstream(templatePath, std::ios::binary) << "\r\n[Veltrane]\r\nVelt_Pixels=4321\r\n";
    chmod(templatePath.c_str(), 0644);
  }
  void TearDown() override {
    for (const std::string& f : {config, runtime, installed, programCopy}) {
      if (f.empty()) continue;
      std::error_code ec;
      fs::permissions(f, fs::perms::owner_all, fs::perm_options::add, ec);
      for (const auto& e : fs::recursive_directory_iterator(f, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(f, ec);
    }
  }

  // Runs the program (by default the one of this build) as the ordinary user.
  int Run(std::vector<std::string> args, std::string* err, const std::string& program = {}, int timeoutSeconds = 60) {
    args.insert(args.begin(), program.empty() ? binDir + "/nerx-veltrane" : program);
    if (AsRoot()) {
      args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    }
    return nerxtest::RunProgram(args,
                                {{"DISPLAY", xvfb.Display()},
                                 {"XDG_CONFIG_HOME", config},
                                 {"XDG_RUNTIME_DIR", runtime},
                                 {"QT_QPA_PLATFORM", "xcb"}},
                                err, timeoutSeconds);
  }

  // The command lines every fault case runs: a preview without a host ends
  // at once; the saver, and a template start that loads into the store and
  // then runs the saver, go on until they are stopped (-1: still running
  // when killed after a few seconds).
  void RunsSurvive(const char* what, std::string* allErrors = nullptr) {
    struct Line {
      std::vector<std::string> args;
      int code;
    };
    for (const Line& line : {Line{{"/p", "0"}, 0}, Line{{"/S"}, -1}, Line{{templatePath}, -1}}) {
      std::string err;
      EXPECT_EQ(Run(line.args, &err, {}, line.code == 0 ? 60 : 4), line.code) << what << ", " << line.args[0] << ": " << err;
      EXPECT_FALSE(LooksLikeACrash(err)) << what << ", " << line.args[0] << ": " << err;
      if (allErrors) *allErrors += err;
    }
  }

  std::string IniPath() const { return config + "/Nerx/Veltrane.ini"; }

  nerxtest::PrivateXvfb xvfb{"1024x768x24"};
  std::string binDir, runtime, config, templatePath, installed, programCopy;
};

TEST_F(FaultSurvivalTest, SettingsFileThatCannotBeWrittenOrRead) {
  if (AsRoot()) {
    ASSERT_TRUE(fs::exists("/usr/bin/setpriv"));
  }
  // No first-start size in the file: the start-up tries to store one.
  const std::string stored = "[Veltrane]\nVelt_Pixels=1234\n";
  struct Case {
    const char* what;
    bool asFolder;
    mode_t mode;
  };
  for (const Case& c : {Case{"read-only settings file", false, 0444}, Case{"unreadable settings file", false, 0},
                        Case{"settings file that is a folder", true, 0755}}) {
    fs::remove_all(IniPath());
    if (c.asFolder) {
      ASSERT_TRUE(fs::create_directory(IniPath()));
    } else {
      std::ofstream(IniPath(), std::ios::binary) << stored;
    }
    ASSERT_EQ(chmod(IniPath().c_str(), c.mode), 0);

    RunsSurvive(c.what);

    ASSERT_EQ(chmod(IniPath().c_str(), 0755), 0);
    if (c.asFolder) {
      EXPECT_TRUE(fs::is_directory(IniPath())) << c.what;
      EXPECT_TRUE(fs::is_empty(IniPath())) << c.what;
    } else {
      EXPECT_EQ(FileBytes(IniPath()), stored) << c.what;
    }
    // Nothing was written beside it either (a second file or a leftover).
    for (const auto& e : fs::directory_iterator(config + "/Nerx"))
      EXPECT_EQ(e.path().filename(), "Veltrane.ini") << c.what << ": " << e.path();
  }
}

TEST_F(FaultSurvivalTest, TemplateThatIsAFolderEmptyOrGarbage) {
  const std::string stored = "[Veltrane]\nVelt_Pixels=1234\n";
  std::ofstream(IniPath(), std::ios::binary) << stored;
  if (AsRoot()) {
    ASSERT_EQ(chown(IniPath().c_str(), kNobody, kNobody), 0);
  }
  const std::string folderTemplate = config + "/Folder Theme.vlt";
  ASSERT_TRUE(fs::create_directory(folderTemplate));
  const std::string empty = config + "/Empty.vlt";
  std::ofstream(empty, std::ios::binary).flush();
  const std::string garbage = config + "/Garbage.vlt";
  {
    std::ofstream out(garbage, std::ios::binary);
    std::vector<char> block(1 << 20);
    uint32_t s = 88172645u;
    for (int mb = 0; mb < 100; ++mb) {
      for (char& c : block) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        c = static_cast<char>(s >> 24);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  for (const std::string& path : {folderTemplate, empty, garbage}) {
    chmod(path.c_str(), 0755);
    std::string err;
    EXPECT_EQ(Run({path}, &err, {}, 6), -1) << path << ": " << err;  // the saver runs on
    EXPECT_FALSE(LooksLikeACrash(err)) << path << ": " << err;
    // A folder cannot be read: the look stays the user's (a load would have
    // stored the default 50000).
    if (path == folderTemplate) {
      EXPECT_NE(FileBytes(IniPath()).find("Velt_Pixels=1234\n"), std::string::npos) << FileBytes(IniPath());
    }
  }
}

TEST_F(FaultSurvivalTest, LibraryMissingOrMissingAnExport) {
  const char* stub = std::getenv("NERX_STUB_DIR");
  ASSERT_NE(stub, nullptr);
  // The program copied into a folder of its own: without the library, then
  // with the library that lacks InitRandomArray.
  installed = UserFolder("fault-install");
  ASSERT_FALSE(installed.empty());
  const std::string program = installed + "/nerx-veltrane";
  ASSERT_TRUE(fs::copy_file(binDir + "/nerx-veltrane", program));
  for (const char* what : {"library missing", "library missing an export"}) {
    if (std::string(what) == "library missing an export") {
      ASSERT_TRUE(fs::copy_file(std::string(stub) + "/libNerxPix.so", installed + "/libNerxPix.so"));
    }
    std::string err;
    EXPECT_EQ(Run({"/p", "0"}, &err, program), 0) << what << ": " << err;
    EXPECT_FALSE(LooksLikeACrash(err)) << what << ": " << err;
    EXPECT_EQ(Run({"/S"}, &err, program, 4), -1) << what << ": " << err;  // the saver runs on
    EXPECT_FALSE(LooksLikeACrash(err)) << what << ": " << err;
    // It says what is missing, once.
    const std::string message = std::string(what) == "library missing" ? "libNerxPix.so could not be loaded"
                                                                        : "has no export InitRandomArray";
    EXPECT_NE(err.find(message), std::string::npos) << what << ": " << err;
    EXPECT_EQ(err.find(message), err.rfind(message)) << what << ": " << err;
  }
}

// The host of "/P" destroyed at any moment: before the preview has found it,
// while it embeds, and while it draws. The preview ends by itself, cleanly.
TEST_F(FaultSurvivalTest, PreviewHostDestroyedWhileDrawing) {
  xcb_connection_t* c = xcb_connect(xvfb.Display().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const std::string errPath = runtime + "/preview-stderr.txt";
  for (int delayMs : {0, 150, 400, 900, 1600}) {
    xcb_window_t host = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, host, screen->root, 10, 10, 152, 112, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, host);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    std::vector<std::string> argv = {binDir + "/nerx-veltrane", "/P", std::to_string(host)};
    auto envStrings = nerxtest::EnvironmentWith(
        {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}});
    auto cargs = nerxtest::CArgs(argv);
    auto cenv = nerxtest::CArgs(envStrings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data()), 0);
    posix_spawn_file_actions_destroy(&fa);

    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    xcb_destroy_window(c, host);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    int status = 0, code = -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (code == -2) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    const std::string err = FileBytes(errPath);
    EXPECT_EQ(code, 0) << "host destroyed after " << delayMs << " ms: " << err;
    EXPECT_FALSE(LooksLikeACrash(err)) << "host destroyed after " << delayMs << " ms: " << err;
  }
  xcb_disconnect(c);
}

}  // namespace
