// The moving dot field behind the Credits window's scrolling text. The dots,
// their colours, the hue phase and the drift angle all belong to the caller;
// one call moves every dot one frame and draws it through the plot list.
#include "internal.h"
#include "nerxpix.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr float kHueStep = 16.0f;          // a quarter hue row per frame, a turn in 4096 frames
constexpr float kHueWrap = 65536.0f;
constexpr float kDriftStep = 0.0031415927f;  // a full turn of the push in 2000 frames
constexpr double kPush = -0.000025;
constexpr double kBirthSpeed = 0.005;
constexpr int32_t kRandomRebirthAbove = 32701;  // 66 chances in 32,768 per frame
constexpr size_t kDotFloats = 8;

}  // namespace

extern "C" NERXPIX_API void DisplayCreditsPellory(int32_t centreX, int32_t centreY, int32_t width, int32_t pitch,
                                                  int32_t heightBound, uint32_t* frame, const uint32_t* palette,
                                                  int32_t count, float* dots, int32_t* dotColours, float speed,
                                                  float* huePhase, float* driftAngle) {
  using namespace nerxpix;
  BeginPlotFrame(pitch, static_cast<int32_t>(static_cast<uint32_t>(width) - 2u),
                 static_cast<int32_t>(static_cast<uint32_t>(heightBound) - 2u), palette);

  float phase = *huePhase + kHueStep;
  if (phase >= kHueWrap) phase -= kHueWrap;
  *huePhase = phase;

  const float angle = *driftAngle + kDriftStep;
  *driftAngle = angle;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const float pushX = static_cast<float>(kPush * c);
  const float pushY = static_cast<float>(kPush * s);
  const float birthX = static_cast<float>(kBirthSpeed * c);
  const float birthY = static_cast<float>(kBirthSpeed * s);
  const float halfWidth = static_cast<float>(centreX);
  const float halfHeight = static_cast<float>(centreY);

  for (int32_t i = 0; i < count; ++i) {
    float* dot = dots + static_cast<size_t>(i) * kDotFloats;
    float& x = dot[0];
    float& y = dot[1];
    float& z = dot[2];
    float& dx = dot[3];
    float& dy = dot[4];
    dx += pushX;
    dy += pushY;
    x += dx;
    y += dy;
    z -= speed;

    // The draw happens for every dot, reborn or not, so the table advances
    // the same way whatever the depths are.
    const bool randomRebirth = RandInt() > kRandomRebirthAbove;
    if (randomRebirth || !(static_cast<double>(z) >= 0.01)) {
      x = static_cast<float>(2.0 * RandUnit() - 1.0);
      y = static_cast<float>(2.0 * RandUnit() - 1.0);
      // 0.9 itself rounds to a float just below 0.9, so a fresh dot already
      // carries its first ring.
      z = static_cast<float>(RandUnit() * 0.1 + 0.9);
      dx = birthX;
      dy = birthY;
      // One of the 64 hue rows after the current phase; exact in double.
      dotColours[i] = TruncToInt(static_cast<double>(phase) + static_cast<double>((RandInt() & 63) * 64));
    }

    const int32_t sx = TruncToInt((x / z + 1.0f) * halfWidth);
    const int32_t sy = TruncToInt((y / z + 1.0f) * halfHeight);
    PlotGlowDot(sx, sy, z, dotColours[i]);
  }

  PlotBrightest(frame + (2 * static_cast<ptrdiff_t>(pitch) + 1), PlotListCursor);
}
