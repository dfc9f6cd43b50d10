// Stands in for user32 FindWindowA (no class, by caption) and
// SetForegroundWindow.
//
// What it does: on an X server (DISPLAY set) it asks the server for the
// top-level windows of every process: the window manager's _NET_CLIENT_LIST
// when there is one, the children of the root window, and their children (a
// reparenting window manager puts the client inside its frame). A caption
// matches _NET_WM_NAME or WM_NAME exactly. Bringing to the front raises the
// window and asks the window manager to activate it (_NET_ACTIVE_WINDOW).
//
// What it cannot do: without an X server (offscreen, Wayland without
// XWayland) it falls back to this process's own top-level windows, so a
// saver or properties window of another process is not seen there; the
// program then starts a second one instead of doing nothing.
#ifndef NERX_PLATFORM_WINDOW_FINDER_X11_H
#define NERX_PLATFORM_WINDOW_FINDER_X11_H

#include <cstdint>
#include <string>

#include "core/system.h"

namespace nerx::platform {

class X11WindowFinder : public nerx::WindowFinder {
 public:
  // display: the X display to ask ("" = $DISPLAY).
  explicit X11WindowFinder(std::string display = {});
  bool WindowExists(std::string_view caption) override;
  bool BringToFront(std::string_view caption) override;

  // The X window with that caption on the display, 0 when none, -1 when no
  // X server could be reached.
  int64_t FindX11Window(std::string_view caption);

 private:
  std::string display_;
};

// The fallback: a visible or hidden top-level window of this process.
bool OwnWindowExists(std::string_view caption);

}  // namespace nerx::platform

#endif
