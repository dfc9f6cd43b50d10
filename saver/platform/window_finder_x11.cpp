/*
 * Looks up a window of any program by its exact caption and can bring it to the front, over an X
 * connection opened for that one call. FindX11Window has three outcomes: -1 when no display can be
 * reached, 0 when nothing matches, otherwise the window id. WindowExists and BringToFront fall
 * back to this application's own Qt windows only when there is no display, not when the search
 * finds nothing.
 */
#include "platform/window_finder_x11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace nerx::platform {

namespace {

// Owns the connection and must not be copied, or it would be closed twice. c is null when
// connecting failed.
struct Connection {
  explicit Connection(const std::string& display) {
    c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and that object has to be released as well.
    if (c && xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      c = nullptr;
    }
  }
  ~Connection() {
    if (c) xcb_disconnect(c);
  }
  xcb_connection_t* c = nullptr;
};

// The 1 asks for an existing atom only. A name no client has registered gives XCB_ATOM_NONE, for
// which Property and ClientList return empty without asking the server.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                   &std::free);
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The property's bytes (up to 64 KiB), empty when absent.
std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
  if (prop == XCB_ATOM_NONE) return {};
  // The length is counted in units of four bytes: 16384 * 4 is 64 KiB.
  auto cookie = xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr),
                                                                    &std::free);
  if (!r || r->format != 8) return {};
  int len = xcb_get_property_value_length(r.get());
  if (len <= 0) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())), static_cast<size_t>(len));
}

// The ids are copied out because the reply is freed on return. A window that vanished in the
// meantime gives a null reply and counts as childless.
std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w) {
  auto cookie = xcb_query_tree(c, w);
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(xcb_query_tree_reply(c, cookie, nullptr),
                                                                  &std::free);
  if (!r) return {};
  xcb_window_t* kids = xcb_query_tree_children(r.get());
  return std::vector<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r.get()));
}

std::vector<xcb_window_t> ClientList(xcb_connection_t* c, xcb_window_t root, xcb_atom_t list) {
  if (list == XCB_ATOM_NONE) return {};
  auto cookie = xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 65536);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr),
                                                                    &std::free);
  if (!r || r->format != 32) return {};
  auto* w = static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
  // The length is in bytes and each id takes four, so 12 bytes are 3 windows.
  return std::vector<xcb_window_t>(w, w + xcb_get_property_value_length(r.get()) / 4);
}

// Returns the first match, or 0. The window manager's client list is tried first on each screen;
// the tree walk then covers windows it does not list. Two levels are enough to reach a window that
// a window manager has placed directly inside its frame.
xcb_window_t Find(xcb_connection_t* c, std::string_view caption, xcb_window_t* rootOut) {
  const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
  const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST");
  auto matches = [&](xcb_window_t w) {
    // The UTF-8 name is preferred and the older WM_NAME is read only when it is empty. The
    // comparison is by bytes, so case counts.
    std::string name = Property(c, w, netName);
    if (name.empty()) name = Property(c, w, XCB_ATOM_WM_NAME);
    return name == caption;
  };
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
    const xcb_window_t root = it.data->root;
    // Set before the screen is searched, so after a match it holds the root of that window's own
    // screen.
    if (rootOut) *rootOut = root;
    for (xcb_window_t w : ClientList(c, root, clientList))
      if (matches(w)) return w;
    for (xcb_window_t top : Children(c, root)) {
      if (matches(top)) return top;
      for (xcb_window_t inner : Children(c, top))
        if (matches(inner)) return inner;
    }
  }
  return 0;
}

}  // namespace

X11WindowFinder::X11WindowFinder(std::string display) : display_(std::move(display)) {}

int64_t X11WindowFinder::FindX11Window(std::string_view caption) {
  // An explicit display name wins over DISPLAY; with neither there is nothing to connect to.
  if (display_.empty() && !std::getenv("DISPLAY")) return -1;
  Connection conn(display_);
  if (!conn.c) return -1;
  return Find(conn.c, caption, nullptr);
}

bool X11WindowFinder::WindowExists(std::string_view caption) {
  int64_t w = FindX11Window(caption);
  if (w < 0) return OwnWindowExists(caption);
  return w != 0;
}

bool X11WindowFinder::BringToFront(std::string_view caption) {
  std::unique_ptr<Connection> connection;
  if (!display_.empty() || std::getenv("DISPLAY")) connection = std::make_unique<Connection>(display_);
  if (!connection || !connection->c) {
    // Without a display only this process's windows can be reached, and Qt raises them itself.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (w->title() == QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))) {
        w->raise();
        w->requestActivate();
        return true;
      }
    }
    return false;
  }
  Connection& conn = *connection;
  xcb_window_t root = 0;
  xcb_window_t w = Find(conn.c, caption, &root);
  if (!w) return false;
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  // Restacking alone does not give the window the focus; the message below asks the window manager
  // to activate it.
  xcb_configure_window(conn.c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = Atom(conn.c, "_NET_ACTIVE_WINDOW");
  ev.data.data32[0] = 2;  // from a pager: the request of another program
  ev.data.data32[1] = XCB_CURRENT_TIME;
  // The event goes to the root with both substructure masks because that is where a window manager
  // listens for such requests.
  xcb_send_event(conn.c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  // Requests wait in a buffer and the connection closes on return, so without the flush they could
  // be lost. True means the request was sent, not that the window came forward.
  xcb_flush(conn.c);
  return true;
}

// Hidden windows count too, since topLevelWindows() does not filter by visibility.
bool OwnWindowExists(std::string_view caption) {
  if (!qGuiApp) return false;
  const QString title = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    if (w->title() == title) return true;
  }
  return false;
}

}  // namespace nerx::platform
