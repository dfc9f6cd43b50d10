// Saving a template replaces the old file only with a complete new one: the
// values go to a temporary file beside it, which is flushed to disk and
// renamed over the target with the target's permission bits.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/template_file.h"
#include "engine_fixture.h"
#include "temp_folder.h"

namespace {

using namespace nerx;

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A save of a few values of some kilobytes, so a small file-size limit stops it.
bool SaveLongTemplate(const std::string& path) {
  for (int i = 0; i < 40; ++i) WriteTemplateValue("Advanced", "Key" + std::to_string(i), std::string(100, 'x'), path);
  return CloseTemplateFile();
}

class TemplateSaveTest : public EngineTest {
 protected:
  nerxtest::TempFolder folder;
  const std::vector<uint8_t> oldBytes = Bytes("\r\n[Old]\r\nValue=1\r\n");
};

TEST_F(TemplateSaveTest, ASaveReplacesTheFileKeepingItsModeAndLeavesNothingElse) {
  const std::string path = folder / "calm.VLT";
  nerxtest::WriteBytes(path, oldBytes);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  WriteTemplateValue("GenColor", "HWC_ConeBright", 100, path);
  // Until the save ends, the old file stands and the new one is a hidden
  // temporary file no template list shows.
  EXPECT_EQ(nerxtest::ReadBytes(path), oldBytes);
  const std::vector<std::string> during = FolderEntries(folder.Path());
  ASSERT_EQ(during.size(), 2u);
  for (const std::string& n : during) {
    if (n == "calm.VLT") continue;
    EXPECT_EQ(n.front(), '.') << n;
    EXPECT_EQ(n.substr(n.size() - 5), ".part") << n;
  }
  ASSERT_TRUE(CloseTemplateFile());
  EXPECT_EQ(nerxtest::ReadBytes(path), Bytes("\r\n[GenColor]\r\nHWC_ConeBright=100\r\n"));
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"calm.VLT"});
}

TEST_F(TemplateSaveTest, ANewFileGetsTheUsualModeLessTheUmask) {
  const mode_t old = ::umask(022);
  WriteTemplateValue("GenColor", "HWC_ConeBright", 100, folder / "new.VLT");
  const bool ok = CloseTemplateFile();
  ::umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ModeOf(folder / "new.VLT"), 0644u);
}

TEST_F(TemplateSaveTest, ASaveThatCannotStartKeepsTheOldFileAndDropsTheRest) {
  const std::string readOnly = folder / "kept.VLT";
  nerxtest::WriteBytes(readOnly, oldBytes);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::mkdir((folder / "folder.VLT").c_str(), 0755), 0);
  const std::string targets[] = {readOnly, folder / "folder.VLT", folder / "missing/x.VLT", ""};
  for (const std::string& target : targets) {
    G_sTemplatePath.clear();
    WriteTemplateValue("GenColor", "HWC_ConeBright", 100, target);
    EXPECT_EQ(G_iTemplateFileNo, 0) << target;
    EXPECT_FALSE(CloseTemplateFile()) << target;
  }
  EXPECT_EQ(nerxtest::ReadBytes(readOnly), oldBytes);
  const std::vector<std::string> left = FolderEntries(folder.Path());
  EXPECT_EQ(left.size(), 2u);  // kept.VLT and folder.VLT only

  // Once a save could not start, its later values do not start a file that
  // lacks the first ones; the next save starts afresh.
  const std::string other = folder / "other.VLT";
  WriteTemplateValue("Admin", "Product", "x", folder / "missing/x.VLT");
  WriteTemplateValue("GenColor", "HWC_ConeBright", 100, other);
  EXPECT_FALSE(CloseTemplateFile());
  EXPECT_EQ(nerxtest::ReadBytes(other), std::vector<uint8_t>{});
  WriteTemplateValue("GenColor", "HWC_ConeBright", 100, other);
  EXPECT_TRUE(CloseTemplateFile());
  EXPECT_EQ(nerxtest::ReadBytes(other), Bytes("\r\n[GenColor]\r\nHWC_ConeBright=100\r\n"));
}

TEST_F(TemplateSaveTest, AWriteThatFailsKeepsTheOldFileByteForByte) {
  // A child process whose files may not grow past 100 bytes (works as root,
  // where file modes do not stop a write).
  const std::string path = folder / "calm.VLT";
  nerxtest::WriteBytes(path, oldBytes);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = SaveLongTemplate(path);
    ::_exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failing save reported success";
  EXPECT_EQ(nerxtest::ReadBytes(path), oldBytes);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"calm.VLT"});
}

TEST_F(TemplateSaveTest, ALinkStaysALinkAndItsFileIsReplaced) {
  const std::string real = folder / "real.VLT";
  const std::string link = folder / "link.VLT";
  nerxtest::WriteBytes(real, oldBytes);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  WriteTemplateValue("GenColor", "HWC_ConeBright", 7, link);
  ASSERT_TRUE(CloseTemplateFile());
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(nerxtest::ReadBytes(real), Bytes("\r\n[GenColor]\r\nHWC_ConeBright=7\r\n"));
}

TEST_F(TemplateSaveTest, FillCacheReportsAFileThatCannotBeRead) {
  ClearTemplateCache();
  EXPECT_FALSE(FillCache(folder / "missing.VLT"));
  EXPECT_FALSE(FillCache(folder.Path()));  // a folder
  EXPECT_TRUE(G_sTemplateCache.empty());
  nerxtest::WriteBytes(folder / "a.VLT", oldBytes);
  EXPECT_TRUE(FillCache(folder / "a.VLT"));
  EXPECT_EQ(ReadTemplateValue("Old", "Value", 0), "1");
  ClearTemplateCache();
}

}  // namespace
