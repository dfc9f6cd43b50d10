/*
 * Finds windows by exact caption in two situations. On a private Xvfb, raw xcb clients own the
 * windows and the finder has to see them across connections, mapped or not. With no X server to
 * reach, the finder falls back to the Qt windows of its own process.
 */
#include "platform/window_finder_x11.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QWindow>
#include <cstring>

#include "process_helpers.h"

namespace {

// A top-level X window with a WM_NAME, as another process would show it.
class XWindow {
 public:
  XWindow(const std::string& display, const std::string& caption, bool map) {
    c_ = xcb_connect(display.c_str(), nullptr);
    // id_ stays 0 here. The destructor still disconnects, because xcb_connect returns an object to
    // release even when the connection failed.
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    id_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, 10, 10, 100, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(caption.size()), caption.data());
    if (map) xcb_map_window(c_, id_);
    // Requests wait in this connection's buffer until flushed. The finder is given only the
    // display name, so without the wait it could search before the window or its name exists.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // round trip: created
  }
  ~XWindow() {
    if (c_) xcb_disconnect(c_);
  }
  uint32_t Id() const { return id_; }

 private:
  xcb_connection_t* c_ = nullptr;
  uint32_t id_ = 0;
};

TEST(X11WindowFinder, SeesWindowsOfOtherConnectionsByExactCaption) {
  nerxtest::PrivateXvfb xvfb;
  ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
  XWindow saver(xvfb.Display(), "ZIVO:Nerx Veltrane 3.2", true);
  XWindow props(xvfb.Display(), "Nerx Veltrane Properties", false);  // hidden windows count too

  nerx::platform::X11WindowFinder finder(xvfb.Display());
  EXPECT_TRUE(finder.WindowExists("ZIVO:Nerx Veltrane 3.2"));
  EXPECT_TRUE(finder.WindowExists("Nerx Veltrane Properties"));
  // This text is part of both captions, so a substring match would wrongly find it; the next check
  // does the same for a trailing space.
  EXPECT_FALSE(finder.WindowExists("Nerx Veltrane"));
  EXPECT_FALSE(finder.WindowExists("ZIVO:Nerx Veltrane 3.2 "));
  EXPECT_EQ(finder.FindX11Window("ZIVO:Nerx Veltrane 3.2"), saver.Id());
  EXPECT_TRUE(finder.BringToFront("Nerx Veltrane Properties"));
  EXPECT_FALSE(finder.BringToFront("No such window"));
}

TEST(X11WindowFinder, WithoutAnXServerLooksAtItsOwnWindows) {
  nerxtest::QtApp();
  nerx::platform::X11WindowFinder finder(":9876");  // nothing listens there
  EXPECT_EQ(finder.FindX11Window("x"), -1);
  // Never shown: the title alone makes it findable.
  QWindow own;
  own.setTitle("Nerx Veltrane Properties");
  EXPECT_TRUE(finder.WindowExists("Nerx Veltrane Properties"));
  EXPECT_FALSE(finder.WindowExists("ZIVO:Nerx Veltrane 3.2"));
}

}  // namespace
