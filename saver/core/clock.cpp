/*
 * Routes the global tick count and sleep through a replaceable clock, a steady one unless another
 * is installed.
 */
#include "core/clock.h"

#include <chrono>
#include <thread>

namespace nerx {

namespace {

class SteadyClock : public Clock {
 public:
  uint32_t TickCount() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // Keeps the low 32 bits, so 4294967297 ms reads as 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

Clock* g_clock = nullptr;

}  // namespace

Clock& CurrentClock() {
  static SteadyClock steady;
  return g_clock ? *g_clock : steady;
}

// The pointer is not owned: the clock must live until another, or null, replaces it.
void InstallClock(Clock* clock) { g_clock = clock; }

}  // namespace nerx

uint32_t GetTickCount() { return nerx::CurrentClock().TickCount(); }
void Sleep(uint32_t ms) { nerx::CurrentClock().Sleep(ms); }
