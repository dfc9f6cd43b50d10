// The frame compositor: turns the frame the particle kernel drew into what
// the user sees. Trail blend (in place), or colour filter or desktop mix into
// G_aFrameOut, the on-screen message, and the blit: stretched over the
// primary screen and copied to every further monitor in the full-screen
// saver, one to one into the render target elsewhere.
//
// The blit goes through a FrameBlitter the window layer installs (a widget
// that shows the frame buffer without copying it); tests install a fake that
// records what each surface received.
#ifndef NERX_ENGINE_COMPOSITOR_H
#define NERX_ENGINE_COMPOSITOR_H

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/frame_buffer.h"

namespace nerx {

class CanvasTarget;

struct BlitRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const BlitRect&) const = default;
};

// Where a frame is shown: the full-screen saver window (destination in its
// pixels, from the primary screen's top-left) or a run's render target.
enum class BlitSurface { SaverWindow, CanvasTarget };

class FrameBlitter {
 public:
  virtual ~FrameBlitter() = default;
  // Shows width * height pixels of frame (0x00RRGGBB, top-down, pitch =
  // width) stretched to dst. The frame buffer stays owned by the caller and
  // alive for the run; target is set for BlitSurface::CanvasTarget. The
  // blitter may keep reading the frame's memory after it returns (see
  // FrameBuffer): the program's next write waits for it.
  virtual void Blit(BlitSurface surface, CanvasTarget* target, const FrameBuffer& frame, int32_t width,
                    int32_t height, const BlitRect& dst) = 0;
};
// Without a blitter frames are composed but not shown.
void InstallFrameBlitter(FrameBlitter* blitter);

// What other parts of the program attach after every blit: the video
// writer (it acts only while the video window records).
struct CompositorHooks {
  std::function<void()> writeVideoFrame;
};
extern CompositorHooks G_tCompositorHooks;

// State kept for the whole process.
struct CompositorState {
  int32_t desktopFadeCount = 0;     // counts up to G_lDesktopFrames + 1
  int32_t lastDesktopIntensity = 0; // intensity G_aDesktopWork was made with
  int16_t messageFrameCount = 0;    // the overlay runs from the second full-screen frame
  std::optional<double> messageHue; // degrees, kept within 0..360
};
extern CompositorState G_tCompositor;

// Desktop intensity of fade frame n (1..frames + 1) for percent p: a half
// cosine from near 255 down to about p * 2.56; frames 0 gives p * 2.56 at once.
int32_t DesktopFadeIntensity(int32_t percent, int32_t frames, int32_t n);

// Composes and shows one frame. blend -1: G_lBlendMult; desktopIntensity
// below 0: the compositor's own desktop fade, 0..255 forces the intensity.
void BlendBlitNonDX(int32_t blend, int32_t desktopIntensity);
// The entry point every caller uses; a failed composition is passed to
// LogError and the next frame tries again.
void zDX8_BlendBlit_Surface(int32_t blend, int32_t desktopIntensity);
// The exit fade of the saver window: frames frames (at most 90 / step) in
// which the trails die out, or the desktop rises back to full intensity.
void FadeOutFrames(int32_t frames, int32_t step);

// Back to the process start (tests).
void ResetCompositorState();

}  // namespace nerx

#endif
