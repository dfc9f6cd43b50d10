// The desktop snapshot of the full-screen run: one picture of the primary
// screen taken before the saver window covers it, which the compositor mixes
// with the frames (desktop blending, "DirectX"/DX_DesktopPercent and
// DX_DesktopFrames).
//
// The picture is grabbed into memory (the platform's DesktopGrabber) as soon
// as the run starts, and brought to the canvas once the canvas size is known:
//
//   CaptureDesktop (grabber);           // before the window is shown
//   InitRenderCanvas (...);             // decides G_lCanvasWidth/Height
//   FitDesktopSnapshotToCanvas ();      // G_aDesktopSnapshot in the library's layout
//
// Invariant the compositor and the library rely on: either G_lDesktopBytes is
// 0 (no snapshot: no blending) or it equals canvas width * 3 * canvas height,
// and G_aDesktopSnapshot holds that many bytes of 24-bit rows (blue, green,
// red), no padding, the bottom row of the picture first. The library reads
// the rows from the last stored one (the top of the picture) backwards.
#ifndef NERX_ENGINE_DESKTOP_SNAPSHOT_H
#define NERX_ENGINE_DESKTOP_SNAPSHOT_H

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/bitmap_file.h"

namespace nerx {

extern std::vector<uint8_t> G_aDesktopSnapshot;
extern int32_t G_lDesktopBytes;
// Working copy of the same length, which the compositor fills with an
// intensity-scaled copy of the snapshot.
extern std::vector<uint8_t> G_aDesktopWork;

// A picture in memory: rows top-down, pixels 0x00RRGGBB (in memory blue,
// green, red, and a fourth byte that is ignored).
struct DesktopImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  PixelView View() const;
};

// Where the desktop picture comes from (the platform grabs the primary
// screen; tests hand in a picture).
class DesktopGrabber {
 public:
  virtual ~DesktopGrabber() = default;
  // The primary screen as it is now; empty when it cannot be grabbed.
  virtual std::optional<DesktopImage> GrabPrimaryScreen() = 0;
};

// Scales source (any size, 24 or 32 bits, padded or not, either row order)
// to width x height by nearest neighbour into out in the snapshot layout
// above. False, with out emptied, when the source is unusable or the size
// is not positive or would not fit a 32-bit byte count.
bool NormaliseDesktopImage(const PixelView& source, int32_t width, int32_t height, std::vector<uint8_t>& out);

// Grabs the desktop and keeps it for FitDesktopSnapshotToCanvas; the
// snapshot itself is emptied until then. Nothing is written to disk.
void CaptureDesktop(DesktopGrabber& grabber);
// The grab in hand (tests and callers that already have a picture).
void SetDesktopGrab(std::optional<DesktopImage> image);
const std::optional<DesktopImage>& DesktopGrab();

// Brings the grab to width x height: fills G_aDesktopSnapshot and
// G_lDesktopBytes and makes G_aDesktopWork a zeroed copy of the same length.
// Without a usable grab the snapshot is empty and G_lDesktopBytes 0.
bool FitDesktopSnapshot(int32_t width, int32_t height);
// The same for the current canvas (G_lCanvasWidth x G_lCanvasHeight).
bool FitDesktopSnapshotToCanvas();

// True when the snapshot and its working copy match the canvas of the run
// (the compositor mixes the desktop only then).
bool DesktopSnapshotFitsCanvas();

// Empties the snapshot, its working copy and the grab.
void ClearDesktopSnapshot();

}  // namespace nerx

#endif
