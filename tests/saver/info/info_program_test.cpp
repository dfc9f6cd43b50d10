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

struct Rgb {
  int r, g, b;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class InfoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Ok()) << "Xvfb did not start";
    const char* bin = std::getenv("NERX_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    program = std::string(bin) + "/nerx-veltrane";
    config = nerxtest::FreshFolder("info-program-config");
    ASSERT_FALSE(config.empty());
    connection = xcb_connect(xvfb.Display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  }
  void TearDown() override {
    if (connection) xcb_disconnect(connection);
  }

  std::map<std::string, std::string> Env() const {
    std::map<std::string, std::string> env = {
        {"DISPLAY", xvfb.Display()}, {"XDG_CONFIG_HOME", config}, {"QT_QPA_PLATFORM", "xcb"}};
    if (!path.empty()) env["PATH"] = path;
    return env;
  }
  void Start() {
    started = std::make_unique<Started>(std::vector<std::string>{program, "/C"}, Env());
    ASSERT_TRUE(started->Ok());
  }

  std::string Xdo(std::vector<std::string> args) {
    char outPath[] = "/tmp/nerx-xdo-XXXXXX";
    const int fd = mkstemp(outPath);
    if (fd < 0) return {};
    args.insert(args.begin(), "/usr/bin/xdotool");
    auto envStrings = nerxtest::EnvironmentWith({{"DISPLAY", xvfb.Display()}});
    auto cargs = nerxtest::CArgs(args);
    auto cenv = nerxtest::CArgs(envStrings);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, 1);
    pid_t pid = 0;
    if (posix_spawn(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data()) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    std::string out = nerxtest::ReadFile(outPath);
    unlink(outPath);
    return out;
  }
  std::vector<std::string> Ids(const std::string& out) {
    std::vector<std::string> ids;
    std::istringstream in(out);
    for (std::string id; in >> id;) ids.push_back(id);
    return ids;
  }
  // The visible window with exactly this caption, waiting for it.
  std::string Window(const std::string& caption, int ms = 20000) {
    std::string found;
    Eventually(ms, [&] {
      auto ids = Ids(Xdo({"search", "--onlyvisible", "--name", "^" + caption + "$"}));
      if (!ids.empty()) found = ids[0];
      return !found.empty();
    });
    return found;
  }
  bool Gone(const std::string& caption, int ms = 5000) {
    return Eventually(ms, [&] { return Ids(Xdo({"search", "--onlyvisible", "--name", "^" + caption + "$"})).empty(); });
  }
  Geometry GeometryOf(const std::string& id) {
    Geometry g;
    const std::string out = Xdo({"getwindowgeometry", id});
    const size_t p = out.find("Position: "), s = out.find("Geometry: ");
    if (p != std::string::npos) std::sscanf(out.c_str() + p, "Position: %d,%d", &g.x, &g.y);
    if (s != std::string::npos) std::sscanf(out.c_str() + s, "Geometry: %dx%d", &g.width, &g.height);
    return g;
  }
  // The program's visible window of this size.
  std::string WindowOfSize(int width, int height, int ms = 20000) {
    std::string found;
    Eventually(ms, [&] {
      for (const std::string& id : Ids(Xdo({"search", "--onlyvisible", "--pid", std::to_string(started->Pid()), "--name", ""}))) {
        const Geometry g = GeometryOf(id);
        if (g.width == width && g.height == height) found = id;
      }
      return !found.empty();
    });
    return found;
  }
  void Key(const std::string& id, const char* key) {
    Xdo({"windowfocus", "--sync", id});
    Xdo({"key", key});
  }
  std::vector<Rgb> Grab(int x, int y, int width, int height) {
    std::vector<Rgb> out;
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
    Key(props, "alt+h");
    Xdo({"key", "a"});
    return WindowOfSize(612, 263);
  }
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
    if (welcome.empty()) return {};
    Key(welcome, "Return");
    return Window("Nerx Veltrane Properties");
  }
  void EndWithEscOnTheProperties(const std::string& props) {
    Key(props, "Escape");
    EXPECT_EQ(started->WaitMs(2000), 0);
  }

  nerxtest::PrivateXvfb xvfb{"1280x1024x24"};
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

  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto first = Grab(a.x + 16, a.y + 16, 140, 136);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto second = Grab(a.x + 16, a.y + 16, 140, 136);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  size_t changed = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i].r != second[i].r || first[i].g != second[i].g || first[i].b != second[i].b) ++changed;
  }
  EXPECT_GT(changed, 50u) << "picZIVO does not animate";
  const Rgb gradient = Pixel(a.x + 600, a.y + 27);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Dots fly beside the frame; the text inside it is green.
    int litOutside = 0;
    for (const Rgb& p : Grab(c.x + 4, c.y + 60, 60, 280)) litOutside += (p.r + p.g + p.b) > 60;
    EXPECT_GT(litOutside, 20) << "no dots on visit " << visit;
    int text = 0;
    for (const Rgb& p : Grab(c.x + 200, c.y + 45, 243, 310)) text += Near(p, {96, 255, 176}, 40);
    EXPECT_GT(text, 10) << "no credit text on visit " << visit;
    Key(credits, "Escape");
    ASSERT_TRUE(Eventually(5000, [&] { return WindowOfSize(643, 400, 0).empty(); })) << "Credits stays on visit " << visit;
  }
  // The focus is on "©" now: Esc, not Enter, presses OK.
  Key(about, "Escape");
  EXPECT_TRUE(Eventually(5000, [&] { return WindowOfSize(612, 263, 0).empty(); }));
  EndWithEscOnTheProperties(props);
}

TEST_F(InfoProgramTest, AltF4AndACloseRequestEndAboutLikeOk) {
  Start();
  const std::string props = PassWelcome();
  ASSERT_FALSE(props.empty());
  std::string about = OpenAbout(props);
  ASSERT_FALSE(about.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(about, "alt+F4");
  EXPECT_TRUE(Eventually(5000, [&] { return WindowOfSize(612, 263, 0).empty(); })) << "Alt+F4";

  about = OpenAbout(props);
  ASSERT_FALSE(about.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  SendDeleteWindow(about);
  EXPECT_TRUE(Eventually(5000, [&] { return WindowOfSize(612, 263, 0).empty(); })) << "WM_DELETE_WINDOW";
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
  path = folder + ":" + (oldPath ? oldPath : "/usr/bin:/bin");

  Start();
  const std::string props = PassWelcome();
  ASSERT_FALSE(props.empty());
  Key(props, "alt+h");
  Xdo({"key", "d"});
  const std::string diag = Window("System Diagnostics");
  ASSERT_FALSE(diag.empty());
  Key(diag, "alt+e");
  ASSERT_TRUE(Eventually(10000, [&] { return !nerxtest::ReadFile(record).empty(); })) << "xdg-open was not run";
  std::istringstream in(nerxtest::ReadFile(record));
  std::string count, link;
  std::getline(in, count);
  std::getline(in, link);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(link.rfind("mailto:diagnostics@example.org?Subject=PC%20System%20Diagnostics%20(Nerx)&Body=", 0), 0u)
      << link;
  EXPECT_EQ(link.find(' '), std::string::npos);
  EXPECT_NE(link.find("Registry%20Test%3A%20%20%20OK"), std::string::npos) << link;
  Key(diag, "Escape");
  EXPECT_TRUE(Gone("System Diagnostics"));
  EndWithEscOnTheProperties(props);
}

}  // namespace
