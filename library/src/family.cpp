// Pieces the family's effect engines share: the runtime-formula draw, the
// clamped palette read, the path-time reduction and the emitter scene that
// Saffrel and Dunmere build the same way every frame.
#include "internal.h"

#include <cmath>

namespace nerxpix {

FamilyScene SharedScene;

int32_t RuntimeRand() {
  RandFillState = RandFillState * 214013u + 2531011u;  // wraps modulo 2^32
  return static_cast<int32_t>((RandFillState >> 16) & 32767u);
}

uint32_t FamilyColour(int32_t hue, int32_t level) {
  // Levels come from formulas that reach 64 (a radius of 0) or go negative
  // (a burst outside its group); the row has 64 entries.
  return PaletteLookup(hue, ClampInt(level, 0, 63));
}

float ReducePathTime(float t, int32_t count) {
  if (count < 1 || !std::isfinite(t)) return 0.0f;
  const float n = static_cast<float>(count);
  if (t >= 0.0f && t < n) return t;
  float r = std::fmod(t, n);
  if (r < 0.0f) r += n;
  // A tiny negative remainder plus n rounds to n itself.
  if (!(r < n)) r = 0.0f;
  return r;
}

void FamilyCameraCentres(int32_t count, const float* x, const float* y, const float* z, float camX,
                         float camY, float camZ, const float* rotation) {
  for (int32_t i = 0; i < count; ++i) {
    const float dx = x[i] - camX;
    const float dy = y[i] - camY;
    const float dz = z[i] - camZ;
    float* c = SharedScene.centre[i];
    c[0] = rotation[0] * dx + rotation[1] * dy + rotation[2] * dz;
    c[1] = rotation[3] * dx + rotation[4] * dy + rotation[5] * dz;
    c[2] = rotation[6] * dx + rotation[7] * dy + rotation[8] * dz;
  }
}

void FamilyWeights(int32_t count, const float* radius) {
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float* c = SharedScene.centre[i];
    const float d2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const float r = radius[i];
    // A centre on the camera (infinite ratio) or a radius that is not a
    // number saturates to INT32_MIN and is then held at 1.
    const int32_t w = ClampInt(TruncToInt(r * r * 32768.0f / d2), 1, 16384);
    SharedScene.weight[i] = w;
    sum += w;
  }
  uint32_t fill = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t entries = static_cast<int64_t>(SharedScene.weight[i]) * 32768 / sum;
    for (int64_t e = 0; e < entries && fill < kFamilyChoiceSize; ++e) SharedScene.choice[fill++] = i;
  }
  while (fill < kFamilyChoiceSize) SharedScene.choice[fill++] = count - 1;
}

}  // namespace nerxpix
