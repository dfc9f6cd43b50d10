// The properties window's preview in the real program under a private Xvfb,
// driven with xdotool as a user would: "Preview" runs the animation in the
// window, Esc stops it and leaves the window, a second Esc closes it; only the
// placement and the preview's run counter are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "x11_test_helpers.h"

namespace {

using nerxtest::Clock;
using nerxtest::kPatienceMs;

// Where the preview button and the preview picture lie in the window, in
// pixels from its top-left corner under the pinned test fonts (the menu bar
// is 17 pixels high).
constexpr int kMenuBar = 17;
constexpr int kPreviewButtonX = 4 + 8 + 36;
constexpr int kPreviewButtonY = kMenuBar + 240 + 1 + 9;
// A part of the preview picture well inside it at every window size.
constexpr int kPictureX = 4 + 8 + 20;
constexpr int kPictureY = kMenuBar + 240 + 20 + 20;
constexpr int kPictureW = 280;
constexpr int kPictureH = 160;

class PropsPreviewProgramTest : public nerxtest::ProgramUnderXvfb {
 protected:
  PropsPreviewProgramTest() : ProgramUnderXvfb("props-preview") {}
  // The pixels of a screen rectangle.
  std::vector<uint32_t> Shot(int left, int top, int width, int height) {
    return nerxtest::Pixels(desktop->Connection(), desktop->Root(), left, top, width, height);
  }
  static int Lit(const std::vector<uint32_t>& shot) {
    return static_cast<int>(std::count_if(shot.begin(), shot.end(), [](uint32_t p) {
      return ((p >> 16 | p >> 8 | p) & 0xFFu) > 24;
    }));
  }
  // Every stored value but the window's placement.
  std::map<std::string, std::string> StoredValues() const {
    auto v = Stored();
    for (auto it = v.begin(); it != v.end();) it = it->first.rfind("General/Main/", 0) == 0 ? v.erase(it) : ++it;
    return v;
  }
};

TEST_F(PropsPreviewProgramTest, PreviewRunsInTheWindowEscStopsItThenClosesTheWindow) {
  {
    // A store saved once: the first start greets, Return accepts.
    auto first = StartProps();
    PassWelcome();
    KeyTo("Nerx Veltrane Properties", "Return");
    ASSERT_EQ(first->WaitMs(kPatienceMs), 0);
  }
  const auto before = StoredValues();
  auto run = StartProps();
  const std::string id = desktop->Window("Nerx Veltrane Properties");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(desktop->Focus(id));
  const nerxtest::Geometry g = desktop->GeometryOf(id);
  const int wx = g.x, wy = g.y;
  const int px = wx + kPictureX, py = wy + kPictureY;
  EXPECT_EQ(Lit(Shot(px, py, kPictureW, kPictureH)), 0) << "the picture is black before the preview";

  desktop->Xdo({"mousemove", std::to_string(wx + kPreviewButtonX), std::to_string(wy + kPreviewButtonY), "click", "1"});
  const auto clicked = Clock::now();
  std::vector<uint32_t> first;
  ASSERT_TRUE(nerxtest::Eventually(kPatienceMs, [&] {
    first = Shot(px, py, kPictureW, kPictureH);
    return Lit(first) > 500;
  })) << "the preview shows nothing";
  EXPECT_LT(Clock::now() - clicked, std::chrono::seconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(Shot(px, py, kPictureW, kPictureH), first) << "the preview does not move";

  // Esc stops it: the picture stands still, the window stays.
  KeyTo("Nerx Veltrane Properties", "Escape");
  std::vector<uint32_t> stopped, later;
  nerxtest::Eventually(kPatienceMs, [&] {
    stopped = Shot(px, py, kPictureW, kPictureH);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    later = Shot(px, py, kPictureW, kPictureH);
    return later == stopped;
  });
  EXPECT_EQ(later, stopped) << "the preview goes on";
  EXPECT_EQ(run->WaitMs(100), -2);
  EXPECT_FALSE(desktop->Windows("Nerx Veltrane Properties", 0).empty());

  // Esc again closes the window without saving; the run was counted.
  KeyTo("Nerx Veltrane Properties", "Escape");
  EXPECT_EQ(run->WaitMs(kPatienceMs), 0);
  auto after = StoredValues();
  const auto count = [](const std::map<std::string, std::string>& v) {
    auto it = v.find("General/UseCountPreview");
    return it == v.end() ? 0 : std::stoi(it->second);
  };
  EXPECT_EQ(count(after), count(before) + 1);
  auto beforeRest = before;
  beforeRest.erase("General/UseCountPreview");
  after.erase("General/UseCountPreview");
  EXPECT_EQ(after, beforeRest);
}

}  // namespace
