// The hue-cone colour table: 1024 hue rows of 64 levels, the lower levels the
// hue darkened in a linear ramp, the upper ones whitened along a power curve,
// with the hue drifting from level to level (the cone's twist).
#include "internal.h"

#include "nerxpix.h"

#include <cmath>
#include <limits>

namespace nerxpix {

int32_t HueConeKey;

namespace {

constexpr int32_t kConeLevels = 64;
constexpr int32_t kConeHues = 1024;

// Blue, green and red each become channel * k >> 8; the fourth byte becomes 0.
uint32_t ScaleColour(uint32_t c, uint32_t k) {
  const uint32_t b = ((c & 255u) * k) >> 8;
  const uint32_t g = (((c >> 8) & 255u) * k) >> 8;
  const uint32_t r = (((c >> 16) & 255u) * k) >> 8;
  return (r << 16) | (g << 8) | b;
}

// Each channel moves towards 255 by k/256 of the way; the fourth byte stays.
uint32_t WhitenColour(uint32_t c, uint32_t k) {
  const uint32_t b = c & 255u;
  const uint32_t g = (c >> 8) & 255u;
  const uint32_t r = (c >> 16) & 255u;
  return (c & 0xFF000000u) | ((r + (((255u - r) * k) >> 8)) << 16) | ((g + (((255u - g) * k) >> 8)) << 8) |
         (b + (((255u - b) * k) >> 8));
}

}  // namespace

void BuildHueCone(const uint32_t* hueTable, uint32_t* colourTable, int32_t whitenPercent, int32_t darkCount,
                  int32_t curve, int32_t twist) {
  // 0.64 and 725.3333 are 32-bit constants, but the products are taken in
  // double before truncation: dark count 50 gives 31 dark levels and twist 30
  // a step of 339, where float products would give 32 and 340.
  constexpr float kDarkShare = 0.64f;
  constexpr float kTwistScale = 725.3333f;
  // A dark count outside 0..100 would give a row more than 64 levels and the
  // last rows would run past the caller's 65,536 entries: at most a full row
  // of dark levels, at least none.
  const int32_t darkLevels =
      ClampInt(TruncToInt(static_cast<double>(darkCount) * static_cast<double>(kDarkShare)), 0, kConeLevels);
  const int32_t whiteLevels = kConeLevels - darkLevels;

  uint32_t dark[kConeLevels];
  for (int32_t i = 0; i < darkLevels; ++i) dark[i] = static_cast<uint32_t>((i + 1) * 255 / (darkLevels + 1));

  // Curve 0 is an infinite exponent (every white amount 0), a float division
  // by zero the build must not trap on.
  const float exponent = curve == 0 ? std::numeric_limits<float>::infinity() : 100.0f / static_cast<float>(curve);
  const float top = static_cast<float>(whitenPercent) * 2.55f;
  uint32_t white[kConeLevels];
  for (int32_t i = 0; i < whiteLevels; ++i) {
    const double amount = std::pow(static_cast<double>(i) / whiteLevels, static_cast<double>(exponent)) * top;
    // Callers keep whiten 0..100 and curve >= 0, which gives 0..255. Anything
    // else (a negative curve makes level 0 infinite) is held to that range
    // instead of overflowing the channel arithmetic.
    const double held = amount > 255.0 ? 255.0 : (amount > 0.0 ? amount : 0.0);  // NaN gives 0
    white[i] = static_cast<uint32_t>(TruncToInt(held));
  }

  // In 1/256 of a hue step; the position wraps in uint32_t and only bits 8..17
  // are used, so a negative twist walks the circle backwards.
  const uint32_t step = static_cast<uint32_t>(
      TruncToInt(static_cast<double>(twist) * static_cast<double>(kTwistScale) * 0.015625));
  uint32_t* out = colourTable;
  for (int32_t h = 0; h < kConeHues; ++h) {
    uint32_t pos = static_cast<uint32_t>(h) * 256u;
    for (int32_t i = 0; i < darkLevels; ++i, pos += step)
      *out++ = ScaleColour(hueTable[(pos >> 8) & 1023u], dark[i]);
    for (int32_t i = 0; i < whiteLevels; ++i, pos += step)
      *out++ = WhitenColour(hueTable[(pos >> 8) & 1023u], white[i]);
  }
}

}  // namespace nerxpix

extern "C" NERXPIX_API void CalcHueConeBrightness(const uint32_t* hueTable, uint32_t* colourTable, int32_t force,
                                                  int32_t whitenPercent, int32_t darkCount, int32_t curve,
                                                  int32_t twist, float bandLevel, float bandSpan, float bandKey) {
  using namespace nerxpix;
  const int32_t key = TruncToInt(bandKey);
  if (force != 1) {
    // Written so that a NaN level or span skips the build.
    if (!(bandLevel > 0.0f) || !(bandSpan > 0.0f) || key == HueConeKey) return;
  }
  HueConeKey = key;
  BuildHueCone(hueTable, colourTable, whitenPercent, darkCount, curve, twist);
}
