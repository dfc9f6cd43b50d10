// The colour-cone disc and the hue-wedge lines of the colour previews, without
// a widget. The disc shows the cone palette: around it the hue runs once
// through the user's hue wheel, from the rim to the centre the brightness
// level rises, so every colour the effect can produce is on it. The lines mark
// the start angle of the hue wedge and the edges of its minimum and maximum
// width. The window side (config/hue_preview_qt.h) puts both on the screen.
//
// Colours here have red in the low byte (the wheel's order, as the window
// system's pixel call takes them); nothing is swapped.
#ifndef NERX_CONFIG_HUE_DISC_H
#define NERX_CONFIG_HUE_DISC_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nerx {

// One pixel of the disc: where it goes and its cone-palette index (hue * 64 + level).
struct HueDiscPoint {
  int32_t x;
  int32_t y;
  int32_t index;
};

// The disc laid out for a picture: its centre lies at pixel (cx - 1, cy), its
// radius is cx; the points cover every pixel closer to the centre than the
// radius, row by row.
struct HueDiscGeometry {
  int32_t cx = 0;
  int32_t cy = 0;
  float radius = 0.0f;
  std::vector<HueDiscPoint> points;
};

// The disc for a picture of width x height pixels (square roots and
// arctangents per pixel: compute it once).
HueDiscGeometry ComputeHueDiscGeometry(int32_t width, int32_t height);

// The disc of this process: laid out for the first picture it is asked for and
// reused for every later picture, whatever its size (both windows' previews
// have the same size).
const HueDiscGeometry& ProcessHueDiscGeometry(int32_t width, int32_t height);
// Forgets that layout (tests).
void ResetHueDiscGeometry();

// The four cone values the library takes: whiten percent 0..100, dark share
// 0..100, curve 0..999, twist -999..999.
struct ConeValues {
  int32_t bright = 0;
  int32_t black = 0;
  int32_t bias = 0;
  int32_t twist = 0;
};

// The cone fields' texts (txtColorProps 0..3) as the library may take them: the
// number each text starts with, truncated toward zero, then held to the
// library's ranges (a field can hold an unclamped number while it has the
// focus, and texts loaded as stored or from a theme are not clamped either).
ConeValues ConeValuesFromTexts(const std::array<std::string, 4>& texts);

// A picture of the disc: rows top-down, red in the low byte.
struct HueDiscImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Builds the disc's own palette from the hue wheel last loaded, the brightness
// band (applied with force and advanced by one step of its speed) and cone,
// then paints the process's disc into out, sized width x height and cleared to
// background first. Only pixels inside the picture are written. The run's hue
// table and cone palette are not touched, so a redraw while the animation runs
// leaves its colours alone; the band position is the run's, so each redraw
// moves the band as the run does.
void DrawHueDisc(const ConeValues& cone, int32_t width, int32_t height, uint32_t background, HueDiscImage& out);

// The disc's palette of the last DrawHueDisc (65,536 colours, hue * 64 + level).
const std::vector<uint32_t>& HueDiscPalette();

// --- wedge lines ------------------------------------------------------------

// One line over the disc, in the units of the picture it is drawn over.
struct WedgeLine {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
  bool visible = false;
};

// Line 0 the start angle (black), 1 and 2 the minimum wedge (blue), 3 and 4
// the maximum wedge (red).
using WedgeLines = std::array<WedgeLine, 5>;

// The picture the lines lie over: left, top, width and height in one unit.
struct WedgeFrame {
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Places the lines: angles in 1024 steps per turn (degrees when inDegrees),
// counter-clockwise from the right. The red lines are shown only when showMax
// is set, wedgeMax is not negative and the "Hue Dynamics" page is the active
// one (dynamicsPage); when they are not placed they keep their position. The
// visibility of lines 0 to 2 is the window's (its page switch) and is left as
// it is. An angle that is no number leaves its line where it was.
void PlaceWedgeLines(WedgeLines& lines, const WedgeFrame& img, float startAngle, float wedgeMin, float wedgeMax,
                     bool inDegrees, bool showMax, bool dynamicsPage);

}  // namespace nerx

#endif
