// The tick count and sleep the run loops pace themselves with.
//
// GetTickCount is unsigned 32-bit milliseconds from a monotonic clock; it
// wraps after 49.7 days, so elapsed times are taken with TickDiff (unsigned
// arithmetic), never by signed subtraction. Tests install a FakeClock.
#ifndef NERX_CORE_CLOCK_H
#define NERX_CORE_CLOCK_H

#include <cstdint>

namespace nerx {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

// A clock the test advances: Sleep adds to the tick count.
class FakeClock : public Clock {
 public:
  uint32_t TickCount() override { return now; }
  void Sleep(uint32_t ms) override {
    now += ms;
    slept += ms;
  }
  uint32_t now = 0;
  uint64_t slept = 0;
};

// The clock in use; InstallClock(nullptr) goes back to the steady clock.
Clock& CurrentClock();
void InstallClock(Clock* clock);

}  // namespace nerx

// Milliseconds of the monotonic clock, wrapping at 2^32.
uint32_t GetTickCount();
void Sleep(uint32_t ms);
// later - earlier, correct across one wrap of the tick count.
inline uint32_t TickDiff(uint32_t later, uint32_t earlier) { return later - earlier; }

#endif
