/*
 * Exercises the template file code from both ends: values written one by one into a sectioned text
 * file, and values looked up in such a file or loaded into the settings store. Writes go to an
 * open file that CloseTemplateFile completes, so the tests close before they read the bytes. Reads
 * go through one cache of the whole file, which has to be cleared before another path is read. The
 * current template path and the open file number are globals shared by these calls.
 */
#include "engine/template_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/cycle_props.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;
namespace fs = std::filesystem;

// Adds a scratch folder to the engine fixture. The process id in its name keeps test processes
// running at the same time apart.
class TemplateFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("nerx_template_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  std::string WriteBytes(const std::string& name, const std::string& bytes) const {
    // The temporary stream is destroyed at the end of this statement, so the file is closed before
    // its path is returned.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
    return PathOf(name);
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

TEST_F(TemplateFileTest, SaveWritesCrLfLinesAndReadsBackExactly) {
  const std::string path = PathOf("look.vlt");
  // The calls below pass no path, so both the writes and the later reads use this one.
  G_sTemplatePath = path;
  WriteTemplateValue("Admin", "Author", "Ann \xC3\xA9 \t x ");  // bytes pass unchanged
  WriteTemplateValue("Admin", "Empty", "");
  WriteTemplateValue("Veltrane", "Velt_Pixels", 50000);
  WriteTemplateValue("Veltrane", "Velt_ESpeed", "12.5");
  WriteTemplateValue("CycleProps", "PropCycle_00_Fra", -3);
  EXPECT_EQ(G_iTemplateFileNo, 1);
  EXPECT_TRUE(CloseTemplateFile());
  EXPECT_EQ(G_iTemplateFileNo, 0);
  // A blank line and a header come out only when the section changes: the two Admin values share
  // one header. An empty value still gets its line, which lets the reader tell it from a missing
  // key.
  EXPECT_EQ(ReadBytes(path),
            "\r\n[Admin]\r\nAuthor=Ann \xC3\xA9 \t x \r\nEmpty=\r\n"
            "\r\n[Veltrane]\r\nVelt_Pixels=50000\r\nVelt_ESpeed=12.5\r\n"
            "\r\n[CycleProps]\r\nPropCycle_00_Fra=-3\r\n");

  EXPECT_EQ(ReadTemplateValue("Admin", "Author", "d"), "Ann \xC3\xA9 \t x ");
  EXPECT_EQ(ReadTemplateValue("Admin", "Empty", "d"), "");
  EXPECT_EQ(ReadTemplateValue("Veltrane", "Velt_Pixels", 1), "50000");
  EXPECT_EQ(ReadTemplateValue("Veltrane", "Velt_ESpeed", 1), "12.5");
  EXPECT_EQ(ReadTemplateValue("CycleProps", "PropCycle_00_Fra", 1), "-3");
  EXPECT_EQ(ReadTemplateValue("Veltrane", "Missing", 7), "7");
}

// The second file must start with its own [GenColor] header although the first one ended in that
// section, so closing has to forget the last section written.
TEST_F(TemplateFileTest, TwoSavesInARowWriteTwoCompleteFiles) {
  for (const char* name : {"one.vlt", "two.vlt"}) {
    WriteTemplateValue("GenColor", "HWC_ConeBright", 100, PathOf(name));
    WriteTemplateValue("GenColor", "HWC_ConeBlack", 30, PathOf(name));
    EXPECT_TRUE(CloseTemplateFile());
  }
  const std::string expected = "\r\n[GenColor]\r\nHWC_ConeBright=100\r\nHWC_ConeBlack=30\r\n";
  EXPECT_EQ(ReadBytes(PathOf("one.vlt")), expected);
  EXPECT_EQ(ReadBytes(PathOf("two.vlt")), expected);
  // A save that cannot open its file reports it.
  WriteTemplateValue("GenColor", "HWC_ConeBright", 1, PathOf("no/such/folder.vlt"));
  // The failed open leaves no file number behind, and the failure surfaces when the save is
  // closed.
  EXPECT_EQ(G_iTemplateFileNo, 0);
  EXPECT_FALSE(CloseTemplateFile());
}

// Lookup is a plain text search, not a line parser. The section runs to the next "[" and the value
// to the next line end, so in "A=a[b" the section stops after "A=a" and A has no line end left:
// the default comes back. Likewise "K=" is found inside "A=xK=w", giving w before the real K line
// is reached.
TEST_F(TemplateFileTest, ReaderOverCraftedBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* section;
    const char* key;
    const char* value;  // "<default>" when the default comes back
  } const cases[] = {
      {"plain", "\r\n[S]\r\nK=v\r\n", "S", "K", "v"},
      {"key in other case", "\r\n[S]\r\nk=v\r\n", "S", "K", "<default>"},
      {"section in other case", "\r\n[s]\r\nK=v\r\n", "S", "K", "<default>"},
      {"trailing blanks kept", "\r\n[S]\r\nK=v  \r\n", "S", "K", "v  "},
      {"empty value", "\r\n[S]\r\nK=\r\nL=x\r\n", "S", "K", ""},
      {"[ in a value ends the section", "\r\n[S]\r\nA=a[b\r\nK=v\r\n", "S", "K", "<default>"},
      {"the value holding the [ loses its line end", "\r\n[S]\r\nA=a[b\r\nK=v\r\n", "S", "A", "<default>"},
      {"no final line end", "\r\n[S]\r\nA=1\r\nK=v", "S", "K", "<default>"},
      {"key text inside another value", "\r\n[S]\r\nA=xK=w\r\nK=v\r\n", "S", "K", "w"},
      {"other section's key", "\r\n[T]\r\nK=t\r\n[S]\r\nK=s\r\n", "S", "K", "s"},
      {"bare LF line ends", "\n[S]\nA=1\nK=v\n", "S", "K", "v"},
      {"mixed line ends", "\r\n[S]\nK=v\r\n", "S", "K", "v"},
      {"lone CR stays in the value", "\r\n[S]\r\nK=a\rb\r\n", "S", "K", "a\rb"},
      {"empty file", "", "S", "K", "<default>"},
  };
  for (const auto& c : cases) {
    // Every case reuses the same file name, and without this the first case's bytes would answer
    // all the others.
    ClearTemplateCache();
    const std::string path = WriteBytes("crafted.vlt", c.bytes);
    const std::string got = ReadTemplateValue(c.section, c.key, "<default>", path);
    EXPECT_EQ(got, c.value) << c.what;
  }
}

// The cache does not remember which file it holds: asking for b while a is cached still answers
// "a". Callers must clear it when they change files.
TEST_F(TemplateFileTest, TheCacheServesEveryPathUntilEmptied) {
  const std::string a = WriteBytes("a.vlt", "\r\n[S]\r\nK=a\r\n");
  const std::string b = WriteBytes("b.vlt", "\r\n[S]\r\nK=b\r\n");
  EXPECT_EQ(ReadTemplateValue("S", "K", "", a), "a");
  EXPECT_EQ(ReadTemplateValue("S", "K", "", b), "a");
  ClearTemplateCache();
  EXPECT_EQ(ReadTemplateValue("S", "K", "", b), "b");
  ClearTemplateCache();
  // A file that cannot be read gives the default and leaves the cache empty.
  EXPECT_EQ(ReadTemplateValue("S", "K", "d", PathOf("missing.vlt")), "d");
  EXPECT_TRUE(G_sTemplateCache.empty());
}

TEST_F(TemplateFileTest, CopiesBetweenStoreAndTemplate) {
  // Only Velt_Pixels is in the store, so 42000 wins over the default 50000, while Velt_Refresh is
  // written as its default 1500.
  store.Set("Veltrane", "Velt_Pixels", "42000");
  G_sTemplatePath = PathOf("copy.vlt");
  CopyRegistryValueToTemplate("Veltrane", "Velt_Pixels", 50000);
  CopyRegistryValueToTemplate("Veltrane", "Velt_Refresh", 1500);
  ASSERT_TRUE(CloseTemplateFile());
  EXPECT_EQ(ReadBytes(G_sTemplatePath), "\r\n[Veltrane]\r\nVelt_Pixels=42000\r\nVelt_Refresh=1500\r\n");

  WriteBytes("in.vlt", "\r\n[Veltrane]\r\nVelt_Emitters= 3 \r\n");
  CopyTemplateValueToRegistry("Veltrane", "Velt_Emitters", 1, PathOf("in.vlt"));
  // The key is absent from the file, yet the store still receives a value: the default.
  CopyTemplateValueToRegistry("Veltrane", "Velt_Attractors", 1, PathOf("in.vlt"));
  EXPECT_EQ(store.Get("Veltrane", "Velt_Emitters"), "3");  // trimmed by the writer
  EXPECT_EQ(store.Get("Veltrane", "Velt_Attractors"), "1");
}

TEST_F(TemplateFileTest, LoadIntoTheStoreFullAndLookOnly) {
  const std::string bytes =
      "\r\n[DirectX]\r\nDX_WinWidth=800\r\nDX_FilterMaskR=9\r\n"
      "\r\n[Advanced]\r\nAdv_TimeDelay=15\r\nLockMessage=Hi\r\n"
      "\r\n[GenColor]\r\nHWC_ConeBlack=44\r\n"
      "\r\n[Veltrane]\r\nVelt_Pixels=12345\r\n"
      "\r\n[CycleProps]\r\nPropCycle_01_Max=99.5\r\n";
  const std::string path = WriteBytes("full.vlt", bytes);
  G_lScreenWidthPx = 1280;
  G_lScreenHeightPx = 1024;
  // Differs from the 99.5 in the file, so a load that touched the live arrays would show.
  G_aCycleMax[1] = 50.0f;

  // These differ from the file's 800 and 15. The look-only load runs first because the full load
  // overwrites them.
  store.Set("DirectX", "DX_WinWidth", "640");
  store.Set("Advanced", "Adv_TimeDelay", "30");
  ASSERT_TRUE(LoadTemplateIntoRegistry(path, false));
  EXPECT_EQ(store.Get("DirectX", "DX_WinWidth"), "640");      // display left alone
  EXPECT_EQ(store.Get("Advanced", "Adv_TimeDelay"), "30");    // advanced left alone
  EXPECT_EQ(store.Get("GenColor", "HWC_ConeBlack"), "44");
  EXPECT_EQ(store.Get("GenColor", "HWC_ConeBright"), "100");  // missing: the default
  EXPECT_EQ(store.Get("Veltrane", "Velt_Pixels"), "12345");
  EXPECT_EQ(store.Get("Veltrane", "VeltCycleProps"), "0");
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_01_Max"), "99.5");
  // Cycle values absent from the file are stored as their own defaults, here 600 and, below, 1200.
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_00_Min"), "600");
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_01_Fra"), "1200");
  EXPECT_EQ(G_aCycleMax[1], 50.0f);  // the live cycle arrays are not changed
  EXPECT_EQ(G_sTemplatePath, path);
  EXPECT_TRUE(G_sTemplateCache.empty());

  // The same file again, now with the display and advanced groups: 640 becomes 800 and 30 becomes
  // 15, and keys the file lacks get defaults.
  ASSERT_TRUE(LoadTemplateIntoRegistry(path, true));
  EXPECT_EQ(store.Get("DirectX", "DX_WinWidth"), "800");
  EXPECT_EQ(store.Get("DirectX", "DX_WinHeight"), "1024");  // the screen height
  EXPECT_FALSE(store.Get("DirectX", "DX_FilterMaskR").has_value());  // masks are not copied
  EXPECT_EQ(store.Get("General", "AnimationType"), "0");
  EXPECT_EQ(store.Get("Advanced", "Adv_TimeDelay"), "15");
  EXPECT_EQ(store.Get("Advanced", "LockMessage"), "Hi");
  EXPECT_EQ(store.Get("Advanced", "Adv_ThemeFlags"), "16744427");
  EXPECT_EQ(store.Get("Advanced", "Adv_FontName"), "Arial");
}

TEST_F(TemplateFileTest, ATemplateThatCannotBeReadChangesNothing) {
  store.Set("Veltrane", "Velt_Pixels", "777");
  // Taken after the Set above, so any write by the loads below shows as a difference, even one
  // that stores the same text.
  const int writesBefore = store.writeCount;
  // A stale cache from another file must not stand in for the missing one,
  // nor the current template for an empty path.
  const std::string other = WriteBytes("other.vlt", "\r\n[Veltrane]\r\nVelt_Pixels=1\r\n");
  G_sTemplatePath = other;
  // Fills the cache with Velt_Pixels=1. Falling back to it, or to the current path, would turn the
  // stored 777 into 1.
  ReadTemplateValue("Veltrane", "Velt_Pixels", "", other);
  // Three unreadable paths: a missing file, a folder and an empty string.
  for (const std::string& path : {PathOf("missing.vlt"), dir.string(), std::string()}) {
    EXPECT_FALSE(LoadTemplateIntoRegistry(path, true)) << path;
    EXPECT_FALSE(LoadTemplateIntoRegistry(path, false)) << path;
  }
  EXPECT_EQ(store.writeCount, writesBefore);
  EXPECT_EQ(store.Get("Veltrane", "Velt_Pixels"), "777");
  EXPECT_EQ(G_sTemplatePath, other);
}

}  // namespace
