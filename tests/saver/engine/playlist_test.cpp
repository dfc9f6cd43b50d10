/*
 * Checks how SelectNextTheme picks the next entry of the theme cycle and loads it into G_tEffect.
 * The playlist is built from the store: a bit mask of built-in themes, followed by template files
 * from a folder. The cycle style decides between walking from the start, resuming at a stored
 * index and drawing at random. The list and position live in globals between passes, and
 * ResetThemePlaylist drops them, which is how a test imitates a new process. Tests recognise an
 * entry by the name it puts in the message or by the effect values it loads.
 */
#include "engine/playlist.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/prog_random.h"
#include "engine/canvas.h"
#include "engine/themes.h"
#include "engine_fixture.h"
#include "watchdog.h"

namespace {

using namespace nerx;
namespace fs = std::filesystem;

class PlaylistTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    store.Set("Advanced", "Adv_DispTempName", "1");  // the message names each entry
    // Counts below 2 force theme 1 in a full-screen run, so 10 keeps that rule out of the other
    // tests.
    store.Set("General", "UseCountSaver", "10");
  }
  // The names shown by n passes.
  std::vector<std::string> Passes(int n) {
    std::vector<std::string> shown;
    for (int i = 0; i < n; ++i) {
      // A "?" left in the result means that the pass named no entry.
      G_tMessage.sText = "?";
      SelectNextTheme();
      shown.push_back(G_tMessage.sText);
    }
    return shown;
  }
};

TEST_F(PlaylistTest, InOrderFromTheStart) {
  // Theme n is bit n - 1, so 5 (binary 101) selects themes 1 and 3.
  store.Set("Advanced", "Adv_ThemeFlags", "5");
  store.Set("Advanced", "Adv_CycleStyle", "0");
  EXPECT_EQ(Passes(4), (std::vector<std::string>{ThemeName(1), ThemeName(3), ThemeName(1), ThemeName(3)}));
  EXPECT_EQ(G_tEffect.lBrightMult, 250);  // theme 3 was loaded last
}

TEST_F(PlaylistTest, EmptyPlaylistIsThemeOne) {
  store.Set("Advanced", "Adv_ThemeFlags", "0");
  store.Set("Advanced", "Adv_TempFileCount", "0");
  EXPECT_EQ(Passes(3), (std::vector<std::string>(3, "Nested Globes of Latitudes")));
  store.Set("Advanced", "Adv_ThemeFlags", "-8");  // clamped to 0
  // The list from the passes above is dropped so that the new flags are read.
  ResetThemePlaylist();
  EXPECT_EQ(Passes(1), (std::vector<std::string>{"Nested Globes of Latitudes"}));
}

TEST_F(PlaylistTest, ResumingWhereTheLastProcessStopped) {
  struct Case {
    const char* stored;
    int32_t first;
    const char* written;
  } const cases[] = {
      {"7", 2, "2"},   // index 1 of themes 1, 2, 3
      {"0", 1, "1"},
      {"-1", 3, "3"},  // a negative index lands inside the list
      {"-7", 3, "3"},
  };
  for (const auto& c : cases) {
    // Each case stands for a new process that finds the stored index.
    ResetThemePlaylist();
    store.Set("Advanced", "Adv_ThemeFlags", "7");
    store.Set("Advanced", "Adv_CycleStyle", "1");
    store.Set("Advanced", "Adv_CycleStyleIndex", c.stored);
    EXPECT_EQ(Passes(1)[0], ThemeName(c.first)) << c.stored;
    // The index is first brought into the list: 7 gives 7 % 3 = 1, and -7 leaves -1, which 3 more
    // turns into 2. The value written is that index plus one and is not wrapped, so the last theme
    // leaves "3", which counts as 0 when read again.
    EXPECT_EQ(store.Get("Advanced", "Adv_CycleStyleIndex"), c.written) << c.stored;
    // Written once per process: later passes walk on without writing.
    EXPECT_EQ(Passes(1)[0], ThemeName(c.first % 3 + 1)) << c.stored;
    EXPECT_EQ(store.Get("Advanced", "Adv_CycleStyleIndex"), c.written) << c.stored;
  }
}

TEST_F(PlaylistTest, RandomStyleDrawsFromTheProgramTable) {
  // A fixed seed makes every run draw the same sequence.
  InitRandomTableSeeded(12345);
  store.Set("Advanced", "Adv_ThemeFlags", std::to_string((1 << 8) | (1 << 12)));  // themes 9 and 13
  store.Set("Advanced", "Adv_CycleStyle", "2");
  const auto shown = Passes(20);
  int nine = 0;
  for (const auto& s : shown) {
    EXPECT_TRUE(s == "Expanding Disk" || s == "Supernova with High Gravity") << s;
    nine += s == "Expanding Disk";
  }
  // Both themes must turn up in the 20 draws; their order is not checked.
  EXPECT_GT(nine, 0);
  EXPECT_LT(nine, 20);
}

TEST_F(PlaylistTest, FirstFullScreenRunAndCyclingOff) {
  store.Set("Advanced", "Adv_ThemeFlags", "2");  // theme 2 only: two attractors
  // The attractor count tells what was loaded: 1 is theme 1, 2 is theme 2 and 5 is the user's own
  // setting.
  store.Set("Veltrane", "Velt_Attractors", "5");
  G_lRunMode = 1;
  for (const char* count : {"0", "1", "-3"}) {
    store.Set("General", "UseCountSaver", count);
    // The forced theme 1 is loaded without its name, so the "?" stays.
    EXPECT_EQ(Passes(2), (std::vector<std::string>(2, "?"))) << count;
    EXPECT_EQ(G_tEffect.lAttractors, 1) << count;  // theme 1 every cycle
  }
  // 2 is the lowest count at which the playlist is used.
  store.Set("General", "UseCountSaver", "2");
  Passes(1);
  EXPECT_EQ(G_tEffect.lAttractors, 2);
  // Outside the full-screen run the first-run rule does not apply.
  G_lRunMode = 2;
  store.Set("General", "UseCountSaver", "0");
  Passes(1);
  EXPECT_EQ(G_tEffect.lAttractors, 2);

  // With cycling off the playlist is passed over, and no name is shown either.
  store.Set("Advanced", "Adv_ZivoCycle", "0");
  EXPECT_EQ(Passes(1)[0], "?");
  EXPECT_EQ(G_tEffect.lAttractors, 5);  // the user's own settings
}

class PlaylistTemplateTest : public PlaylistTest {
 protected:
  void SetUp() override {
    PlaylistTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("nerx_playlist_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // One template uses CR LF and the other bare LF, and both start with a blank line, so each
    // form has to load.
    std::ofstream(dir / "a.vlt", std::ios::binary) << "\r\n[Veltrane]\r\nVelt_Emitters=7\r\n";
    std::ofstream(dir / "b.vlt", std::ios::binary) << "\n[Veltrane]\nVelt_Emitters=8\n";
    store.Set("Advanced", "Adv_ThemeFlags", "0");
    store.Set("Advanced", "Adv_CycleStyle", "0");
    store.Set("Advanced", "Adv_TempDirectory", dir.string());
  }
  void TearDown() override {
    PlaylistTest::TearDown();
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot break the teardown.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(PlaylistTemplateTest, TemplatesLoadTheirLookAndUnreadableOnesAreSkipped) {
  store.Set("Advanced", "Adv_TempFileCount", "4");
  store.Set("Advanced", "Adv_TempFile0000", "a.vlt");
  store.Set("Advanced", "Adv_TempFile0001", "missing.vlt");
  store.Set("Advanced", "Adv_TempFile0002", "b.vlt");
  // Entry 3 has no stored name: its path is the folder itself.
  store.Set("Veltrane", "Velt_Pixels", "4321");
  // Built-in themes come before templates, so theme 1 opens each round.
  store.Set("Advanced", "Adv_ThemeFlags", "1");
  G_sngPerfMult = 2.0f;

  std::vector<int32_t> emitters;
  std::vector<std::string> shown;
  for (int i = 0; i < 6; ++i) {
    G_tMessage.sText = "?";
    SelectNextTheme();
    shown.push_back(G_tMessage.sText);
    emitters.push_back(G_tEffect.lEmitters);
  }
  // An unreadable entry does not use up a pass: the same call moves on to the next one, so three
  // entries fill each round.
  EXPECT_EQ(shown, (std::vector<std::string>{"Nested Globes of Latitudes", "a.vlt", "b.vlt",
                                             "Nested Globes of Latitudes", "a.vlt", "b.vlt"}));
  EXPECT_EQ(emitters, (std::vector<int32_t>{1, 7, 8, 1, 7, 8}));
  // The template's missing values were written as defaults; the stored
  // count is scaled by the performance multiplier.
  EXPECT_EQ(store.Get("Veltrane", "Velt_Pixels"), "50000");
  // The default of 50000 times 2 is 100000, which is held to 99999.
  EXPECT_EQ(G_tEffect.lPixels, 99999);
}

// A FIFO or a device among the templates is skipped like an unreadable file,
// without blocking the pass or reading forever.
TEST_F(PlaylistTemplateTest, FifoAndDeviceEntriesAreSkipped) {
  // Opening a FIFO for reading normally waits for a writer, and this one never gets one.
  ASSERT_EQ(::mkfifo((dir / "fifo.vlt").c_str(), 0600), 0);
  // /dev/zero never reaches an end of file.
  fs::create_symlink("/dev/zero", dir / "zero.vlt");
  store.Set("Advanced", "Adv_TempFileCount", "4");
  store.Set("Advanced", "Adv_TempFile0000", "fifo.vlt");
  store.Set("Advanced", "Adv_TempFile0001", "a.vlt");
  store.Set("Advanced", "Adv_TempFile0002", "zero.vlt");
  store.Set("Advanced", "Adv_TempFile0003", "b.vlt");
  testing::internal::CaptureStderr();
  std::vector<std::string> shown;
  {
    // The block limits the watchdog to the four passes.
    nerxtest::Watchdog watchdog("SelectNextTheme over a FIFO and /dev/zero");
    shown = Passes(4);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, (std::vector<std::string>{"a.vlt", "b.vlt", "a.vlt", "b.vlt"}));
  EXPECT_EQ(G_tEffect.lEmitters, 8);
}

TEST_F(PlaylistTemplateTest, NothingReadableFallsBackToTheStoredSettings) {
  store.Set("Advanced", "Adv_TempFileCount", "2");
  store.Set("Advanced", "Adv_TempFile0000", "gone.vlt");
  store.Set("Veltrane", "Velt_Emitters", "4");
  // Taken after the setup writes, so that any write made by the passes shows up below.
  const int writes = store.writeCount;
  // Entry 0 is missing and entry 1 has no stored name, so a pass tries both and then gives up
  // without showing a name.
  EXPECT_EQ(Passes(2), (std::vector<std::string>{"?", "?"}));
  EXPECT_EQ(G_tEffect.lEmitters, 4);
  EXPECT_EQ(store.writeCount, writes);
}

TEST_F(PlaylistTemplateTest, FolderSeparatorAndEntryCountLimit) {
  store.Set("Advanced", "Adv_TempDirectory", dir.string() + "/");
  // Far more than the list accepts; it is cut to 9999 entries, numbered 0 to 9998.
  store.Set("Advanced", "Adv_TempFileCount", "20000");
  store.Set("Advanced", "Adv_TempFile0000", "a.vlt");
  store.Set("Advanced", "Adv_TempFile9999", "never.vlt");
  EXPECT_EQ(Passes(1)[0], "a.vlt");
  // A separator that is already there is not doubled.
  EXPECT_EQ(G_tPlaylist.folder, dir.string() + "/");
  ASSERT_EQ(G_tPlaylist.entries.size(), 9999u);
  // Template n is kept as the number 24 + n. The last one is n = 9998, so the name stored under
  // 9999 stays out.
  EXPECT_EQ(G_tPlaylist.entries.back(), 24 + 9998);
}

}  // namespace
