// Faults a user's machine can hand the program, each survived by the real
// program under a private Xvfb: a settings file that is read-only, a folder,
// or unreadable (nothing written, nothing lost, the run goes on), and a
// broken installation (libNerxPix.so missing, or one export missing).
//
// File modes do not stop root, so as root the program runs as the user
// "nobody" (setpriv, an argument list) in folders that user owns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A folder the program's user owns and can enter.
std::string UserFolder(const std::string& name, mode_t mode = 0755) {
  const std::string folder = nerxtest::FreshFolder(name);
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
    for (const std::string& f : {config, runtime, installed}) {
      if (f.empty()) continue;
      std::error_code ec;
      fs::permissions(f, fs::perms::owner_all, fs::perm_options::add, ec);
      for (const auto& e : fs::recursive_directory_iterator(f, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(f, ec);
    }
  }

  // Runs the program (by default the one of this build) as the ordinary user.
  int Run(std::vector<std::string> args, std::string* err, const std::string& program = {}) {
    args.insert(args.begin(), program.empty() ? binDir + "/nerx-veltrane" : program);
    if (AsRoot()) {
      args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    }
    return nerxtest::RunProgram(args,
                                {{"DISPLAY", xvfb.Display()},
                                 {"XDG_CONFIG_HOME", config},
                                 {"XDG_RUNTIME_DIR", runtime},
                                 {"QT_QPA_PLATFORM", "xcb"}},
                                err);
  }

  // The command lines every fault case runs: a preview without a host (ends
  // at once) and a template start (loads into the store, then runs).
  void RunsSurvive(const char* what) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"/p", "0"},
                                                 std::vector<std::string>{templatePath}}) {
      std::string err;
      EXPECT_EQ(Run(args, &err), 0) << what << ", " << args[0] << ": " << err;
      EXPECT_FALSE(LooksLikeACrash(err)) << what << ", " << args[0] << ": " << err;
    }
  }

  std::string IniPath() const { return config + "/Nerx/Veltrane.ini"; }

  nerxtest::PrivateXvfb xvfb{"1024x768x24"};
  std::string binDir, runtime, config, templatePath, installed;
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
    EXPECT_EQ(Run({path}, &err), 0) << path << ": " << err;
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
    for (const std::vector<std::string>& args : {std::vector<std::string>{"/p", "0"},
                                                 std::vector<std::string>{templatePath}}) {
      std::string err;
      EXPECT_EQ(Run(args, &err, program), 0) << what << ", " << args[0] << ": " << err;
      EXPECT_FALSE(LooksLikeACrash(err)) << what << ", " << args[0] << ": " << err;
    }
  }
}

}  // namespace
