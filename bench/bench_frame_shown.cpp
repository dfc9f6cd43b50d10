// The whole frame as the full-screen saver shows it: the particle kernel
// (50,000 particles), the compositor (trail blend through the bound library)
// and the blit onto a window of an Xvfb this benchmark starts, once with the
// frame buffers in shared memory (put without a copy) and once through the
// toolkit's copy. "per_MP" is the CPU time of the whole process (the
// toolkit's threads included, the X server not) per frame and megapixel.
// Compare with BM_MemcpyFrame of the same frame size in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "cloud.h"
#include "core/globals.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/filters.h"
#include "platform/frame_view_qt.h"

extern char** environ;

namespace {

// An Xvfb of 1920x1080 and a full-screen saver window on it, made once.
class ShownScreen {
 public:
  static ShownScreen* Get() {
    static ShownScreen* screen = [] {
      auto* s = new ShownScreen;
      if (!s->Start()) {
        delete s;
        return static_cast<ShownScreen*>(nullptr);
      }
      return s;
    }();
    return screen;
  }

  nerx::platform::FrameSurface* window = nullptr;
  nerx::platform::FrameView* picture = nullptr;

 private:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The read end closes first: it may be descriptor 3 itself.
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    char* args[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                    const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>("1920x1080x24"),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (int i = 0; i < 100 && poll(&p, 1, 100) >= 0; ++i) {
      char c;
      if (!(p.revents & POLLIN)) continue;
      if (read(fds[0], &c, 1) <= 0 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) return false;
    // The server goes with the benchmark.
    static pid_t server = pid;
    std::atexit([] {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    });
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "nerx_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    window = new nerx::platform::FrameSurface;
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window->setGeometry(0, 0, 1920, 1080);
    picture = new nerx::platform::FrameView(QStringLiteral("picScreen"), QStringLiteral("frmSaver"), window);
    picture->hide();
    window->show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!window->windowHandle()->isExposed() && std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    nerx::platform::FrameBlitterQt().saverSurface = window;
    nerx::InstallFrameBlitter(&nerx::platform::FrameBlitterQt());
    return window->windowHandle()->isExposed();
  }
};

template <bool kShared>
void FrameShown(benchmark::State& state) {
  ShownScreen* screen = ShownScreen::Get();
  if (!screen) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  // The full-screen saver on a primary screen of the frame's size, no filter,
  // no desktop, no further monitors, no message.
  G_lRunMode = 1;
  G_lScreenWidthPx = w;
  G_lScreenHeightPx = h;
  G_iMonitorCount = 0;
  G_lWriteLog = 0;
  nerx::G_lFilterMode = 0;
  nerx::G_lDesktopPercent = 0;
  nerx::G_lDesktopFrames = 0;
  nerx::G_tMessage.sText.clear();
  nerx::G_lCanvasWidth = nerx::G_lCanvasPitch = w;
  nerx::G_lCanvasHeight = h;
  nerx::G_lClipRight = w - 1;
  nerx::G_lClipBottom = h - 2;
  nerx::G_lCenterX = w / 2;
  nerx::G_lCenterY = h / 2;
  screen->window->resize(w, h);
  QApplication::processEvents();
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) + 1;
  nerx::G_aFrame.clear();
  nerx::G_aFrameOut.clear();
  if (kShared) {
    nerx::G_aFrame.UseMemory(screen->picture->FrameMemoryFor(w, h, n), n);
    nerx::G_aFrameOut.UseMemory(screen->picture->FrameMemoryFor(w, h, n), n);
    if (!nerx::G_aFrame.Memory()) {
      state.SkipWithError("no shared memory on this display");
      return;
    }
  } else {
    nerx::G_aFrame.assign(n, 0);
    nerx::G_aFrameOut.assign(n, 0);
  }
  Cloud cloud(50000);
  for (auto _ : state) {
    state.PauseTiming();
    cloud.particles = cloud.start;
    state.ResumeTiming();
    cloud.StepInto(nerx::G_aFrame.data(), w, h);
    nerx::zDX8_BlendBlit_Surface(-1, -1);
  }
  // Nothing of the last frame is left in flight.
  nerx::G_aFrame.data();
  state.counters["per_MP"] =
      benchmark::Counter(static_cast<double>(w) * h / 1e6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  nerx::G_aFrame.clear();
  nerx::G_aFrameOut.clear();
  screen->window->ClearFrames();
}
void BM_FrameShownShared(benchmark::State& state) { FrameShown<true>(state); }
void BM_FrameShownCopied(benchmark::State& state) { FrameShown<false>(state); }
BENCHMARK(BM_FrameShownShared)->Args({1280, 1024})->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameShownCopied)->Args({1280, 1024})->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
