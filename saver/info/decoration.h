// The look of the information windows: a two-colour gradient over the client
// area (bands, shrinking boxes or concentric filled circles) and a five-pixel
// frame with one colour per side, drawn on the window's persistent surface
// below its labels.
//
// The drawing goes through DrawTarget, the few drawing members of a window or
// picture box (scale, drawing state, a filled box, a filled circle); the
// window layer implements it over a QImage (decoration_qt.h), tests record the
// calls. Colours are packed red + 256 * green + 65536 * blue.
#ifndef NERX_INFO_DECORATION_H
#define NERX_INFO_DECORATION_H

#include <cstdint>

namespace nerx {

inline constexpr int32_t kDrawModeCopyPen = 13;
inline constexpr int32_t kFillSolid = 0;
inline constexpr int32_t kFillTransparent = 1;

class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // The drawable area in the target's own units (pixels here).
  virtual float ScaleLeft() const { return 0.0f; }
  virtual float ScaleTop() const { return 0.0f; }
  virtual float ScaleWidth() const = 0;
  virtual float ScaleHeight() const = 0;
  // A box between two corners in either order, both corners included,
  // outline and fill in colour.
  virtual void FilledBox(float x1, float y1, float x2, float y2, uint32_t colour) = 0;
  // A circle with its outline in colour, filled with fillColor while
  // fillStyle is kFillSolid.
  virtual void Circle(float x, float y, float radius, uint32_t colour) = 0;

  // The drawing state the procedures set and restore.
  int32_t drawMode = kDrawModeCopyPen;
  int32_t fillStyle = kFillTransparent;
  uint32_t fillColor = 0;
  int32_t drawWidth = 1;
};

// Packs the channels as the windows' colours are packed.
constexpr uint32_t RGB(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// The colour of step i of n from start to end: each channel interpolated at
// its place in the packed value and taken to the nearest whole number, halves
// to even, then masked. Red is so rounded, green and blue in effect truncated.
uint32_t GradientStepColor(uint32_t start, uint32_t end, int32_t i, int32_t n);

// Fills the target's area with steps bands (style 0 top to bottom, 1 left to
// right), boxes shrinking towards the centre (2) or a corner (3 bottom-right,
// 4 bottom-left, 5 top-left, 6 top-right), or filled circles around
// (centreX, centreY) (7). Any other style, or steps below 1, draws nothing.
// The drawing mode, fill style and fill colour are restored afterwards.
void PaintGradient(DrawTarget& target, uint32_t startColor, uint32_t endColor, int32_t steps, int32_t style,
                   int32_t centreX, int32_t centreY);

// The five-pixel frame from the origin: left (144, 160, 255), top (255, 60,
// 160), right (80, 160, 255), bottom (96, 192, 192), mitred at the corners.
// Leaves drawing mode 13 and drawing width 1 set.
void PaintDialogBorder(DrawTarget& target);

// The decoration every information window has: the radial violet to steel
// blue gradient around (60, 48), then the border.
void PaintDialogDecoration(DrawTarget& target);

}  // namespace nerx

#endif
