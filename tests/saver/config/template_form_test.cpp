// Templates saved from and loaded into the properties window, and its File
// menu's Save, which writes the window's own template.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "config/file_menu_qt.h"
#include "config/template_form.h"
#include "core/message_box.h"
#include "engine/cycle_props.h"
#include "engine/template_file.h"
#include "props_fixture.h"

namespace {

using namespace nerx;

// Reads the whole file unformatted, so carriage returns count in comparisons. A path that cannot
// be opened gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts with a fresh folder and an open properties window. SetUp runs the base first,
// because SaveOnce and Open work on what it prepares. TearDown clears both template paths, which
// outlive a test, so the next one does not start with a template of this one.
class TemplateFormTest : public nerxtest::PropsFixture {
 protected:
  void SetUp() override {
    PropsFixture::SetUp();
    folder = nerxtest::FreshFolder("template-form");
    SaveOnce();
    Open();
  }
  void TearDown() override {
    PropsTemplatePath().clear();
    G_sTemplatePath.clear();
    PropsFixture::TearDown();
  }
  std::string folder;
};

TEST_F(TemplateFormTest, AFactorySaveIsTheKnownFileAndChangesNoStoredValue) {
  form->ResetPropsToFactory();
  // Cleared after the reset, so that anything recorded from here on comes from the saves.
  store.written.clear();
  const std::string one = folder + "/one.VLT", two = folder + "/two.VLT";
  ASSERT_TRUE(SaveTemplateFile(*form, one));
  ASSERT_TRUE(SaveTemplateFile(*form, one));  // again over the first
  ASSERT_TRUE(SaveTemplateFile(*form, two));
  EXPECT_TRUE(store.written.empty());
  const std::string fixture = std::string(std::getenv("NERX_SOURCE_DIR")) + "/tests/data/factory_template.VLT";
  EXPECT_EQ(Bytes(one), Bytes(fixture));
  EXPECT_EQ(Bytes(one), Bytes(two));
  EXPECT_FALSE(SaveTemplateFile(*form, ""));  // never the engine's current template
}

TEST_F(TemplateFormTest, ASaveThatFailsReportsItAndKeepsTheOldFile) {
  const std::string path = folder + "/calm.VLT";
  std::ofstream(path, std::ios::binary) << "\r\n[Old]\r\nValue=1\r\n";
  const std::string before = Bytes(path);
  // The file size limit is lowered in a child process, because it applies to a whole process and
  // would otherwise stop the test program's own writes.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 100 bytes. With SIGXFSZ ignored, a write beyond them fails with
    // an error instead of killing the child, so SaveTemplateFile gets to handle it.
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(SaveTemplateFile(*form, path) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // The child exits with 0 when the save returned false, so 0 is the wanted result here.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(nerxtest::ReadFile(folder + "/calm.VLT"), before);
}

TEST_F(TemplateFormTest, ALoadPutsTheFileIntoTheWindowAndItsAdvancedValuesIntoTheStore) {
  const std::string path = folder + "/look.VLT";
  form->ResetPropsToFactory();
  Box("txtVelt_3")->setText("123");
  Box("txtColorProps_3")->setText("-40");
  store.Set("Advanced", "Adv_FontSize", "33");
  G_aCycleFrames = {777, 888};
  ASSERT_TRUE(SaveTemplateFile(*form, path));
  // The window, the stored font size and the cycle frames all move away from the saved values, so
  // finding 123, -40, 33 and {777, 888} again proves that the load brought them back.
  form->ResetPropsToFactory();
  store.Set("Advanced", "Adv_FontSize", "12");
  G_aCycleFrames = {1, 2};
  ASSERT_TRUE(LoadTemplateIntoForm(*form, path));
  EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("123"));
  EXPECT_EQ(Box("txtColorProps_3")->text(), QStringLiteral("-40"));
  EXPECT_EQ(Stored("Advanced", "Adv_FontSize"), "33");
  EXPECT_EQ(G_aCycleFrames, (std::array<int32_t, 2>{777, 888}));
  EXPECT_EQ(List("cboCycleProp")->currentIndex(), 0);
  EXPECT_TRUE(G_sTemplateCache.empty());
}

TEST_F(TemplateFormTest, ATemplateThatCannotBeReadChangesNothing) {
  ::mkdir((folder + "/folder.VLT").c_str(), 0755);
  Box("txtVelt_3")->setText("432");
  store.written.clear();
  // Three ways to fail: no such file, a folder in place of a file, and an empty path.
  for (const std::string& path : {folder + "/missing.VLT", folder + "/folder.VLT", std::string()}) {
    EXPECT_FALSE(LoadTemplateIntoForm(*form, path)) << path;
    EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("432"));
    EXPECT_TRUE(store.written.empty()) << path;
  }
}

TEST_F(TemplateFormTest, SaveWritesTheWindowsOwnTemplateNotTheOnePlayedLast) {
  const std::string own = folder + "/own.VLT", played = folder + "/played.VLT";
  ASSERT_TRUE(SaveTemplateFile(*form, played));
  const std::string playedBefore = Bytes(played);
  PropsTemplatePath() = own;
  // The playlist makes another template the engine's current one.
  ASSERT_TRUE(LoadTemplateIntoRegistry(played, false));
  ASSERT_EQ(G_sTemplatePath, played);
  // Edited after played.VLT was written, so 999 can reach a file only through the Save below.
  Box("txtVelt_3")->setText("999");
  FileMenuCommand(form.get(), kFileItemSave);
  EXPECT_EQ(Bytes(played), playedBefore);
  EXPECT_NE(Bytes(own).find("Velt_ESpeed=999\r\n"), std::string::npos);

  // A Save that fails says so with the path.
  PropsTemplatePath() = folder + "/missing/x.VLT";
  // Installed after the successful Save, so the one recorded box belongs to the failing one.
  ScopedMessageBoxAnswer box(kIdOk);
  FileMenuCommand(form.get(), kFileItemSave);
  ASSERT_EQ(box.asked().size(), 1u);
  EXPECT_EQ(box.asked()[0].text, "The template could not be saved.\r\n\r\n" + folder + "/missing/x.VLT");
}

}  // namespace
