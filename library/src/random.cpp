// The library's random table: 16,384 15-bit values refreshed by a lagged XOR
// on every draw, so a kernel pays two loads and a store per random number
// instead of a generator call.
#include "internal.h"

#include "nerxpix.h"

namespace nerxpix {

int32_t RandomArray[kRandomTableSize];
uint32_t RandIntCursor;
uint32_t RandUnitCursor;
uint32_t RandPeekCursor;
// The fill uses a generator of its own with the classic runtime formula and
// seed, never the C library's rand(): the first fill of a process is always
// the same table and the sequence cannot be disturbed by anyone else's
// srand(). A constant initialiser, not a constructor.
uint32_t RandFillState = 1;

namespace {

constexpr uint32_t kRandomMask = kRandomTableSize - 1;

int32_t NextFillValue() {
  RandFillState = RandFillState * 214013u + 2531011u;  // wraps modulo 2^32
  return static_cast<int32_t>((RandFillState >> 16) & 32767u);
}

// One lagged-XOR step on the given cursor: the entry under the cursor takes
// the XOR with its successor, the cursor moves on, the successor is returned.
// XOR of two 15-bit values stays 15-bit, so draws stay within 0..32767.
int32_t LaggedXorStep(uint32_t& cursor) {
  const uint32_t i = cursor & kRandomMask;
  const uint32_t j = (i + 1u) & kRandomMask;
  RandomArray[i] ^= RandomArray[j];
  cursor = j;
  return RandomArray[j];
}

}  // namespace

int32_t RandInt() { return LaggedXorStep(RandIntCursor); }

double RandUnit() { return static_cast<double>(LaggedXorStep(RandUnitCursor)) * (1.0 / 32768.0); }

int32_t RandPeek() {
  RandPeekCursor = (RandPeekCursor + 1u) & kRandomMask;
  return RandomArray[RandPeekCursor];
}

}  // namespace nerxpix

extern "C" NERXPIX_API void InitRandomArray(void) {
  using namespace nerxpix;
  // The values are already 0..32767, so their absolute value is themselves.
  for (uint32_t i = 0; i < kRandomTableSize; ++i) RandomArray[i] = NextFillValue();
}
