/*
 * Computes the pixels of the hue-cone disc and the end points of the wedge lines as plain data.
 * DrawHueDisc fills a hue table, has the library turn it into a palette, and copies palette
 * colours to the pixels listed by a cached geometry. That geometry keeps the size of its first
 * request, while the output takes the size of the current one. PlaceWedgeLines uses none of this
 * shared state and works on the caller's lines alone.
 */
#include "config/hue_disc.h"

#include <cmath>
#include <memory>

#include "core/library_binder.h"
#include "core/numeric.h"
#include "engine/colors.h"

namespace nerx {

namespace {

constexpr double kTwoPi = 6.28318530717958;

std::unique_ptr<HueDiscGeometry>& ProcessGeometry() {
  static std::unique_ptr<HueDiscGeometry> geometry;
  return geometry;
}

// Whole value of v rounded half to even; 0 when it does not fit (the sizes
// and angles here are small).
int32_t RoundOrZero(double v) { return RoundToLong(v).value_or(0); }

// The disc's own tables: 1024 hue colours and the 65,536-colour cone palette
// built from them, each with one spare entry.
std::vector<int32_t>& DiscHues() {
  static std::vector<int32_t> hues(kHueSteps + 1, 0);
  return hues;
}
std::vector<uint32_t>& DiscPalette() {
  static std::vector<uint32_t> palette(kConePaletteSize + 1, 0);
  return palette;
}

int32_t TruncateAndHold(const std::string& text, int32_t lowest, int32_t highest) {
  const double v = Fix(Val(text));
  // Written as a negation so that a NaN also gives lowest and never reaches the cast. With the
  // range 0 to 100, 37.9 becomes 37 and 250 becomes 100.
  if (!(v > lowest)) return lowest;
  if (v > highest) return highest;
  return static_cast<int32_t>(v);
}

}  // namespace

HueDiscGeometry ComputeHueDiscGeometry(int32_t width, int32_t height) {
  HueDiscGeometry g;
  if (width <= 0 || height <= 0) return g;
  // Halves go to the even neighbour: a 55 x 55 picture gives cx = 28 from 27.5 and cy = 26 from
  // 26.5.
  g.cx = RoundOrZero(width * 0.5);
  g.cy = RoundOrZero(height * 0.5 - 1);
  const float radius = static_cast<float>(g.cx);
  g.radius = radius;
  const float s = static_cast<float>(1024 / kTwoPi);
  const float k = 63.0f / radius;
  // About pi R^2 points; the list takes them all, whatever the radius.
  g.points.reserve(static_cast<size_t>(3.2 * (radius + 1.0) * (radius + 1.0)));
  for (int32_t y = 0; y <= 2 * g.cy + 1; ++y) {
    for (int32_t x = 0; x <= 2 * g.cx; ++x) {
      const double dx = x - g.cx;
      const double dy = y - g.cy;
      const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
      // Strictly inside, so the level below is never negative. A picture one pixel wide has radius
      // 0 and an infinite k, but then no point passes this test and k is not used.
      if (!(d < radius)) continue;
      // The tiny addend keeps the column x = cx from dividing by zero. Straight up, the arctangent
      // is pi/2 and a becomes 2.5 pi, which is step 1280, masked to 256; straight left gives 1536,
      // masked to 512. Hue therefore runs counter-clockwise from the right, as the wedge lines do.
      double a = std::atan((g.cy - y) / ((g.cx - x) + 0.000000001));
      a = (x > g.cx) ? kTwoPi - a : 1.5 * kTwoPi - a;
      const int32_t h = RoundOrZero(static_cast<double>(s) * a) & 1023;
      // In double: a 32-bit product would round the centre of a 55-pixel
      // radius up to level 63, which the level ramp never reaches.
      const int32_t l = static_cast<int32_t>((static_cast<double>(radius) - d) * static_cast<double>(k));
      // Column x = 0 is a full radius or more from the centre and never gets here, so x - 1 starts
      // at 0. The largest index is 1023 * 64 + 63 = 65535, which fits the palette.
      g.points.push_back({x - 1, y, h * 64 + l});
    }
  }
  return g;
}

const HueDiscGeometry& ProcessHueDiscGeometry(int32_t width, int32_t height) {
  auto& geometry = ProcessGeometry();
  if (!geometry) geometry = std::make_unique<HueDiscGeometry>(ComputeHueDiscGeometry(width, height));
  return *geometry;
}

// Destroys the cached geometry, so a reference obtained from ProcessHueDiscGeometry must not be
// used afterwards.
void ResetHueDiscGeometry() { ProcessGeometry().reset(); }

ConeValues ConeValuesFromTexts(const std::array<std::string, 4>& texts) {
  ConeValues c;
  c.bright = TruncateAndHold(texts[0], 0, 100);
  c.black = TruncateAndHold(texts[1], 0, 100);
  c.bias = TruncateAndHold(texts[2], 0, 999);
  c.twist = TruncateAndHold(texts[3], -999, 999);
  return c;
}

void DrawHueDisc(const ConeValues& cone, int32_t width, int32_t height, uint32_t background, HueDiscImage& out) {
  auto& hues = DiscHues();
  auto& palette = DiscPalette();
  // The band is applied in place, so the table has to be refilled from the wheel on each draw;
  // otherwise the bands of successive redraws would pile up.
  for (int32_t i = 0; i < kHueSteps; ++i) hues[i] = HueWheelColor(i);
  ApplyBrightnessBand(hues.data(), hues.data(), true, true);
  // A missing library leaves the palette as it was (the binder reports it).
  lib::CalcHueConeBrightness(reinterpret_cast<const uint32_t*>(hues.data()), palette.data(), 1, cone.bright,
                             cone.black, cone.bias, cone.twist, G_sngHwbLevel, G_sngHwbSpan, G_sngHwbStart);

  const HueDiscGeometry& g = ProcessHueDiscGeometry(width, height);
  out.width = width > 0 ? width : 0;
  out.height = height > 0 ? height : 0;
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), background);
  for (const HueDiscPoint& p : g.points) {
    // The layout may stem from a larger picture, whose outer points would fall outside pixels.
    if (p.x < 0 || p.y < 0 || p.x >= out.width || p.y >= out.height) continue;
    out.pixels[static_cast<size_t>(p.y) * static_cast<size_t>(out.width) + static_cast<size_t>(p.x)] =
        palette[static_cast<size_t>(p.index)];
  }
}

const std::vector<uint32_t>& HueDiscPalette() { return DiscPalette(); }

void PlaceWedgeLines(WedgeLines& lines, const WedgeFrame& img, float startAngle, float wedgeMin, float wedgeMax,
                     bool inDegrees, bool showMax, bool dynamicsPage) {
  if (inDegrees) {
    startAngle *= kDegreesToHueSteps;
    wedgeMin *= kDegreesToHueSteps;
    wedgeMax *= kDegreesToHueSteps;
  }
  const float u = static_cast<float>(kTwoPi / 1024);
  const float cx = img.left + 0.5f * img.width;
  const float cy = img.top + 0.5f * img.height;
  auto place = [&](WedgeLine& line, float alpha, double inner, double outer) {
    // Both radii scale with the width, so the lines turn on a circle even in a frame that is not
    // square.
    const double r1 = inner * img.width;
    const double r2 = outer * img.width;
    const double c = std::cos(static_cast<double>(alpha));
    const double s = std::sin(static_cast<double>(alpha));
    line.x1 = static_cast<float>(cx + r1 * c);
    line.y1 = static_cast<float>(cy - r1 * s);
    line.x2 = static_cast<float>(cx + r2 * c);
    line.y2 = static_cast<float>(cy - r2 * s);
  };
  // The edge of a wedge lies on a whole hue step.
  auto edge = [&](WedgeLine& line, double angle, double inner, double outer) {
    // The mask also wraps negative steps: start 100 with width 400 puts the lower edge at -100,
    // which becomes 924.
    const auto step = RoundToLong(angle);
    if (!step) return;
    place(line, static_cast<float>(*step & 1023) * u, inner, outer);
  };
  if (std::isfinite(startAngle)) place(lines[0], startAngle * u, 0.1, 0.475);
  edge(lines[1], static_cast<double>(startAngle) - wedgeMin * 0.5, 0.325, 0.475);
  edge(lines[2], static_cast<double>(startAngle) + wedgeMin * 0.5, 0.325, 0.475);
  const bool red = dynamicsPage && showMax;
  lines[3].visible = red;
  lines[4].visible = red;
  // A NaN maximum fails this test too and hides both red lines. When only the page is wrong, the
  // lines are still positioned, just not visible.
  if (showMax && wedgeMax >= 0.0f) {
    edge(lines[3], static_cast<double>(startAngle) - wedgeMax * 0.5, 0.4, 0.475);
    edge(lines[4], static_cast<double>(startAngle) + wedgeMax * 0.5, 0.4, 0.475);
  } else {
    lines[3].visible = false;
    lines[4].visible = false;
  }
}

}  // namespace nerx
