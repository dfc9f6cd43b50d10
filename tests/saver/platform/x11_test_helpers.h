// Helpers of the tests that run the program under a private Xvfb: a started
// program to wait for or kill, lit pixels of a window, waiting for a state.
#ifndef NERX_TESTS_PLATFORM_X11_TEST_HELPERS_H
#define NERX_TESTS_PLATFORM_X11_TEST_HELPERS_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "process_helpers.h"

namespace nerxtest {

using Clock = std::chrono::steady_clock;

// A started program that the test can wait for or kill.
class Started {
 public:
  // errorPath: a file that receives the standard error (else the test's).
  Started(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
          const std::string& errorPath = "") {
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

}  // namespace nerxtest

#endif
