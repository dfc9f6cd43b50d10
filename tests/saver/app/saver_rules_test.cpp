/*
 * Exercises the rules that end a running saver: which keys, clicks and mouse moves ask for a
 * close, and what a close does once asked for. SaverInput turns events into calls of its
 * closeSaver and capture hooks, so those tests plug in counters. The close itself goes through
 * SaverQueryUnload, which sets G_bCancel and runs the unhook callback only when the platform, the
 * password setting and the password provider let it. The close tests share a fixture that replaces
 * process-wide services and globals and puts them back afterwards.
 */
#include "app/saver_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "core/globals.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/system.h"
#include "engine/canvas.h"
#include "engine/engine_reset.h"

namespace {

using nerx::SaverKeyAction;

TEST(SaverKeys, KeyDownAndCharacterTables) {
  struct Key {
    int32_t code;
    SaverKeyAction on, off;
  } keys[] = {
      {nerx::kKeySpace, SaverKeyAction::CopyToClipboard, SaverKeyAction::Close},
      {nerx::kKeyD, SaverKeyAction::SaveWallpaper, SaverKeyAction::Close},
      {nerx::kKeyF, SaverKeyAction::SaveCapture, SaverKeyAction::Close},
      {nerx::kKeyNumpad0 + 7, SaverKeyAction::Close, SaverKeyAction::Close},
      {65, SaverKeyAction::Close, SaverKeyAction::Close},
      {27, SaverKeyAction::Close, SaverKeyAction::Close},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(nerx::SaverKeyDownAction(k.code, true), k.on) << k.code;
    EXPECT_EQ(nerx::SaverKeyDownAction(k.code, false), k.off) << k.code;
  }
  // With the capture keys on, the characters of the three capture keys must do nothing: the
  // key-down before them has already chosen the capture, and a close here would end the saver
  // straight after it.
  for (char32_t ch : {U' ', U'd', U'D', U'f', U'F'}) {
    EXPECT_EQ(nerx::SaverKeyPressAction(ch, true), SaverKeyAction::Nothing);
    EXPECT_EQ(nerx::SaverKeyPressAction(ch, false), SaverKeyAction::Close);
  }
  for (char32_t ch : {U'a', U'7', U'\r', U'\x1b', U'é'}) {
    EXPECT_EQ(nerx::SaverKeyPressAction(ch, true), SaverKeyAction::Close);
    EXPECT_EQ(nerx::SaverKeyPressAction(ch, false), SaverKeyAction::Close);
  }
}

// Every close is cancelled here (as by a refused password), so each
// keystroke's own close requests are counted.
TEST(SaverKeys, EachKeystrokeClosesAtMostOnce) {
  // One stroke is a key-down followed by its character, and taken alone both may ask to close.
  // With the capture keys off, the space bar gives Close from both tables, yet the pair must call
  // closeSaver once, not twice.
  struct Stroke {
    bool captureKeys;
    int32_t code;
    char32_t ch;  // 0: the key gives no character
    int closes;
    std::vector<SaverKeyAction> captures;
  } strokes[] = {
      {false, nerx::kKeySpace, U' ', 1, {}},
      {true, nerx::kKeySpace, U' ', 0, {SaverKeyAction::CopyToClipboard}},
      {true, nerx::kKeyD, U'd', 0, {SaverKeyAction::SaveWallpaper}},
      {true, nerx::kKeyF, U'F', 0, {SaverKeyAction::SaveCapture}},
      {true, nerx::kKeyNumpad0 + 1, U'1', 1, {}},
      {false, nerx::kKeyNumpad0 + 1, U'1', 1, {}},
      {true, 65, U'a', 1, {}},
      {false, 16, 0, 1, {}},  // Shift alone
  };
  for (const auto& s : strokes) {
    nerx::SaverInput input;
    int closes = 0;
    std::vector<SaverKeyAction> captures;
    input.closeSaver = [&] { ++closes; };
    input.capture = [&](SaverKeyAction a) { captures.push_back(a); };
    input.captureKeys = s.captureKeys;
    // The second stroke shows that the guard against a double close is released between strokes:
    // for "a" the total must be 1 after the first and 2 after the second.
    for (int stroke = 1; stroke <= 2; ++stroke) {
      input.KeyDown(s.code);
      if (s.ch) input.KeyPress(s.ch);
      EXPECT_EQ(closes, s.closes * stroke) << s.code << " stroke " << stroke;
    }
    // Two strokes can record the same capture twice, so only as many entries as the table row
    // holds are compared.
    captures.resize(std::min(captures.size(), s.captures.size()));
    EXPECT_EQ(captures, s.captures) << s.code;
  }
}

TEST(SaverKeys, ACloseInProgressIgnoresFurtherRequests) {
  nerx::SaverInput input;
  int closes = 0;
  // The hook calls back into the same object. Without the guard each nested event would call the
  // hook again and recurse without end; with it both nested requests are dropped and the count
  // stays at 1.
  input.closeSaver = [&] {
    ++closes;
    input.MouseDown();  // a click handled while the close runs
    input.KeyDown(65);
  };
  input.MouseDown();
  EXPECT_EQ(closes, 1);
  input.MouseDown();  // the cancelled close lets the next one through
  EXPECT_EQ(closes, 2);
}

// A move counts when it lies more than 75 px from the last counted position, which starts at the
// corner (0, 0). Small moves leave that position alone: in 100, 150, 200, 250, 300, 400 the
// counted ones are 100, 200, 300 and 400, so index 5 closes. The fourth counted move closes
// however late it comes, but a third that comes more than ten seconds after the first clears the
// count.
TEST(SaverMouse, JitterJumpsAndTheTenSecondRestart) {
  struct Move {
    float x, y;
    uint32_t tick = 0;  // 0: a tick early in the run
  };
  struct Case {
    const char* what;
    bool ignore;
    std::vector<Move> moves;
    int closeAt;  // index of the move that closes, -1 none
  } cases[] = {
      {"jitter of 75 px never counts", false,
       {{75, 0}, {0, 0}, {53, 53}, {0, 0}, {75, 0}, {0, 0}, {0, 75}, {0, 0}}, -1},
      {"four jumps close", false, {{100, 0}, {200, 0}, {300, 0}, {400, 0}}, 3},
      {"the first event counts when far from the corner", false, {{80, 0}, {0, 0}, {80, 0}, {0, 0}}, 3},
      {"small moves between jumps do not count", false, {{100, 0}, {150, 0}, {200, 0}, {250, 0}, {300, 0}, {400, 0}}, 5},
      {"four jumps however slow", false,
       {{100, 0, 1000}, {200, 0, 2000}, {300, 0, 9000}, {400, 0, 60000}}, 3},
      {"three jumps, a pause, a fourth closes", false,
       {{100, 0, 1000}, {200, 0, 2000}, {300, 0, 3000}, {400, 0, 30000}}, 3},
      {"two jumps, a pause, the third restarts", false,
       {{100, 0, 1000}, {200, 0, 2000}, {300, 0, 12000}, {400, 0, 13000}, {500, 0, 14000}, {600, 0, 15000}}, -1},
      {"restart then four more", false,
       {{100, 0, 1000}, {200, 0, 2000}, {300, 0, 12000}, {400, 0, 13000}, {500, 0, 14000}, {600, 0, 15000},
        {700, 0, 16000}},
       6},
      {"mouse moves switched off", true, {{100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}}, -1},
  };
  // The move that restarts the count is not itself counted. In the restart rows the one at 12000
  // clears it, those at 13000, 14000 and 15000 make three, and only the one at 16000 closes, at
  // index 6.
  for (const auto& c : cases) {
    nerx::SaverInput input;
    int closes = 0, closedAt = -1;
    input.closeSaver = [&] { ++closes; };
    input.ignoreMouseMove = c.ignore;
    for (size_t i = 0; i < c.moves.size(); ++i) {
      const Move& m = c.moves[i];
      // Moves without a tick get 500 plus their index, which keeps them all well inside the ten
      // seconds.
      input.MouseMove(m.x, m.y, m.tick ? m.tick : 500 + static_cast<uint32_t>(i));
      if (closes && closedAt < 0) closedAt = static_cast<int>(i);
    }
    EXPECT_EQ(closedAt, c.closeAt) << c.what;
    EXPECT_LE(closes, 1) << c.what;
  }
}

// A refused close (the password) keeps the mouse count: later jumps close
// again only once the ten seconds since the first counted move have run out
// and four fresh jumps follow.
TEST(SaverMouse, ARefusedCloseKeepsTheCountUntilItsWindowRestarts) {
  nerx::SaverInput input;
  std::vector<size_t> closedAt;
  size_t move = 0;
  input.closeSaver = [&] { closedAt.push_back(move); };  // the saver goes on
  const struct {
    float x;
    uint32_t tick;
  } moves[] = {{100, 1000}, {200, 2000}, {300, 3000}, {400, 4000},  // the fourth asks to close
               {500, 5000}, {600, 6000}, {700, 9000},               // counted past four: no close
               {800, 11500},                                        // more than 10 s: the count restarts
               {900, 12000}, {1000, 12500}, {1100, 13000}, {1200, 13500}};
  // The loop uses the outer variable because the hook records it as the index of the closing move.
  // The move at 11500 comes 10.5 s after the first counted one and only clears the count; the next
  // four are fresh jumps, so the second close falls on index 11.
  for (move = 0; move < std::size(moves); ++move) input.MouseMove(moves[move].x, 0, moves[move].tick);
  EXPECT_EQ(closedAt, (std::vector<size_t>{3, 11}));
}

TEST(SaverMouse, ClicksAlwaysClose) {
  nerx::SaverInput input;
  int closes = 0;
  input.closeSaver = [&] { ++closes; };
  // The switch covers moves only, so a click must still close with it on.
  input.ignoreMouseMove = true;
  input.MouseDown();
  EXPECT_EQ(closes, 1);
}

// The search starts after the running program's own entry, wraps to the front of the list and
// tries that entry last. Veltrane is at index 5, so {1, 2, 5} gives 1 and {5} gives 5 itself;
// Pellory with {2, 4, 5} goes on to 5 and passes over 2 and 4. A name outside the family gives
// nothing even with the whole list installed.
TEST(ProductCycling, NextInstalledProductInListOrder) {
  struct Case {
    const char* name;
    std::set<int> installed;
    int expected;  // list index, -1 none
  } cases[] = {
      {"Nerx Veltrane", {5}, 5},
      {"Nerx Veltrane", {0, 5}, 0},
      {"Nerx Veltrane", {3, 5}, 3},
      {"Nerx Veltrane", {1, 2, 5}, 1},
      {"Nerx Veltrane", {}, -1},
      {"Nerx_Vista_Pellory", {0}, 0},
      {"Nerx Pellory", {2, 4, 5}, 5},
      {"Other Program", {0, 1, 2, 3, 4, 5}, -1},
  };
  for (const auto& c : cases) {
    // Keeps each path asked about in order, so the last entry shows that the search stopped at its
    // first hit.
    std::vector<std::string> asked;
    auto exists = [&](const std::string& path) {
      asked.push_back(path);
      for (int i : c.installed)
        if (path == std::string("/opt/nerx/NERX ") + nerx::kFamilyProducts[i] + ".SCR") return true;
      return false;
    };
    const auto target = nerx::ProductCyclingTarget(c.name, "/opt/nerx", exists);
    if (c.expected < 0) {
      EXPECT_FALSE(target.has_value()) << c.name;
    } else {
      // The path written is the one whose existence was tested.
      ASSERT_TRUE(target.has_value()) << c.name;
      EXPECT_EQ(*target, std::string("/opt/nerx/NERX ") + nerx::kFamilyProducts[c.expected] + ".SCR");
      EXPECT_EQ(asked.back(), *target);
    }
  }
}

// Answers each password check with accept and notes the window it was asked for. An empty list
// therefore proves that the close never reached the password step.
class FakePasswords : public nerx::PasswordProvider {
 public:
  bool ChangePassword(std::string_view, int32_t, int32_t, int32_t) override { return false; }
  bool VerifyPassword(int32_t window) override {
    asked.push_back(window);
    return accept;
  }
  bool accept = false;
  std::vector<int32_t> asked;
};

class SaverCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramGlobals();
    nerx::ResetEngineState();
    // The whole table is copied because a pointer to a member of this fixture goes into it. Left
    // in place, that pointer would outlive the fixture.
    saved = nerx::Services();
    nerx::Services().passwords = &passwords;
    nerx::CurrentSaverServices().programFolder = "/opt/nerx";
    nerx::CurrentSaverServices().fileExists = [](const std::string& p) { return p == "/opt/nerx/NERX VELTRANE.SCR"; };
  }
  void TearDown() override {
    nerx::Services() = saved;
    nerx::CurrentSaverServices().programFolder.clear();
    nerx::CurrentSaverServices().fileExists = nullptr;
    nerx::CurrentSaverServices().screenSaverRunning = nullptr;
    nerx::ResetEngineState();
    ResetProgramGlobals();
  }
  nerx::SystemServices saved;
  FakePasswords passwords;
  // Declared before scoped, which takes its address: members are destroyed in reverse order, so
  // the scope ends while the store still exists.
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
};

// Platform 2 closes without asking even with the setting at "1", and platform 1 does so for "0"
// and for an empty value. Only platform 1 with "1" asks, and then the answer decides; a refusal
// leaves both G_bCancel and the hooks untouched, so the saver can go on.
TEST_F(SaverCloseTest, PasswordOnlyOnTheNineXFamilyWithPasswordOn) {
  struct Case {
    int32_t platform;
    const char* usePassword;
    bool accept, closes, asked;
  } cases[] = {
      {2, "1", false, true, false}, {1, "0", false, true, false}, {1, "", false, true, false},
      {1, "1", false, false, true}, {1, "1", true, true, true},
  };
  for (const auto& c : cases) {
    // The number is copied into the lambda because the service table keeps the lambda after this
    // row is done.
    nerx::Services().platformId = [p = c.platform] { return p; };
    store.SetSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword",
                    {false, 0, c.usePassword});
    passwords.accept = c.accept;
    passwords.asked.clear();
    bool unhooked = false;
    G_bCancel = false;
    EXPECT_EQ(nerx::SaverQueryUnload(77, [&] { unhooked = true; }), c.closes) << c.platform << c.usePassword;
    EXPECT_EQ(G_bCancel, c.closes);
    EXPECT_EQ(unhooked, c.closes);
    EXPECT_EQ(!passwords.asked.empty(), c.asked);
  }
}

TEST_F(SaverCloseTest, ProductCyclingWritesTheFoundFileOnlyWhenSwitchedOn) {
  // An empty callback is accepted. With the cycling setting missing, the close must write nothing.
  nerx::SaverQueryUnload(1, nullptr);
  EXPECT_FALSE(store.ReadSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE").has_value());
  store.Set("Advanced", "Adv_CycleProduct", "1", "Nerx_ALL");
  nerx::SaverQueryUnload(1, nullptr);
  auto value = store.ReadSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->text, "/opt/nerx/NERX VELTRANE.SCR");
}

TEST_F(SaverCloseTest, SaverRunningFlagOnlyWithNineXPassword) {
  std::vector<bool> calls;
  // The hook refers to a local of this test, which is why TearDown has to clear it.
  nerx::CurrentSaverServices().screenSaverRunning = [&](bool r) { calls.push_back(r); };
  nerx::Services().platformId = [] { return 2; };
  store.SetSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword", {false, 0, "1"});
  nerx::SetSaverRunning(true);
  EXPECT_TRUE(calls.empty());
  // The password setting stays at "1" throughout, so the platform alone makes the difference
  // between no calls and the two calls.
  nerx::Services().platformId = [] { return 1; };
  nerx::SetSaverRunning(true);
  nerx::SetSaverRunning(false);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
