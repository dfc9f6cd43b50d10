// The render canvas: the software frame the animation draws into, bound to
// one picture of some window (the saver's full-screen picture, the preview,
// the properties preview, the video window, About and Credits), and the
// run-wide settings read when a run is set up.
//
// The engine reaches the picture only through CanvasTarget; the window layer
// implements it over its widget. Sizes are device pixels.
#ifndef NERX_ENGINE_CANVAS_H
#define NERX_ENGINE_CANVAS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/frame_buffer.h"

namespace nerx {

struct PropsFormValues;

// The picture a run draws into.
class CanvasTarget {
 public:
  virtual ~CanvasTarget() = default;
  // The picture's objectName ("picScreen", "picPreview", ...) and that of
  // the window it sits on ("frmSaver", "frmProps", "frmVideo", ...).
  virtual std::string TargetName() const = 0;
  virtual std::string FormName() const = 0;
  // Inner (drawable) size in device pixels.
  virtual int32_t ScaleWidthPx() const = 0;
  virtual int32_t ScaleHeightPx() const = 0;
  // Gives the picture this inner size (the full-screen render size).
  virtual void ResizePx(int32_t width, int32_t height) = 0;
  // Widens the picture by this many device pixels (to the canvas width).
  virtual void WidenPx(int32_t pixels) = 0;
  // Clears what is drawn and removes any picture shown.
  virtual void ClearPicture() = 0;
  // Memory for one frame buffer of a width x height canvas (elements
  // pixels) that the window can show without copying it, a block of its own
  // per call; nullptr (the default) when the picture has none: the frame
  // then lives in ordinary memory.
  virtual std::shared_ptr<FrameMemory> FrameMemoryFor(int32_t width, int32_t height, size_t elements) {
    (void)width, (void)height, (void)elements;
    return nullptr;
  }
};

// The system cursor's display count (ShowCursor).
class CursorControl {
 public:
  virtual ~CursorControl() = default;
  // show: raise the count by one, else lower it; returns the new count.
  virtual int32_t ShowCursor(bool show) = 0;
};
// The platform installs its cursor; nullptr goes back to a counter only.
void InstallCursorControl(CursorControl* cursor);
CursorControl& CurrentCursorControl();

// Description of the frame for the blit: a top-down 32-bit bitmap.
struct BitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: rows run top-down
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 32;
  uint32_t biCompression = 0;  // BI_RGB
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// RenderCanvas, written by InitRenderCanvas (the pitch by LoadPropsInitDX).
// The target is not owned: a window whose picture goes away while it is the
// target sets G_oCanvasTarget to nullptr.
extern CanvasTarget* G_oCanvasTarget;
extern int32_t G_lCanvasWidth;   // at least 16, a multiple of 4
extern int32_t G_lCanvasHeight;  // at least 12
extern int32_t G_lCanvasPitch;   // pixels per row, equal to the width
extern int32_t G_lClipRight;     // width - 1
extern int32_t G_lClipBottom;    // height - 2
extern int32_t G_lCenterX;       // width / 2, rounded half to even
extern int32_t G_lCenterY;       // height / 2, rounded half to even
extern float G_sngProjScale;     // (centre x + centre y) / 2 * focal length * zoom
// Where a picture's frame is shown on it: the canvas size, except in a
// dimension where the picture is larger than all monitors together; the
// canvas stops at that extent there and the blit stretches the frame over
// the picture.
extern int32_t G_lBlitWidth;
extern int32_t G_lBlitHeight;
extern BitmapInfoHeader G_tBmpInfo;
// The frame (pixels 0x00RRGGBB, rows top-down, pitch = width) and the output
// of the filter and desktop mixes; both width * height + 1 elements (the
// last one is spare). Their memory comes from the render target when it has
// memory to offer (see FrameBuffer).
extern FrameBuffer G_aFrame;
extern FrameBuffer G_aFrameOut;

// Run-wide settings (section "Advanced").
extern float G_sngFocalLength;      // FocalLength 0.01..10 (1 with fixed timing)
extern int32_t G_lTimeDelay;        // Adv_TimeDelay 0..999 ms per frame (20 with fixed timing)
extern int32_t G_lCycleFrameLimit;  // Adv_EffectFPC: frames per theme, 0 or less: none

// The on-screen message settings.
struct MessageSettings {
  std::string sText;               // LockMessage, trimmed, at most 100 characters
  std::string sFontName = "Arial"; // Adv_FontName
  int32_t lFontSize = 12;          // Adv_FontSize 10..60
  int32_t lFontHueV = 180;         // Adv_FontHueV 0..359 degrees
  int32_t lFontTOff = 2;           // Adv_FontTOff 0..99 rows
  int32_t lFontHInc = 10;          // Adv_FontHInc 0..99
  int32_t lCMinutes = 0;           // Adv_CMinutes 0..60
  std::string sTimeText;           // Adv_TimeText
  std::string sZeroText;           // Adv_ZeroText
};
extern MessageSettings G_tMessage;

// Width and height of the rectangle that holds every monitor (the primary
// one at 0, 0 and the others at their places, in pixels); 0, 0 when no
// screen is known.
std::pair<int32_t, int32_t> MonitorExtentPx();

// Binds the renderer to target: reads the run-wide settings, loads the hue
// wheel and palette, sizes the frame and allocates both buffers. A picture
// larger than the extent of all monitors (a preview host can have any size)
// gets a canvas of at most that extent in each dimension. fixedTiming
// forces focal length 1 and 20 ms per frame; zoom multiplies the projection
// scale; hwnd has no effect.
void InitRenderCanvas(CanvasTarget& target, bool fixedTiming, float zoom, int32_t hwnd);

// Per-run reset before the first frame: pitch, cursor (full screen),
// statistics and the run counters of section "General".
void LoadPropsInitDX();

// Raises the system cursor's display count by one.
void ShowMouseCursor();

// The error-log hook of the compositor and the run set-up; records nothing.
void LogError(std::string_view module, std::string_view text);

}  // namespace nerx

#endif
