// The information windows in the real program under a private Xvfb, driven
// with xdotool: the first "/C" greets, Help > About runs its animation and
// opens the Credits window again and again, every way of closing About ends
// it, and Help > Diagnostics mails its report through xdg-open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "saver/platform/process_helpers.h"
#include "saver/platform/x11_test_helpers.h"

namespace {

using nerxtest::Eventually;
using nerxtest::Started;

// Runs the built program on a private X server and judges it from outside, by its windows, its
// pixels on the screen and its exit code. Each test calls Start, passes the Welcome window to
// reach the properties window, opens About or Diagnostics from the Help menu, and finally ends the
// program with Esc. Windows are found by caption or by size and handled as xdotool's id strings,
// where an empty string means not found. Waiting is done by polling with Eventually, apart from
// the fixed pauses around the animation.
struct Rgb {
  int r, g, b;
};

using nerxtest::Geometry;
using nerxtest::kPatienceMs;

class InfoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    // A fresh folder makes each run a first start; with settings left from an earlier run,
    // PassWelcome could not count on the Welcome window.
    config = nerxtest::FreshFolder("info-program-config");
    ASSERT_FALSE(config.empty());
    desktop = std::make_unique<nerxtest::Desktop>(xvfb.Display());
    ASSERT_TRUE(desktop->Ok());
    connection = desktop->Connection();
    root = desktop->Root();
  }

  std::map<std::string, std::string> Env() const {
    std::map<std::string, std::string> env = {
        {"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
    // Read when Start runs, so a test that needs its own PATH must fill path before that.
    if (!path.empty()) env["PATH"] = path;
    return env;
  }
  void Start() {
    started = std::make_unique<Started>(std::vector<std::string>{program, "/C"}, Env());
    // A failed ASSERT leaves just this function, not the test; the tests stop at their own check
    // of the id from PassWelcome.
    ASSERT_TRUE(started->Ok());
  }

  std::string Xdo(std::vector<std::string> args) { return desktop->Xdo(std::move(args)); }
  std::string Window(const std::string& caption) { return desktop->Window(caption); }
  bool Gone(const std::string& caption) { return desktop->Gone(caption); }
  Geometry GeometryOf(const std::string& id) { return desktop->GeometryOf(id); }
  // The program's visible window of this size.
  std::string WindowOfSize(int width, int height, int ms = kPatienceMs) {
    return desktop->WindowOfSize(started->Pid(), width, height, ms);
  }
  // The window is mapped and has drawn itself.
  bool Drawn(const std::string& id) {
    // stoul throws on an empty id, so callers check the id first.
    const auto w = static_cast<xcb_window_t>(std::stoul(id));
    return Eventually(kPatienceMs, [&] { return desktop->Viewable(w) && desktop->Drawn(w); });
  }
  void Key(const std::string& id, const char* key) { ASSERT_TRUE(desktop->Key(id, key)) << "window " << id; }
  std::vector<Rgb> Grab(int x, int y, int width, int height) {
    std::vector<Rgb> out;
    // Reads the root window, so x and y are screen coordinates and the result is what is visible
    // there. At depth 24 a pixel takes four bytes in the order blue, green, red, unused. A failed
    // request gives an empty list, which Pixel turns into -1, a value no real colour has.
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, width, height, ~0u), nullptr);
    if (!img) return out;
    const uint8_t* d = xcb_get_image_data(img);
    for (int i = 0; i + 3 < xcb_get_image_data_length(img); i += 4) out.push_back({d[i + 2], d[i + 1], d[i]});
    free(img);
    return out;
  }
  Rgb Pixel(int x, int y) {
    auto p = Grab(x, y, 1, 1);
    return p.empty() ? Rgb{-1, -1, -1} : p[0];
  }
  // Opens About from the properties window: Alt+H, A.
  std::string OpenAbout(const std::string& props) {
    // EXPECT, not ASSERT, because ASSERT needs a function that returns void; the caller checks the
    // returned id.
    EXPECT_TRUE(desktop->Menu(props, "alt+h", "a")) << "no Help menu";
    return WindowOfSize(612, 263);
  }
  // Sends the message a window manager sends when the user closes a window. With an empty event
  // mask the X server delivers it to the client that created the window. Without the flush it
  // could stay in the connection's buffer.
  void SendDeleteWindow(const std::string& id) {
    auto atom = [&](const char* name) {
      xcb_intern_atom_reply_t* r =
          xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
      const xcb_atom_t a = r ? r->atom : 0;
      free(r);
      return a;
    };
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(std::stoul(id));
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(connection);
  }
  // Greets, then the properties window.
  std::string PassWelcome() {
    const std::string welcome = Window("Welcome");
    EXPECT_FALSE(welcome.empty()) << "no Welcome window on the first start";
    // Returns before Key would be called with an empty id.
    if (welcome.empty()) return {};
    Key(welcome, "Return");
    return Window("Nerx Veltrane Properties");
  }
  void EndWithEscOnTheProperties(const std::string& props) {
    Key(props, "Escape");
    EXPECT_EQ(started->WaitMs(2000), 0);
  }

  // Members are destroyed in reverse order, so the program goes first, then the desktop
  // connection, and the X server last.
  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
  std::unique_ptr<nerxtest::Desktop> desktop;
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  std::string program, config, path;
  std::unique_ptr<Started> started;
};

bool Near(const Rgb& p, const Rgb& q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

TEST_F(InfoProgramTest, AboutAnimatesAndOpensTheCreditsAgainAndAgain) {
  Start();
  const std::string props = PassWelcome();
  ASSERT_FALSE(props.empty());
  const std::string about = OpenAbout(props);
  ASSERT_FALSE(about.empty()) << "no About window";
  const Geometry a = GeometryOf(about);
  ASSERT_TRUE(Drawn(about)) << "About shows nothing";

  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto first = Grab(a.x + 16, a.y + 16, 140, 136);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto second = Grab(a.x + 16, a.y + 16, 140, 136);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  // More than 50 of the 140 * 136 = 19,040 pixels must differ between the two pictures.
  size_t changed = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i].r != second[i].r || first[i].g != second[i].g || first[i].b != second[i].b) ++changed;
  }
  EXPECT_GT(changed, 50u) << "picZIVO does not animate";
  const Rgb gradient = Pixel(a.x + 600, a.y + 27);
  // This is step 3 of the 40-step gradient from (32, 16, 64) to (64, 128, 176): green is 16 + 112
  // * 3 / 40 = 24.4, cut to 24.
  EXPECT_EQ(gradient.r, 34);
  EXPECT_EQ(gradient.g, 24);
  EXPECT_EQ(gradient.b, 72);

  for (int visit = 0; visit < 3; ++visit) {
    // No --sync: from the second visit on the pointer is already there.
    Xdo({"mousemove", std::to_string(a.x + 317), std::to_string(a.y + 236)});
    Xdo({"click", "1"});
    const std::string credits = WindowOfSize(643, 400);
    ASSERT_FALSE(credits.empty()) << "no Credits window on visit " << visit;
    const Geometry c = GeometryOf(credits);
    // Dots fly beside the frame; the text inside it is green.
    int litOutside = 0, text = 0;
    // The result is ignored on purpose: the two checks below use the counts of the last attempt
    // and tell which one fell short. Both counts start from 0 on each attempt.
    Eventually(kPatienceMs, [&] {
      litOutside = text = 0;
      for (const Rgb& p : Grab(c.x + 4, c.y + 60, 60, 280)) litOutside += (p.r + p.g + p.b) > 60;
      for (const Rgb& p : Grab(c.x + 200, c.y + 45, 243, 310)) text += Near(p, {96, 255, 176}, 40);
      return litOutside > 20 && text > 10;
    });
    EXPECT_GT(litOutside, 20) << "no dots on visit " << visit;
    EXPECT_GT(text, 10) << "no credit text on visit " << visit;
    Key(credits, "Escape");
    // A wait of 0 makes WindowOfSize look without waiting, so Eventually does the polling. The
    // window must be gone before the next visit, which would otherwise find the old one.
    ASSERT_TRUE(Eventually(kPatienceMs, [&] { return WindowOfSize(643, 400, 0).empty(); }))
        << "Credits stays on visit " << visit;
  }
  // The focus is on "©" now: Esc, not Enter, presses OK.
  Key(about, "Escape");
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return WindowOfSize(612, 263, 0).empty(); }));
  EndWithEscOnTheProperties(props);
}

TEST_F(InfoProgramTest, AltF4AndACloseRequestEndAboutLikeOk) {
  Start();
  const std::string props = PassWelcome();
  ASSERT_FALSE(props.empty());
  std::string about = OpenAbout(props);
  ASSERT_FALSE(about.empty());
  Key(about, "alt+F4");
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return WindowOfSize(612, 263, 0).empty(); })) << "Alt+F4";

  // Opening About a second time also shows that the properties window still works after Alt+F4.
  about = OpenAbout(props);
  ASSERT_FALSE(about.empty());
  ASSERT_TRUE(Drawn(about));
  SendDeleteWindow(about);
  EXPECT_TRUE(Eventually(kPatienceMs, [&] { return WindowOfSize(612, 263, 0).empty(); })) << "WM_DELETE_WINDOW";
  EndWithEscOnTheProperties(props);
}

TEST_F(InfoProgramTest, DiagnosticsMailsItsReportThroughXdgOpen) {
  const std::string folder = nerxtest::FreshFolder("info-xdg-open");
  ASSERT_FALSE(folder.empty());
  const std::string record = folder + "/args";
  {
    std::ofstream script(folder + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << ".tmp'\nmv '" << record << ".tmp' '"
           << record << "'\n";
  }
  chmod((folder + "/xdg-open").c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  // The folder comes first so that its xdg-open is found before an installed one; the rest of PATH
  // stays because the script needs mv.
  path = folder + ":" + (oldPath ? oldPath : "/usr/bin:/bin");

  Start();
  const std::string props = PassWelcome();
  ASSERT_FALSE(props.empty());
  ASSERT_TRUE(desktop->Menu(props, "alt+h", "d")) << "no Help menu";
  const std::string diag = Window("System Diagnostics");
  ASSERT_FALSE(diag.empty());
  Key(diag, "alt+e");
  ASSERT_TRUE(Eventually(kPatienceMs, [&] { return !nerxtest::ReadFile(record).empty(); })) << "xdg-open was not run";
  std::istringstream in(nerxtest::ReadFile(record));
  std::string count, link;
  std::getline(in, count);
  std::getline(in, link);
  // One argument means the link arrived whole and was not split at a blank.
  EXPECT_EQ(count, "1");
  EXPECT_EQ(link.rfind("mailto:diagnostics@example.org?Subject=PC%20System%20Diagnostics%20(Nerx)&Body=", 0), 0u)
      << link;
  EXPECT_EQ(link.find(' '), std::string::npos);
  // Decoded, this is "Registry Test:   OK", so the program's own write test succeeded in the fresh
  // settings folder.
  EXPECT_NE(link.find("Registry%20Test%3A%20%20%20OK"), std::string::npos) << link;
  Key(diag, "Escape");
  EXPECT_TRUE(Gone("System Diagnostics"));
  EndWithEscOnTheProperties(props);
}

}  // namespace
