// The frame's list of points and the canvas values the drawing exports share.
// A drawing export collects every point of one frame here and writes the whole
// list into the caller's frame in one pass at the end, brightest wins, so no
// point is read-modify-written while positions are still being computed.
#include "internal.h"

namespace nerxpix {

int32_t PlotPitch;
int32_t PlotWidthLimit;
int32_t PlotHeightLimit;
const uint32_t* PlotPalette;
PlotRecord PlotList[kPlotListCapacity];
uint32_t PlotListCursor;

namespace {

// Glow rings in drawing order: the dot goes on to ring n only while size is
// below its threshold. The thresholds are doubles on purpose: 0.9f is just
// below 0.9 and draws the first ring, while 0.8f..0.1f are just above theirs.
struct GlowRing {
  double below;
  int32_t level;
  int32_t count;
  int32_t dx[4];
  int32_t dy[4];
};

constexpr GlowRing kGlowRings[] = {
    {0.9, 45, 2, {-1, 1, 0, 0}, {0, 0, 0, 0}},
    {0.8, 45, 2, {0, 0, 0, 0}, {-1, 1, 0, 0}},
    {0.6, 30, 4, {-2, 2, 0, 0}, {0, 0, -2, 2}},
    {0.5, 20, 4, {-4, 4, 0, 0}, {0, 0, -4, 4}},
    {0.4, 15, 4, {-2, -2, 2, 2}, {-2, 2, -2, 2}},
    {0.3, 10, 4, {-6, 6, 0, 0}, {0, 0, -6, 6}},
    {0.2, 0, 4, {-4, -4, 4, 4}, {-4, 4, -4, 4}},
    {0.1, 0, 4, {-8, 8, 0, 0}, {0, 0, -8, 8}},
};

}  // namespace

void BeginPlotFrame(int32_t pitch, int32_t widthLimit, int32_t heightLimit, const uint32_t* palette) {
  PlotPitch = pitch;
  PlotWidthLimit = widthLimit;
  PlotHeightLimit = heightLimit;
  PlotPalette = palette;
  PlotListCursor = 0;
}

void PlotListAdd(int32_t x, int32_t y, int32_t colour, int32_t brightness) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(PlotWidthLimit)) return;
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(PlotHeightLimit)) return;
  // The worst frame of the particle kernel (stereo, 99,999 particles, nine
  // glowing attractors) needs 200,259 records: the excess is dropped rather
  // than written past the list.
  if (PlotListCursor >= kPlotListCapacity) return;
  PlotRecord& r = PlotList[PlotListCursor++];
  r.offset = static_cast<int32_t>(static_cast<uint32_t>(y) * static_cast<uint32_t>(PlotPitch) +
                                  static_cast<uint32_t>(x));
  r.brightness = brightness;
  r.colour = colour;
}

void PlotBrightest(uint32_t* origin, uint32_t end) {
  if (end > kPlotListCapacity) end = kPlotListCapacity;
  for (uint32_t i = 0; i < end; ++i) PlotBrightestRecord(origin, PlotList[i]);
}

uint32_t PaletteLookup(int32_t hue, int32_t level) {
  return PlotPalette[static_cast<uint32_t>(hue & 1023) * 64u + static_cast<uint32_t>(level)];
}

void PlotGlowDot(int32_t x, int32_t y, float size, int32_t paletteIndex) {
  const uint32_t row = static_cast<uint32_t>(paletteIndex) & 0xFFC0u;
  uint32_t c = PlotPalette[row + 63u];
  PlotListAdd(x, y, static_cast<int32_t>(c), BrightnessOf(c));
  const double s = size;
  for (const GlowRing& ring : kGlowRings) {
    if (s >= ring.below) return;  // NaN never stops the dot: it draws every ring
    c = PlotPalette[row + static_cast<uint32_t>(ring.level)];
    const int32_t colour = static_cast<int32_t>(c);
    const int32_t brightness = BrightnessOf(c);
    for (int32_t k = 0; k < ring.count; ++k)
      PlotListAdd(AddWrap(x, ring.dx[k]), AddWrap(y, ring.dy[k]), colour, brightness);
  }
}

}  // namespace nerxpix
