#include "internal.h"

#include <cmath>
#include <limits>

namespace nerxpix {

int32_t TruncToInt(double v) {
  // The range test is false for NaN, so NaN falls through to INT32_MIN.
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
  return std::numeric_limits<int32_t>::min();
}

int32_t ClampInt(int32_t a, int32_t low, int32_t high) {
  if (a < low) return low;
  if (a > high) return high;
  return a;
}

float ClampFloat(float a, float low, float high) {
  if (a < low || std::isnan(a)) return low;
  if (a > high) return high;
  return a;
}

}  // namespace nerxpix
