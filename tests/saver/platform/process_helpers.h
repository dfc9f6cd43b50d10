// Helpers of the platform tests: a Qt application for offscreen tests, a
// private Xvfb started with -displayfd, and running a program with an
// argument list (no shell) and a changed environment.
#ifndef NERX_TESTS_PLATFORM_PROCESS_HELPERS_H
#define NERX_TESTS_PLATFORM_PROCESS_HELPERS_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX has the program declare this itself; no header is bound to do so.
extern char** environ;

namespace nerxtest {

// Made on the first call and never deleted, so every test in the process shares one application.
// QApplication keeps references to argc and argv, hence the statics.
inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Drops the inherited entries whose name is in `changes` before adding the new ones, so no name
// appears twice. A variable can be replaced or emptied this way, but not removed.
inline std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string key = entry.substr(0, entry.find('='));
    if (!changes.count(key)) env.push_back(entry);
  }
  for (const auto& [k, v] : changes) env.push_back(k + "=" + v);
  return env;
}

// The pointers lead into `strings`, which must outlive the result and not be changed meanwhile.
// The closing null is the end mark posix_spawn needs.
inline std::vector<char*> CArgs(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Runs argv with the environment changed; returns the exit code (-1 when it
// could not start or was killed after the timeout) and the standard error.
inline int RunProgram(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
                      std::string* errorText, int timeoutSeconds = 60) {
  // A writable array, because mkstemp puts the real name over the X's.
  char errPath[] = "/tmp/nerx-test-stderr-XXXXXX";
  int errFd = mkstemp(errPath);
  if (errFd < 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // Standard error goes to a file and not a pipe, so a program that writes a lot never blocks
  // while nobody reads.
  posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  auto envStrings = EnvironmentWith(env);
  auto cargs = CArgs(argv);
  auto cenv = CArgs(envStrings);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a path to the program.
  int rc = posix_spawn(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data());
  posix_spawn_file_actions_destroy(&fa);
  close(errFd);
  int code = -1;
  if (rc == 0) {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
      // WNOHANG returns at once while the program runs, which lets the loop check the deadline
      // about every 10 ms.
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        // A program ended by a signal has no exit code and also counts as -1.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait ends soon; it collects the child, and `code`
        // stays -1.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (errorText) {
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    *errorText = ss.str();
  }
  unlink(errPath);
  return code;
}

// Runs argv (no shell) with the environment changed and waits for it; its
// standard output.
inline std::string OutputOf(std::vector<std::string> argv, const std::map<std::string, std::string>& env) {
  char outPath[] = "/tmp/nerx-test-stdout-XXXXXX";
  const int fd = mkstemp(outPath);
  if (fd < 0) return {};
  auto envStrings = EnvironmentWith(env);
  auto cargs = CArgs(argv);
  auto cenv = CArgs(envStrings);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  pid_t pid = 0;
  if (posix_spawn(&pid, cargs[0], &fa, nullptr, cargs.data(), cenv.data()) == 0) waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&fa);
  close(fd);
  std::ifstream in(outPath);
  std::stringstream ss;
  ss << in.rdbuf();
  unlink(outPath);
  return ss.str();
}

// An Xvfb of its own on a display it picks itself.
class PrivateXvfb {
 public:
  // Starts the server and waits up to 20 s for the display number it writes to the pipe. On any
  // failure `display_` stays empty, which is what Ok() tests.
  explicit PrivateXvfb(const char* screen = "1280x1024x24", std::vector<std::string> extra = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto cargs = CArgs(args);
    int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end closed, a server that dies early shows up as end of file in the
    // read below, not as a wait for the full 20 s.
    close(fds[1]);
    if (rc != 0) {
      // After a failed spawn the pid is unspecified; 0 keeps the destructor from signalling
      // anything.
      pid_ = 0;
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // Waits in slices of 100 ms so that the deadline is still checked when nothing arrives.
      if (poll(&p, 1, 100) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        // The newline ends the number: "99\n" becomes the display ":99".
        if (n <= 0 || c == '\n') break;
        number.push_back(c);
      }
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  // Waits after SIGTERM, so the server has ended and been collected when the object is gone.
  ~PrivateXvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  // A copy would end and wait for the same server a second time.
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;
  bool Ok() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh folder below the test runtime folder.
inline std::string FreshFolder(const std::string& name) {
  const char* base = std::getenv("NERX_BINARY_DIR");
  // mkdtemp creates only the last part of the path, so "test-runtime" must exist already;
  // otherwise the result is empty, which callers have to check. Removing the folder is left to the
  // caller.
  std::string root = std::string(base ? base : "/tmp") + "/test-runtime/" + name + "-XXXXXX";
  std::vector<char> buf(root.begin(), root.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

}  // namespace nerxtest

#endif
