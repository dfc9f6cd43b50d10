// The real program under a private Xvfb: "/S" full screen and "/P <id>"
// inside a host window this test creates.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/window_finder_x11.h"
#include "process_helpers.h"
#include "x11_test_helpers.h"

namespace {

using nerxtest::Eventually;
using nerxtest::kPatienceMs;
using nerxtest::LitPixels;
using nerxtest::Started;

class SaverRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("saver-run-config");
    env = {{"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
    c = xcb_connect(xvfb.Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  }
  void TearDown() override {
    if (c) xcb_disconnect(c);
  }
  void Sync() { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
  int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    return nerxtest::RunProgram(args, env, nullptr, 10);
  }

  nerxtest::PrivateXvfb xvfb{"640x480x24"};
  std::string program, config;
  std::map<std::string, std::string> env;
  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
};

TEST_F(SaverRunTest, FullScreenShowsTheAnimationRefusesASecondRunAndEndsOnAKey) {
  Started saver({program, "/S"}, env);
  ASSERT_TRUE(saver.Ok());
  nerx::platform::X11WindowFinder finder(xvfb.Display());
  EXPECT_TRUE(Eventually(2000, [&] { return finder.FindX11Window("ZIVO:Nerx Veltrane 3.2") > 0; }));
  EXPECT_TRUE(Eventually(2000, [&] { return LitPixels(c, screen->root, 640, 480) > 1000; }))
      << "no animation on the screen";

  Started second({program, "/S"}, env);
  EXPECT_EQ(second.WaitMs(2000), 0);  // a saver already runs
  EXPECT_EQ(saver.WaitMs(0), -2);

  ASSERT_EQ(Xdotool({"key", "a"}), 0);
  EXPECT_EQ(saver.WaitMs(2000), 0);
}

TEST_F(SaverRunTest, FullScreenEndsOnAClickAndOnMouseMovement) {
  nerxtest::Desktop desktop(xvfb.Display());
  ASSERT_TRUE(desktop.Ok());
  const nerxtest::Geometry all{0, 0, 640, 480};
  // The animation shows once the saver holds keyboard and mouse.
  const auto shown = [&] { return LitPixels(c, screen->root, 640, 480) > 1000; };
  {
    Started saver({program, "/S"}, env);
    ASSERT_TRUE(Eventually(kPatienceMs, shown)) << "no animation on the screen";
    ASSERT_EQ(Xdotool({"click", "1"}), 0);
    EXPECT_EQ(saver.WaitMs(kPatienceMs), 0);
  }
  {
    Started saver({program, "/S"}, env);
    ASSERT_TRUE(Eventually(kPatienceMs, shown)) << "no animation on the screen";
    // Small jitter does not end it; four large jumps do. Each jump is seen
    // by the program before the next is sent, so none are merged.
    for (int i = 0; i < 6; ++i) Xdotool({"mousemove", std::to_string(300 + i % 2 * 10), "200"});
    ASSERT_TRUE(desktop.FramesDrawn(2, all));
    EXPECT_EQ(saver.WaitMs(500), -2);
    const auto ended = [&] { return saver.WaitMs(0) != -2; };
    for (int x : {50, 400, 50, 400, 50}) {
      if (ended()) break;
      ASSERT_TRUE(desktop.MoveMouseAndWait(x, 300, all, ended));
    }
    EXPECT_EQ(saver.WaitMs(kPatienceMs), 0);
  }
}

TEST_F(SaverRunTest, PreviewDrawsInsideTheHostAndEndsWithIt) {
  xcb_window_t host = xcb_generate_id(c);
  const uint32_t black = screen->black_pixel;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, host, screen->root, 20, 20, 152, 112, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL, &black);
  xcb_map_window(c, host);
  Sync();

  Started preview({program, "/P", std::to_string(host)}, env);
  ASSERT_TRUE(preview.Ok());
  EXPECT_TRUE(Eventually(3000, [&] { return LitPixels(c, host, 152, 112) > 100; })) << "nothing drawn in the host";
  // The picture sits inside the host, one pixel larger each way (153 x 113),
  // then widened by the renderer to its canvas width, a multiple of 4.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, host), nullptr);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(xcb_query_tree_children_length(tree), 1);
  const xcb_window_t child = xcb_query_tree_children(tree)[0];
  free(tree);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->width, 156);
  EXPECT_EQ(g->height, 113);
  free(g);
  EXPECT_EQ(preview.WaitMs(0), -2);

  xcb_destroy_window(c, host);
  Sync();
  EXPECT_EQ(preview.WaitMs(2000), 0);
}

TEST_F(SaverRunTest, PreviewOfNoWindowEndsAtOnce) {
  // A pixmap has a size like a window but is none: nothing embeds into it.
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, 152, 112);
  Sync();
  for (const std::string& id : {std::string("0"), std::string("12345"), std::to_string(pixmap)}) {
    Started preview({program, "/P", id}, env);
    EXPECT_EQ(preview.WaitMs(3000), 0) << id;
  }
  xcb_free_pixmap(c, pixmap);
}

}  // namespace
