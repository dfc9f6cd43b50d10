// Helpers of the tests that run the program under a private Xvfb: a started
// program to wait for or kill, lit pixels of a window, waiting for a state,
// and a desktop that finds the program's windows and sends them keys and
// mouse input once they can take it.
//
// A loaded machine (parallel tests, sanitizers) makes every step slow, so
// nothing here sleeps for a fixed time before acting: it waits for what the
// program shows (a window mapped, painted and holding the input focus, a menu
// open, a frame drawn), with deadlines that only bound a failure.
#ifndef NERX_TESTS_PLATFORM_X11_TEST_HELPERS_H
#define NERX_TESTS_PLATFORM_X11_TEST_HELPERS_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_helpers.h"

namespace nerxtest {

using Clock = std::chrono::steady_clock;

// How long a step may take before the test gives up on it; only a bound for
// a failure, never what a test measures.
constexpr int kPatienceMs = 60000;

// The program under test.
inline std::string ProgramPath() {
  const char* bin = std::getenv("NERX_BIN_DIR");
  return std::string(bin ? bin : ".") + "/nerx-veltrane";
}

// The environment of a run on display with its own configuration folder.
inline std::map<std::string, std::string> ProgramEnv(const std::string& display, const std::string& config) {
  return {{"DISPLAY", display}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
}

// A started program that the test can wait for or kill.
class Started {
 public:
  // errorPath: a file that receives the standard error (else the test's);
  // folder: the working folder (else the test's).
  Started(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
          const std::string& errorPath = "", const std::string& folder = "") {
    auto envStrings = nerxtest::EnvironmentWith(env);
    auto cargs = nerxtest::CArgs(argv);
    auto cenv = nerxtest::CArgs(envStrings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (!errorPath.empty()) {
      posix_spawn_file_actions_addopen(&fa, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    if (posix_spawn(&pid_, cargs[0], &fa, nullptr, cargs.data(), cenv.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Started() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  // The exit code when the program ends within ms, else -2 (still running).
  int WaitMs(int ms) {
    if (exited_) return code_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < deadline);
    return -2;
  }
  bool Ok() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  bool exited_ = false;
  int code_ = -1;
};

// Pixels of a window (or the root) that are not black.
inline int LitPixels(xcb_connection_t* c, xcb_window_t w, int width, int height) {
  xcb_get_image_reply_t* img = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
  if (!img) return -1;
  const uint8_t* data = xcb_get_image_data(img);
  const int len = xcb_get_image_data_length(img);
  int lit = 0;
  for (int i = 0; i + 3 < len; i += 4) {
    if ((data[i] | data[i + 1] | data[i + 2]) > 24) ++lit;
  }
  free(img);
  return lit;
}

inline bool Eventually(int ms, const std::function<bool()>& test) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  do {
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < deadline);
  return false;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The windows of a private Xvfb as a user sees them, driven with xdotool.
class Desktop {
 public:
  explicit Desktop(const std::string& display) : display_(display) {
    c_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~Desktop() { xcb_disconnect(c_); }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool Ok() const { return root_ != 0; }
  xcb_connection_t* Connection() const { return c_; }
  xcb_window_t Root() const { return root_; }
  // A round trip: what was sent has reached the server.
  void Sync() const { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  // Runs xdotool; its standard output.
  std::string Xdo(std::vector<std::string> args) const {
    args.insert(args.begin(), "/usr/bin/xdotool");
    return OutputOf(args, {{"DISPLAY", display_}});
  }
  static std::vector<std::string> Ids(const std::string& out) {
    std::vector<std::string> ids;
    std::istringstream in(out);
    for (std::string id; in >> id;) ids.push_back(id);
    return ids;
  }
  // The visible windows captioned exactly caption, waiting up to ms for the first.
  std::vector<std::string> Windows(const std::string& caption, int ms = kPatienceMs) const {
    std::vector<std::string> ids;
    Eventually(ms, [&] {
      ids = Ids(Xdo({"search", "--onlyvisible", "--name", "^" + caption + "$"}));
      return !ids.empty();
    });
    return ids;
  }
  // The first of them, or "" when none shows within ms.
  std::string Window(const std::string& caption, int ms = kPatienceMs) const {
    const auto ids = Windows(caption, ms);
    return ids.empty() ? std::string() : ids[0];
  }
  // True once no visible window has this caption, within ms.
  bool Gone(const std::string& caption, int ms = kPatienceMs) const {
    return Eventually(ms, [&] { return Windows(caption, 0).empty(); });
  }
  Geometry GeometryOf(const std::string& id) const {
    Geometry g;
    std::istringstream in(Xdo({"getwindowgeometry", "--shell", id}));
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.width = value;
      if (key == "HEIGHT") g.height = value;
    }
    return g;
  }
  // A visible window of process pid of this size, waiting up to ms for it.
  std::string WindowOfSize(pid_t pid, int width, int height, int ms = kPatienceMs) const {
    std::string found;
    Eventually(ms, [&] {
      for (const std::string& id : Ids(Xdo({"search", "--onlyvisible", "--pid", std::to_string(pid), "--name", ""}))) {
        const Geometry g = GeometryOf(id);
        if (g.width == width && g.height == height) found = id;
      }
      return !found.empty();
    });
    return found;
  }

  // The window is mapped, has drawn itself and holds the input focus, which
  // it keeps for a moment: the program's own activation of a window it has
  // just shown comes after the map, and a key sent before it is lost.
  bool Focus(const std::string& id) const {
    const xcb_window_t w = static_cast<xcb_window_t>(std::stoul(id));
    if (!Eventually(kPatienceMs, [&] { return Viewable(w) && Drawn(w); })) return false;
    int held = 0;
    return Eventually(kPatienceMs, [&] {
      if (FocusedTopLevel() != w) {
        held = 0;
        Xdo({"windowfocus", id});
        return false;
      }
      return ++held >= 3;  // three looks, 50 ms apart
    });
  }
  // Keys (one xdotool key argument each) to the window once it can take them.
  bool Key(const std::string& id, const std::vector<std::string>& keys) const {
    if (!Focus(id)) return false;
    for (const std::string& k : keys) Xdo({"key", k});
    return true;
  }
  bool Key(const std::string& id, const std::string& key) const { return Key(id, std::vector<std::string>{key}); }
  // The same to the first window captioned caption.
  bool KeyTo(const std::string& caption, const std::vector<std::string>& keys) const {
    const std::string id = Window(caption);
    return !id.empty() && Key(id, keys);
  }
  bool KeyTo(const std::string& caption, const std::string& key) const {
    return KeyTo(caption, std::vector<std::string>{key});
  }
  bool Type(const std::string& id, const std::string& text) const {
    if (!Focus(id)) return false;
    Xdo({"type", "--delay", "30", text});
    return true;
  }
  // A key that opens a menu (alt+f), then the key of its entry once the menu
  // shows; the menu holds the keyboard, so the entry's key reaches it.
  bool Menu(const std::string& id, const std::string& open, const std::string& entry) const {
    if (!Focus(id)) return false;
    const std::set<xcb_window_t> before = ViewableTopLevels();
    Xdo({"key", open});
    const bool shown = Eventually(kPatienceMs, [&] {
      for (xcb_window_t w : ViewableTopLevels()) {
        if (!before.count(w) && Drawn(w)) return true;
      }
      return false;
    });
    if (!shown) return false;
    Xdo({"key", entry});
    return true;
  }

  // The top-level windows that are mapped now.
  std::set<xcb_window_t> ViewableTopLevels() const {
    std::set<xcb_window_t> out;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (Viewable(children[i])) out.insert(children[i]);
    }
    free(tree);
    return out;
  }
  // Some of the window is drawn (an undrawn one shows the black below it).
  bool Drawn(xcb_window_t w) const {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    const bool drawn = g && LitPixels(c_, w, g->width, g->height) > 0;
    free(g);
    return drawn;
  }
  bool Viewable(xcb_window_t w) const {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return viewable;
  }
  // The top-level window that holds the input focus (0 when none does).
  xcb_window_t FocusedTopLevel() const {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    xcb_window_t w = f ? f->focus : 0;
    free(f);
    while (w != 0 && w != root_ && w != XCB_INPUT_FOCUS_POINTER_ROOT) {
      xcb_query_tree_reply_t* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
      if (!t) return 0;
      const xcb_window_t parent = t->parent;
      free(t);
      if (parent == root_) return w;
      w = parent;
    }
    return 0;
  }

  // A checksum of what the screen shows in a rectangle of the root window.
  uint64_t ScreenSum(int x, int y, int width, int height) const {
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (!img) return 0;
    const uint8_t* d = xcb_get_image_data(img);
    uint64_t sum = 1469598103934665603ull;
    for (int i = 0; i < xcb_get_image_data_length(img); ++i) sum = (sum ^ d[i]) * 1099511628211ull;
    free(img);
    return sum;
  }
  // Waits until an animating program has drawn `frames` new pictures in the
  // rectangle: by then it has also taken the input sent before the first.
  // stop: true when there is nothing more to wait for (the program ended).
  bool FramesDrawn(int frames, const Geometry& r, const std::function<bool()>& stop = {}) const {
    uint64_t last = ScreenSum(r.x, r.y, r.width, r.height);
    int seen = 0;
    return Eventually(kPatienceMs, [&] {
      if (stop && stop()) return true;
      const uint64_t now = ScreenSum(r.x, r.y, r.width, r.height);
      if (now != last) ++seen;
      last = now;
      return seen >= frames;
    });
  }
  // Moves the pointer and waits until the program has seen it (two frames
  // drawn), so that moves sent one after another are never merged into one.
  bool MoveMouseAndWait(int x, int y, const Geometry& screen, const std::function<bool()>& stop = {}) const {
    Xdo({"mousemove", std::to_string(x), std::to_string(y)});
    return FramesDrawn(2, screen, stop);
  }

 private:
  std::string display_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace nerxtest

#endif
