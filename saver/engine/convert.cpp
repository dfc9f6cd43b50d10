/*
 * Bounds doubles and recognises texts that begin with a number, for loaders that convert outside
 * input.
 */
#include "engine/convert.h"

#include <cmath>

namespace nerx {

int32_t ClampToLong(double v, int32_t low, int32_t high) {
  // Negated so that NaN, which fails every ordered comparison, also returns low.
  if (!(v >= low)) return low;
  if (v > high) return high;
  return static_cast<int32_t>(std::nearbyint(v));
}

bool StartsWithNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (digit(i)) return true;
  return i < text.size() && text[i] == '.' && digit(i + 1);
}

}  // namespace nerx
