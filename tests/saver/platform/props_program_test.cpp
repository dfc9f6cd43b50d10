// The properties window of the real program under a private Xvfb, driven
// with xdotool as a user would: open, a second start, Accept with Return,
// Cancel with Esc, and a settings file that cannot be written.
#include <gtest/gtest.h>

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

class PropsProgramTest : public nerxtest::ProgramUnderXvfb {
 protected:
  PropsProgramTest() : ProgramUnderXvfb("props-program") {}
};

TEST_F(PropsProgramTest, OneWindowReturnAcceptsAndSavesTheSet) {
  auto first = StartProps();
  PassWelcome();
  ASSERT_EQ(desktop->Windows("Nerx Veltrane Properties").size(), 1u);
  EXPECT_EQ(Stored().count("Veltrane/Velt_Pixels"), 0u);  // nothing before Accept

  // A second start raises the open window and ends.
  const auto t0 = Clock::now();
  Started second({program, "/C"}, env);
  EXPECT_EQ(second.WaitMs(2000), 0);
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(desktop->Windows("Nerx Veltrane Properties").size(), 1u);

  KeyTo("Nerx Veltrane Properties", "Return");
  EXPECT_EQ(first->WaitMs(kPatienceMs), 0);
  const auto v = Stored();
  EXPECT_EQ(v.count("General/AnimationType") ? v.at("General/AnimationType") : "", "0");
  int veltrane = 0;
  for (const auto& [k, value] : v) veltrane += k.rfind("Veltrane/", 0) == 0;
  EXPECT_EQ(veltrane, 19);
  EXPECT_EQ(v.at("Veltrane/Velt_Pixels"), "50000");
  EXPECT_EQ(v.at("DirectX/DX_WinWidth"), "1280");
}

TEST_F(PropsProgramTest, EscOnAStoreSavedOnceChangesOnlyThePlacement) {
  {
    auto first = StartProps();
    PassWelcome();
    KeyTo("Nerx Veltrane Properties", "Return");
    ASSERT_EQ(first->WaitMs(kPatienceMs), 0);
  }
  auto before = Stored();
  auto again = StartProps();
  KeyTo("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(again->WaitMs(kPatienceMs), 0);
  auto after = Stored();
  for (auto* v : {&before, &after}) {
    for (auto it = v->begin(); it != v->end();) it = it->first.rfind("General/Main/", 0) == 0 ? v->erase(it) : ++it;
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(Stored().count("General/Main/WindowSize"), 1u);
}

// A settings folder that is a regular file cannot be written, even by root:
// Accept warns and the window stays open with its edits.
TEST_F(PropsProgramTest, AReadOnlyStoreWarnsAndKeepsTheWindow) {
  std::filesystem::create_directories(config);
  std::ofstream(config + "/Nerx") << "not a folder\n";
  auto run = StartProps();
  PassWelcome();
  KeyTo("Nerx Veltrane Properties", "Return");
  ASSERT_EQ(desktop->Windows("Nerx Veltrane").size(), 1u) << "no warning box";
  KeyTo("Nerx Veltrane", "Return");
  EXPECT_TRUE(desktop->Gone("Nerx Veltrane"));
  EXPECT_EQ(desktop->Windows("Nerx Veltrane Properties").size(), 1u);
  EXPECT_EQ(run->WaitMs(300), -2);  // still running
  KeyTo("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(run->WaitMs(kPatienceMs), 0);
}

}  // namespace
