// The real program under a private Xvfb, driven with xdotool as a user
// would: a template saved and opened through the File menu, help and the
// Defaults of the advanced settings, and a web link that cannot be opened.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <memory>
#include <thread>

#include "x11_test_helpers.h"

namespace {

using nerxtest::kPatienceMs;
using nerxtest::Started;

// The image buffer count of the advanced settings, in pixels from the
// window's top-left corner.
constexpr int kImageBufferX = 8 + 260, kImageBufferY = 116 + 18, kImageBufferW = 62, kImageBufferH = 22;

class TemplatesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    ASSERT_NE(std::getenv("NERX_BIN_DIR"), nullptr);
    program = nerxtest::ProgramPath();
    config = nerxtest::FreshFolder("templates-program-config");
    work = nerxtest::FreshFolder("templates-program-work");
    noTools = nerxtest::FreshFolder("templates-program-path");
    ASSERT_FALSE(config.empty() || work.empty() || noTools.empty());
    desktop = std::make_unique<nerxtest::Desktop>(xvfb.Display());
    ASSERT_TRUE(desktop->Ok());
  }
  std::unique_ptr<Started> Start() {
    // No xdg-open on the path and no BROWSER: the desktop cannot open links.
    auto env = nerxtest::ProgramEnv(xvfb.Display(), config);
    env["PATH"] = noTools;
    unsetenv("BROWSER");
    return std::make_unique<Started>(std::vector<std::string>{program, "/C"}, env, "", work);
  }
  std::vector<std::string> Windows(const std::string& caption) { return desktop->Windows(caption); }
  bool Gone(const std::string& caption) { return desktop->Gone(caption); }
  // Keys (one xdotool key argument each) to the window with this caption.
  void Keys(const std::string& caption, std::vector<std::string> keys) {
    ASSERT_TRUE(desktop->KeyTo(caption, keys)) << "no window " << caption;
  }
  // A menu opened with its Alt key, then its entry.
  void Menu(const std::string& caption, const std::string& open, const std::string& entry) {
    const std::string id = desktop->Window(caption);
    ASSERT_FALSE(id.empty()) << "no window " << caption;
    ASSERT_TRUE(desktop->Menu(id, open, entry)) << "no menu on " << open;
  }
  void Type(const std::string& caption, const std::string& text) {
    const std::string id = desktop->Window(caption);
    ASSERT_FALSE(id.empty()) << "no window " << caption;
    ASSERT_TRUE(desktop->Type(id, text));
  }
  std::string Stored(const std::string& key) const {
    QSettings s(QString::fromStdString(config + "/Nerx/Veltrane.ini"), QSettings::IniFormat);
    return s.value(QString::fromStdString(key), QStringLiteral("<none>")).toString().toStdString();
  }

  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::unique_ptr<nerxtest::Desktop> desktop;
  std::string program, config, work, noTools;
};

TEST_F(TemplatesProgramTest, SaveOpenAdvancedHelpAndALinkFromTheMenus) {
  auto run = Start();
  Keys("Welcome", {"Return"});
  ASSERT_TRUE(Gone("Welcome"));
  const std::string props = "Nerx Veltrane Properties";
  ASSERT_EQ(Windows(props).size(), 1u);

  // File > Save Template As..., "calm", Enter: calm.VLT in the current folder.
  Menu(props, "alt+f", "a");
  ASSERT_EQ(Windows("Enter or Select Template to Save").size(), 1u);
  Type("Enter or Select Template to Save", "calm");
  Keys("Enter or Select Template to Save", {"Return"});
  ASSERT_TRUE(Gone("Enter or Select Template to Save"));
  const std::string saved = work + "/calm.VLT";
  ASSERT_TRUE(std::filesystem::exists(saved));
  std::string text = nerxtest::ReadFile(saved);
  EXPECT_EQ(text.rfind("\r\n[Admin]\r\nProduct=Nerx Veltrane\r\n", 0), 0u);

  // File > Open Template... loads it (changed on disk, so the load shows).
  text = std::regex_replace(text, std::regex("Velt_ESpeed=[0-9]+"), "Velt_ESpeed=77");
  std::ofstream(saved, std::ios::binary) << text;
  Menu(props, "alt+f", "o");
  ASSERT_EQ(Windows("Select Template to Open").size(), 1u);
  Type("Select Template to Open", "calm.VLT");
  Keys("Select Template to Open", {"Return"});
  ASSERT_TRUE(Gone("Select Template to Open"));

  // Edit > Advanced Settings...: F1 shows the help; Defaults and OK store.
  Menu(props, "alt+e", "a");
  ASSERT_EQ(Windows("Advanced Settings").size(), 1u);
  Keys("Advanced Settings", {"F1"});
  const auto help = Windows("Nerx Veltrane Help");
  EXPECT_EQ(help.size(), 1u);
  // The help window takes the focus as it shows; only then back to the settings.
  if (!help.empty()) {
    EXPECT_TRUE(desktop->Focus(help[0]));
  }
  // The mnemonic presses Defaults a moment later (the button shows itself
  // pressed first): OK goes once the image buffer count shows 10 in place of 100.
  const std::string advanced = desktop->Window("Advanced Settings");
  ASSERT_FALSE(advanced.empty());
  desktop->Xdo({"windowraise", advanced});
  ASSERT_TRUE(desktop->Focus(advanced));
  const auto count = [&] {
    const nerxtest::Geometry g = desktop->GeometryOf(advanced);
    return desktop->ScreenSum(g.x + kImageBufferX, g.y + kImageBufferY, kImageBufferW, kImageBufferH);
  };
  uint64_t before = count();
  ASSERT_TRUE(nerxtest::Eventually(kPatienceMs, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const uint64_t now = count();
    const bool still = now == before;
    before = now;
    return still;
  }));
  Keys("Advanced Settings", {"alt+d"});
  ASSERT_TRUE(nerxtest::Eventually(kPatienceMs, [&] { return count() != before; })) << "Defaults shows nothing";
  Keys("Advanced Settings", {"Return"});
  ASSERT_TRUE(Gone("Advanced Settings"));
  EXPECT_EQ(Stored("Advanced/Adv_ImageBufferMax"), "10");

  // Help > Nerx Home Page... cannot reach the desktop: the box says so.
  Menu(props, "alt+h", "n");
  ASSERT_EQ(Windows("Nerx Veltrane").size(), 1u) << "no box for the link";
  Keys("Nerx Veltrane", {"Return"});
  ASSERT_TRUE(Gone("Nerx Veltrane"));

  // Accept: the loaded template's effect value reaches the store.
  Keys(props, {"Return"});
  EXPECT_EQ(run->WaitMs(kPatienceMs), 0);
  EXPECT_EQ(Stored("Veltrane/Velt_ESpeed"), "77");
}

}  // namespace
