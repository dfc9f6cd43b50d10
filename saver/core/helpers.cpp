/*
 * Picks the smaller or larger of two numbers and limits a number to a range.
 */
#include "core/helpers.h"

int16_t MaxInteger(int16_t a, int16_t b) { return a > b ? a : b; }
int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
int16_t MinInteger(int16_t a, int16_t b) { return a < b ? a : b; }
int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }
// If either argument is NaN the comparison is false and b is returned.
float MaxSingle(float a, float b) { return a > b ? a : b; }

float ClampSingle(float value, float min, float max) {
  // Written so that NaN, which compares with nothing, takes the lower bound.
  if (!(value >= min)) return min;
  if (value > max) return max;
  return value;
}

int32_t ClampLong(int32_t value, int32_t min, int32_t max) {
  // With min 10 and max 0, the value 5 gives 10 and 20 gives 0.
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
