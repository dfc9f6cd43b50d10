// A template that cannot be read must leave the user's settings file as it
// was, byte for byte; one that can be read changes exactly the look.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <iterator>

#include "core/settings.h"
#include "engine/engine_reset.h"
#include "engine/playlist.h"
#include "engine/template_file.h"
#include "platform/settings_store_qt.h"
#include "process_helpers.h"

namespace {

// Binary mode keeps line ends as they are, so two results compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own settings folder and a clean engine state.
class TemplateSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nerxtest::QtApp();
    nerx::ResetEngineState();
    folder = nerxtest::FreshFolder("template-load");
    ASSERT_FALSE(folder.empty());
    store = std::make_unique<nerx::platform::QtSettingsStore>(QString::fromStdString(folder));
    scoped = std::make_unique<nerx::ScopedStore>(store.get());
    ini = store->FileFor("Veltrane").toStdString();
  }
  void TearDown() override {
    // The engine is reset while this store is still installed; the store is released next, and the
    // folder goes last.
    nerx::ResetEngineState();
    scoped.reset();
    if (!folder.empty()) QDir(QString::fromStdString(folder)).removeRecursively();
  }
  std::string folder, ini;
  std::unique_ptr<nerx::platform::QtSettingsStore> store;
  std::unique_ptr<nerx::ScopedStore> scoped;
};

// The settings name a playlist of one entry, a template that does not exist, so both direct
// loading and the playlist meet the failure.
TEST_F(TemplateSettingsFileTest, MissingTemplateLeavesTheSettingsFileByteIdentical) {
  ASSERT_TRUE(WriteSetting("Veltrane", "Velt_Pixels", 1234));
  ASSERT_TRUE(WriteSetting("GenColor", "HWC_ConeBlack", 44));
  ASSERT_TRUE(WriteSetting("General", "UseCountSaver", 5));
  ASSERT_TRUE(WriteSetting("Advanced", "Adv_ThemeFlags", 0));
  ASSERT_TRUE(WriteSetting("Advanced", "Adv_CycleStyle", 0));
  ASSERT_TRUE(WriteSetting("Advanced", "Adv_TempDirectory", folder));
  ASSERT_TRUE(WriteSetting("Advanced", "Adv_TempFileCount", 1));
  ASSERT_TRUE(WriteSetting("Advanced", "Adv_TempFile0000", "missing.vlt"));
  const std::string before = FileBytes(ini);
  // An empty snapshot would also match a file that was never written, so the final comparison
  // needs this check.
  ASSERT_FALSE(before.empty());

  EXPECT_FALSE(nerx::LoadTemplateIntoRegistry(folder + "/missing.vlt", true));
  EXPECT_FALSE(nerx::LoadTemplateIntoRegistry(folder + "/missing.vlt", false));
  nerx::SelectNextTheme();  // the playlist's only entry is the missing template
  // The second call starts from the state the first failure left behind, and it must not write
  // either.
  nerx::SelectNextTheme();
  EXPECT_EQ(FileBytes(ini), before);
}

// The template changes Velt_Pixels from 1234 to 4321, but its Adv_TimeDelay=5 is ignored and the
// user's 33 stays. PropCycle_00_Fra is in neither the template nor the earlier settings, so its
// 3000 is filled in by the load.
TEST_F(TemplateSettingsFileTest, ReadableTemplateChangesTheLook) {
  ASSERT_TRUE(WriteSetting("Veltrane", "Velt_Pixels", 1234));
  ASSERT_TRUE(WriteSetting("Advanced", "Adv_TimeDelay", 33));
  const std::string path = folder + "/look.vlt";
  std::ofstream(path, std::ios::binary) << "\r\n[Veltrane]\r\nVelt_Pixels=4321\r\n\r\n[Advanced]\r\nAdv_TimeDelay=5\r\n";
  ASSERT_TRUE(nerx::LoadTemplateIntoRegistry(path, false));
  EXPECT_EQ(ReadSettingLong("Veltrane", "Velt_Pixels", 0), 4321);
  EXPECT_EQ(ReadSettingLong("Advanced", "Adv_TimeDelay", 0), 33);
  EXPECT_EQ(ReadSettingText("CycleProps", "PropCycle_00_Fra", ""), "3000");
}

}  // namespace
