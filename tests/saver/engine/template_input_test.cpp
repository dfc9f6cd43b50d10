// What a template path can name besides a template, and values longer than
// the store can read back. A FIFO would block the program before its first
// window, /dev/zero never ends, a huge value would bloat the settings file:
// each is refused like a file that cannot be read (nothing changes), or the
// value is stored as its default, and the call returns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/template_file.h"
#include "engine/themes.h"
#include "engine_fixture.h"
#include "temp_folder.h"
#include "watchdog.h"

namespace {

using namespace nerx;
namespace fs = std::filesystem;

// A template whose Velt_Pixels is value, padded with an Admin value (which a
// load does not copy) to exactly size bytes when size is given.
std::string TemplateText(const std::string& value, size_t size = 0) {
  std::string text = "\r\n[Veltrane]\r\nVelt_Pixels=" + value + "\r\n";
  const std::string padHead = "\r\n[Admin]\r\nPad=";
  if (size > text.size() + padHead.size() + 2) {
    text += padHead + std::string(size - text.size() - padHead.size() - 2, 'x') + "\r\n";
  }
  return text;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TemplateInputTest : public EngineTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  nerxtest::TempFolder dir;
};

TEST_F(TemplateInputTest, OnlyRegularFilesWithinTheBoundAndReadableValuesReachTheStore) {
  const std::string digits254(kSettingReadLimit, '9');
  struct Case {
    const char* what;
    std::function<std::string()> make;  // gives the path
    bool loads;
    std::string stored;   // Velt_Pixels afterwards (777 before)
    std::string message;  // a part of what is said on standard error, or ""
  };
  const Case cases[] = {
      {"regular file", [&] { return Write("plain.vlt", TemplateText("4321")); }, true, "4321", ""},
      {"FIFO",
       [&] {
         const std::string path = dir / "fifo.vlt";
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       false, "777", "fifo.vlt\" is not a regular file"},
      {"/dev/zero through a symbolic link",
       [&] {
         fs::create_symlink("/dev/zero", dir / "zero.vlt");
         return dir / "zero.vlt";
       },
       false, "777", "zero.vlt\" is not a regular file"},
      {"folder",
       [&] {
         fs::create_directory(dir / "folder.vlt");
         return dir / "folder.vlt";
       },
       false, "777", ""},
      {"file of exactly the size bound", [&] { return Write("bound.vlt", TemplateText("4321", kTemplateSizeLimit)); },
       true, "4321", ""},
      {"file one byte over the bound",
       [&] { return Write("over.vlt", TemplateText("4321", kTemplateSizeLimit + 1)); }, false, "777",
       "over.vlt\" is larger than 1048576 bytes"},
      {"value of 254 characters", [&] { return Write("v254.vlt", TemplateText(digits254)); }, true, digits254, ""},
      // The writer trims blanks: what it would store fits.
      {"value of 254 characters and blanks", [&] { return Write("v254b.vlt", TemplateText("  " + digits254 + "  ")); },
       true, digits254, ""},
      {"value of 255 characters", [&] { return Write("v255.vlt", TemplateText(digits254 + "9")); }, true, "50000",
       "v255.vlt\": the value of Veltrane\\Velt_Pixels is longer than 254 characters"},
      {"value of 20 MB", [&] { return Write("v20mb.vlt", TemplateText(std::string(20u << 20, '9'))); }, false,
       "777", "v20mb.vlt\" is larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    const std::string path = c.make();
    for (bool full : {false, true}) {
      store.Set("Veltrane", "Velt_Pixels", "777");
      testing::internal::CaptureStderr();
      bool loaded = false;
      {
        nerxtest::Watchdog watchdog(c.what);
        loaded = LoadTemplateIntoRegistry(path, full);
      }
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(loaded, c.loads) << c.what;
      EXPECT_EQ(store.Get("Veltrane", "Velt_Pixels"), c.stored) << c.what;
      EXPECT_TRUE(G_sTemplateCache.empty()) << c.what;
      if (c.loads) {
        EXPECT_EQ(ReadSettingText("Veltrane", "Velt_Pixels", "d"), c.stored) << c.what;
      }
      // Said once per process: the second load of the same file is quiet.
      if (c.message.empty() || !full) {
        EXPECT_EQ(Occurrences(said, c.message.empty() ? "Nerx Veltrane:" : c.message), c.message.empty() ? 0 : 1)
            << c.what << ": " << said;
      } else {
        EXPECT_EQ(said, "") << c.what;
      }
    }
    // A direct read of a refused file gives the default at once.
    ClearTemplateCache();
    {
      nerxtest::Watchdog watchdog(c.what);
      const std::string value = ReadTemplateValue("Veltrane", "Velt_Pixels", "d", path);
      if (!c.loads) {
        EXPECT_EQ(value, "d") << c.what;
      }
    }
    ClearTemplateCache();
  }
}

// The cycle values go to the store by the same copy: an unreadable one is
// its default there too.
TEST_F(TemplateInputTest, CycleValuesLongerThanTheStoreCanReadAreTheirDefaults) {
  const std::string path = Write("cycle.vlt", "\r\n[CycleProps]\r\nPropCycle_00_Min=" + std::string(300, '1') +
                                                  "\r\nPropCycle_00_Max=2.5\r\n");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadTemplateIntoRegistry(path, false));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_00_Min"), SettingValue(CycleLimit(0, 3)).Text());
  EXPECT_EQ(store.Get("CycleProps", "PropCycle_00_Max"), "2.5");
  EXPECT_NE(said.find("CycleProps\\PropCycle_00_Min is longer than 254"), std::string::npos) << said;
}

}  // namespace
