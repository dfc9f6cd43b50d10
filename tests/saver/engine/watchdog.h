// A guard for calls that must return: when the scope is still open after
// the given seconds the process says which call hung and ends with a
// failure (exit code 3), so a call that blocks fails the test instead of hanging the run.
#ifndef NERX_TESTS_ENGINE_WATCHDOG_H
#define NERX_TESTS_ENGINE_WATCHDOG_H

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace nerxtest {

class Watchdog {
 public:
  Watchdog(const char* what, unsigned seconds = 30) {
    What() = what;
    struct sigaction action {};
    action.sa_handler = &Watchdog::Fire;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previous_);
    alarm(seconds);
  }
  ~Watchdog() {
    alarm(0);
    sigaction(SIGALRM, &previous_, nullptr);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static const char*& What() {
    static const char* what = "";
    return what;
  }
  static void Fire(int) {
    // Standard output as well: a test may be capturing standard error.
    static const char prefix[] = "\nWatchdog: this call did not return: ";
    for (int fd : {1, 2}) {
      (void)!write(fd, prefix, sizeof prefix - 1);
      (void)!write(fd, What(), std::strlen(What()));
      (void)!write(fd, "\n", 1);
    }
    _exit(3);
  }
  struct sigaction previous_ {};
};

}  // namespace nerxtest

#endif
