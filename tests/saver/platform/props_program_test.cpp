// The properties window of the real program under a private Xvfb, driven
// with xdotool as a user would: open, a second start, Accept with Return,
// Cancel with Esc, and a settings file that cannot be written.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "x11_test_helpers.h"

namespace {

using nerxtest::Clock;
using nerxtest::kPatienceMs;
using nerxtest::Started;

class PropsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    ASSERT_NE(std::getenv("NERX_BIN_DIR"), nullptr);
    program = nerxtest::ProgramPath();
    config = nerxtest::FreshFolder("props-program-config");
    ASSERT_FALSE(config.empty());
    desktop = std::make_unique<nerxtest::Desktop>(xvfb.Display());
    ASSERT_TRUE(desktop->Ok());
  }
  std::map<std::string, std::string> Env() const { return nerxtest::ProgramEnv(xvfb.Display(), config); }
  std::unique_ptr<Started> Start() { return std::make_unique<Started>(std::vector<std::string>{program, "/C"}, Env()); }

  std::vector<std::string> Windows(const std::string& caption, int ms = kPatienceMs) {
    return desktop->Windows(caption, ms);
  }
  void Key(const std::string& caption, const char* key) {
    ASSERT_TRUE(desktop->KeyTo(caption, key)) << "no window " << caption << " to take " << key;
  }
  // The first start greets the user; the Welcome window goes with Return.
  void PassWelcome() {
    Key("Welcome", "Return");
    ASSERT_TRUE(desktop->Gone("Welcome"));
  }

  std::string IniPath() const { return config + "/Nerx/Veltrane.ini"; }
  std::map<std::string, std::string> StoredValues() const {
    QSettings s(QString::fromStdString(IniPath()), QSettings::IniFormat);
    std::map<std::string, std::string> v;
    for (const QString& k : s.allKeys()) v[k.toStdString()] = s.value(k).toString().toStdString();
    return v;
  }

  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::unique_ptr<nerxtest::Desktop> desktop;
  std::string program, config;
};

TEST_F(PropsProgramTest, OneWindowReturnAcceptsAndSavesTheSet) {
  auto first = Start();
  PassWelcome();
  ASSERT_EQ(Windows("Nerx Veltrane Properties").size(), 1u);
  EXPECT_EQ(StoredValues().count("Veltrane/Velt_Pixels"), 0u);  // nothing before Accept

  // A second start raises the open window and ends.
  const auto t0 = Clock::now();
  Started second({program, "/C"}, Env());
  EXPECT_EQ(second.WaitMs(2000), 0);
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(Windows("Nerx Veltrane Properties").size(), 1u);

  Key("Nerx Veltrane Properties", "Return");
  EXPECT_EQ(first->WaitMs(kPatienceMs), 0);
  const auto v = StoredValues();
  EXPECT_EQ(v.count("General/AnimationType") ? v.at("General/AnimationType") : "", "0");
  int veltrane = 0;
  for (const auto& [k, value] : v) veltrane += k.rfind("Veltrane/", 0) == 0;
  EXPECT_EQ(veltrane, 19);
  EXPECT_EQ(v.at("Veltrane/Velt_Pixels"), "50000");
  EXPECT_EQ(v.at("DirectX/DX_WinWidth"), "1280");
}

TEST_F(PropsProgramTest, EscOnAStoreSavedOnceChangesOnlyThePlacement) {
  {
    auto first = Start();
    PassWelcome();
    Key("Nerx Veltrane Properties", "Return");
    ASSERT_EQ(first->WaitMs(kPatienceMs), 0);
  }
  auto before = StoredValues();
  auto again = Start();
  Key("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(again->WaitMs(kPatienceMs), 0);
  auto after = StoredValues();
  for (auto* v : {&before, &after}) {
    for (auto it = v->begin(); it != v->end();) it = it->first.rfind("General/Main/", 0) == 0 ? v->erase(it) : ++it;
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(StoredValues().count("General/Main/WindowSize"), 1u);
}

// A settings folder that is a regular file cannot be written, even by root:
// Accept warns and the window stays open with its edits.
TEST_F(PropsProgramTest, AReadOnlyStoreWarnsAndKeepsTheWindow) {
  std::filesystem::create_directories(config);
  std::ofstream(config + "/Nerx") << "not a folder\n";
  auto run = Start();
  PassWelcome();
  Key("Nerx Veltrane Properties", "Return");
  ASSERT_EQ(Windows("Nerx Veltrane").size(), 1u) << "no warning box";
  Key("Nerx Veltrane", "Return");
  EXPECT_TRUE(desktop->Gone("Nerx Veltrane"));
  EXPECT_EQ(Windows("Nerx Veltrane Properties").size(), 1u);
  EXPECT_EQ(run->WaitMs(300), -2);  // still running
  Key("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(run->WaitMs(kPatienceMs), 0);
}

}  // namespace
