/*
 * Runs the program's setting functions against a store that keeps its values in ini files under a
 * fresh folder. The functions are not handed the store: they reach it through the ScopedStore that
 * the fixture installs, so that has to be in place before the first read or write. Program
 * settings, family-wide settings and system keys go to separate files, and several tests write or
 * inspect those files directly to check the format as well as the round trip.
 */
#include "platform/settings_store_qt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <fstream>

#include "core/settings.h"
#include "process_helpers.h"

namespace {

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nerxtest::QtApp();
    folder = nerxtest::FreshFolder("store");
    ASSERT_FALSE(folder.empty());
    store = std::make_unique<nerx::platform::QtSettingsStore>(QString::fromStdString(folder));
    scoped = std::make_unique<nerx::ScopedStore>(store.get());
  }
  // The store is taken out of use before its folder is deleted. TearDown also runs when SetUp
  // failed, and QDir takes an empty path as the current directory, so the check on the folder
  // keeps the working directory from being removed.
  void TearDown() override {
    scoped.reset();
    if (!folder.empty()) QDir(QString::fromStdString(folder)).removeRecursively();
  }
  std::string IniPath(const char* product = "Veltrane") { return folder + "/Nerx/" + product + ".ini"; }
  std::string folder;
  std::unique_ptr<nerx::platform::QtSettingsStore> store;
  std::unique_ptr<nerx::ScopedStore> scoped;
};

// Values come back as text with outer blanks trimmed (" 1 " gives "1"). A comma does not split a
// value, and a stored empty text differs from a missing one, which gives the default.
TEST_F(QtSettingsStoreTest, ValuesRoundTripAsTextThroughTheFile) {
  EXPECT_TRUE(WriteSetting("DirectX", "DX_WinWidth", 1280));
  EXPECT_TRUE(WriteSetting("General\\Main", "WindowSize", "01500009000720005400"));
  EXPECT_TRUE(WriteSetting("General", "ResetSettings", " 1 "));
  EXPECT_TRUE(WriteSetting("Veltrane", "Velt_Text", "a, b"));
  EXPECT_TRUE(WriteSetting("Veltrane", "Empty", ""));
  EXPECT_TRUE(WriteSetting("Advanced", "Adv_CycleProduct", 1, 1, kFamilyProduct));

  EXPECT_EQ(ReadSettingLong("DirectX", "DX_WinWidth", 0), 1280);
  EXPECT_EQ(ReadSettingText("General\\Main", "WindowSize", ""), "01500009000720005400");
  EXPECT_EQ(ReadSettingText("General", "ResetSettings", "x"), "1");
  EXPECT_EQ(ReadSettingText("Veltrane", "Velt_Text", "x"), "a, b");
  EXPECT_EQ(ReadSettingText("Veltrane", "Empty", "x"), "");
  EXPECT_EQ(ReadSettingText("Veltrane", "Missing", "x"), "x");
  EXPECT_EQ(ReadSettingLong("Advanced", "Adv_CycleProduct", 0, 1, kFamilyProduct), 1);
  // Without kFamilyProduct the same name is looked up in the program's own file, where it was not
  // written, so the default 0 comes back.
  EXPECT_EQ(ReadSettingLong("Advanced", "Adv_CycleProduct", 0), 0);

  // A separate object (another process) sees the values: they are in the file.
  QSettings other(QString::fromStdString(IniPath()), QSettings::IniFormat);
  // The backslash in the section "General\\Main" becomes a further group level, General/Main, in
  // the file.
  EXPECT_EQ(other.value("DirectX/DX_WinWidth").toString(), "1280");
  EXPECT_EQ(other.value("General/Main/WindowSize").toString(), "01500009000720005400");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(IniPath("Nerx_ALL"))));
  EXPECT_NE(nerxtest::ReadFile(IniPath()).find("DX_WinWidth=1280"), std::string::npos);
}

TEST_F(QtSettingsStoreTest, HandWrittenValuesReadAsText) {
  // ofstream creates no folders, so the folder has to exist before the file is written by hand.
  QDir().mkpath(QString::fromStdString(folder + "/Nerx"));
  std::ofstream(IniPath()) << "[Veltrane]\nVelt_List=1, 2,3\nVelt_Frac=0.75\n";
  // Qt reads an unquoted value with commas as a list and drops the blanks
  // around its items; it still reads as one text.
  EXPECT_EQ(ReadSettingText("Veltrane", "Velt_List", ""), "1,2,3");
  EXPECT_FLOAT_EQ(ReadSettingSingle("Veltrane", "Velt_Frac", 0.0f), 0.75f);
}

// Reading needs no write access: a read-only file still gives its values.
TEST_F(QtSettingsStoreTest, ReadOnlyFileReads) {
  ASSERT_TRUE(WriteSetting("DirectX", "DX_WinWidth", 1024));
  ASSERT_EQ(chmod(IniPath().c_str(), 0444), 0);
  // With the folder closed to writing as well, reading must not depend on creating another file
  // beside the ini.
  ASSERT_EQ(chmod((folder + "/Nerx").c_str(), 0555), 0);
  EXPECT_EQ(ReadSettingLong("DirectX", "DX_WinWidth", 0), 1024);
  // The modes are put back so that TearDown can delete the file; removing an entry needs write
  // access to its folder.
  chmod((folder + "/Nerx").c_str(), 0755);
  chmod(IniPath().c_str(), 0644);
}

// A store that cannot be written reports it, and the writability test warns.
TEST_F(QtSettingsStoreTest, FailedWriteIsReported) {
  // The folder the file would live in is a regular file: fails even as root.
  std::ofstream(folder + "/Nerx") << "not a folder";
  std::string warning;
  // The lambda refers to the local text, so the box has to be reset before this test returns.
  SetWarningBox([&](std::string_view, std::string_view text) { warning = text; });
  EXPECT_FALSE(WriteSetting("DirectX", "DX_WinWidth", 1024));
  EXPECT_FALSE(TestRegistryWritable());
  EXPECT_NE(warning.find("The Registry is read-only."), std::string::npos);
  SetWarningBox(nullptr);
  // The failed write leaves no value behind, not even in memory: the default -1 is returned.
  EXPECT_EQ(ReadSettingLong("DirectX", "DX_WinWidth", -1), -1);
}

// Numbers stored as hexadecimal dwords read as decimal text: 0x4d2 is 4 * 256 + 13 * 16 + 2 =
// 1234, while zero reads as "000". In the ini format %20 stands for a blank in a key and the
// backslash separates its levels.
TEST_F(QtSettingsStoreTest, SystemKeysLiveInTheStandInFile) {
  QDir().mkpath(QString::fromStdString(folder + "/Nerx"));
  std::ofstream(folder + "/Nerx/SystemKeys.ini")
      << "[HKEY_CURRENT_USER]\nControl%20Panel\\Desktop\\ScreenSaveUsePassword=dword:00000000\n"
      << "Control%20Panel\\Desktop\\Count=dword:000004d2\n";
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword"), "000");
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Count"), "1234");
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Missing"), "");

  EXPECT_TRUE(WriteUserRegText("Control Panel\\Desktop", "SCRNSAVE.EXE", "/opt/nerx/nerx-veltrane"));
  // A text that merely begins like a number entry must come back as written and not be converted.
  EXPECT_TRUE(WriteUserRegText("Control Panel\\Desktop", "Odd", "dword:1"));
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"),
            "/opt/nerx/nerx-veltrane");
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Odd"), "dword:1");
  // Read once more after the writes: adding keys must keep the entries that were already in the
  // file.
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword"), "000");
  // The program's own settings file is not touched by system keys.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));
}

}  // namespace
