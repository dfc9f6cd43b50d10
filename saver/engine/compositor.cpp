/*
 * Finishes a drawn frame and shows it. BlendBlitNonDX runs Compose, which settles the desktop
 * intensity, blends with one of three kernels, plots the message, blits and updates the counters,
 * stopping at the first failure. G_tCompositor carries the fade counter, last intensity and
 * message hue between frames, so a call depends on earlier ones. FadeOutFrames drives the same
 * path in a loop with its own blend or intensity values. Canvas sizes and frame buffers are
 * globals that must be set up first.
 */
#include "engine/compositor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/clock.h"
#include "core/globals.h"
#include "core/library_binder.h"
#include "core/numeric.h"
#include "engine/canvas.h"
#include "engine/colors.h"
#include "engine/desktop_snapshot.h"
#include "engine/perf_log.h"
#include "engine/filters.h"
#include "engine/message.h"
#include "engine/pacing.h"
#include "engine/perf_counters.h"
#include "engine/themes.h"

namespace nerx {

CompositorHooks G_tCompositorHooks;
CompositorState G_tCompositor;

namespace {

// Not owned: whoever installs it keeps it alive, or installs nullptr before it goes.
FrameBlitter* s_blitter = nullptr;

// Adds in 64 bits and stops at INT32_MAX, so a long logged run cannot wrap the total.
void AddMs(int32_t& total, uint32_t d) {
  const int64_t sum = int64_t{total} + int64_t{d};
  total = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

// Drops the message points outside the canvas: PlotMessage cannot clip, and
// a large font or a row offset near the bottom reaches past the frame.
// The snapshot and its working copy hold exactly the canvas's rows: only
// then may the library read them.
bool DesktopSnapshotFitsCanvas() {
  if (G_lCanvasWidth <= 0 || G_lCanvasHeight <= 0 || G_lDesktopBytes <= 0) return false;
  const int64_t expected = int64_t{G_lCanvasWidth} * 3 * int64_t{G_lCanvasHeight};
  return int64_t{G_lDesktopBytes} == expected && G_aDesktopSnapshot.size() >= static_cast<size_t>(expected) &&
         G_aDesktopWork.size() >= static_cast<size_t>(expected);
}

// Returns how many points were kept. The row is added up in 64 bits so that a large offset cannot
// wrap back into range. With offset 470 and height 480, Y 9 stays as row 479 and Y 10 is dropped.
int32_t ClipMessagePoints(std::vector<int32_t>& xs, std::vector<int32_t>& ys) {
  xs.clear();
  ys.clear();
  const int32_t n = std::min<int32_t>(std::max(G_lMessagePoints, 0), kMaxMessagePoints);
  const int64_t top = G_tMessage.lFontTOff;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = G_aMessageX[i];
    const int64_t row = top + G_aMessageY[i];
    if (x < 0 || x >= G_lCanvasWidth || row < 0 || row >= G_lCanvasHeight) continue;
    xs.push_back(x);
    ys.push_back(static_cast<int32_t>(row));
  }
  return static_cast<int32_t>(xs.size());
}

// The frame's composition; false at the first step that fails (the rest of
// the frame, the blit included, is skipped).
bool Compose(int32_t blend, int32_t desktopIntensity) {
  uint32_t startMark = 0;
  if (G_lWriteLog > 0) {
    const uint32_t now = GetTickCount();
    const uint32_t d = TickDistance(now, static_cast<uint32_t>(G_lBlitEndTick));
    // A zero end tick gives no start to measure from, so nothing is added then.
    if (d > 0 && G_lBlitEndTick != 0) AddMs(G_lMathTime, d);
    startMark = now;
  }
  if (blend == -1) blend = G_lBlendMult;

  const int32_t width = G_lCanvasWidth, height = G_lCanvasHeight, pitch = G_lCanvasPitch;
  // The kernels' taps and the message rows step by the pitch: never past the buffers.
  if (width <= 0 || height <= 0 || pitch < width) return false;
  const size_t pixels = static_cast<size_t>(pitch) * static_cast<size_t>(height);
  if (G_aFrame.size() < pixels || G_aFrameOut.size() < pixels) return false;

  // Desktop intensity.
  CompositorState& s = G_tCompositor;
  int32_t c = 0;
  if (G_lRunMode == 1 && (G_lDesktopPercent > 0 || G_lDesktopFrames > 0)) {
    if (desktopIntensity >= 0) {
      c = desktopIntensity;
    } else {
      // The counter stops at G_lDesktopFrames + 1, where the fade curve has reached its floor. A
      // forced intensity does not advance it.
      if (G_lDesktopFrames != 0 && s.desktopFadeCount <= G_lDesktopFrames) ++s.desktopFadeCount;
      c = DesktopFadeIntensity(G_lDesktopPercent, G_lDesktopFrames, s.desktopFadeCount);
    }
    // A snapshot of another size than the canvas is never read.
    if (!DesktopSnapshotFitsCanvas()) c = 0;
    // Scaling overwrites the working copy, so it always starts from the untouched snapshot, and
    // only when the intensity changes.
    if (c != s.lastDesktopIntensity && c != 0) {
      s.lastDesktopIntensity = c;
      std::copy_n(G_aDesktopSnapshot.begin(), G_lDesktopBytes, G_aDesktopWork.begin());
      if (!lib::MultDesktopIntensity(G_aDesktopWork.data(), G_lDesktopBytes, c)) return false;
    } else if (c != s.lastDesktopIntensity) {
      // The working copy keeps its old content here; remembering 0 makes the next non-zero
      // intensity rebuild it.
      s.lastDesktopIntensity = c;
    }
  }

  const int32_t factor = blend + 720;
  const int32_t tapA = -4 * pitch, tapB = 4 * pitch;
  bool ok;
  if (G_lRunMode == 1 && c > 0) {
    // The snapshot is stored bottom row first, so its last stored row is the top of the picture.
    // At 640 by 480 it starts at byte 479 * 640 * 3 = 919680.
    const uint8_t* lastRow = G_aDesktopWork.data() + static_cast<size_t>(height - 1) * static_cast<size_t>(width) * 3;
    ok = lib::BlendPixelDeskRGB32Mask(G_aFrame.data(), lastRow, G_aFrameOut.data(), width, height, factor, 255 - c,
                                      tapA, tapB, G_lFilterMode, static_cast<uint32_t>(G_lFilterMask));
  } else if (G_lFilterMode == 0) {
    ok = lib::BlendPixelRGB32(G_aFrame.data(), width, height, factor, tapA, tapB);
  } else {
    ok = lib::BlendPixel32Filter(G_aFrame.data(), G_aFrameOut.data(), width, height, factor, tapA, tapB,
                                 G_lFilterMode, static_cast<uint32_t>(G_lFilterMask));
  }
  if (!ok) return false;

  // Message overlay, from the second full-screen frame of the process on.
  if (G_lRunMode == 1) {
    // The first full-screen frame only raises the count to 1; from then on the count stays there
    // and the overlay runs.
    if (s.messageFrameCount != 1) {
      ++s.messageFrameCount;
    } else {
      UpdateMessageOverlay();
      if (G_lMessagePoints >= 1) {
        s.messageHue = AdvanceHue(s.messageHue.value_or(G_tMessage.lFontHueV), G_tMessage.lFontHInc * 0.04);
        // Rounding can give 360, for example from 359.7; the remainder brings that back to 0.
        const int32_t colour = HueDegreesToColor(RoundToLong(*s.messageHue).value_or(0) % 360);
        // Static so that their capacity is reused from frame to frame.
        static std::vector<int32_t> xs, ys;
        const int32_t n = ClipMessagePoints(xs, ys);
        if (n > 0 && !lib::PlotMessage(G_aFrame.data(), pitch, n, static_cast<uint32_t>(colour), xs.data(), ys.data())) {
          return false;
        }
      }
    }
  }

  if (G_lWriteLog > 0) {
    const uint32_t now = GetTickCount();
    AddMs(G_lBlendTime, TickDistance(now, startMark));
    startMark = now;
  }

  // Blit.
  if (s_blitter) {
    if (G_lRunMode == 1) {
      // Must match the kernel choice above: the plain blend leaves its result in G_aFrame, the
      // other two in G_aFrameOut. A different test here would show a stale buffer.
      const FrameBuffer& primary = (G_lFilterMode != 0 || c != 0) ? G_aFrameOut : G_aFrame;
      s_blitter->Blit(BlitSurface::SaverWindow, nullptr, primary, width, height,
                      {0, 0, G_lScreenWidthPx, G_lScreenHeightPx});
      if (G_iMonitorCount > 0 && G_iMultiMonitor == 0) {
        for (size_t i = 0; i < static_cast<size_t>(G_iMonitorCount); ++i) {
          // The monitor arrays may be shorter than the count; stop rather than read past them.
          if (i >= G_aMonitorLeft.size() || i >= G_aMonitorTop.size() || i >= G_aMonitorWidth.size() ||
              i >= G_aMonitorHeight.size()) {
            break;
          }
          s_blitter->Blit(BlitSurface::SaverWindow, nullptr, G_aFrame, width, height,
                          {G_aMonitorLeft[i], G_aMonitorTop[i], G_aMonitorWidth[i], G_aMonitorHeight[i]});
        }
      }
    } else if (G_oCanvasTarget) {
      // The destination is never smaller than the canvas, so the picture is not shrunk into the
      // target.
      s_blitter->Blit(BlitSurface::CanvasTarget, G_oCanvasTarget, G_lFilterMode != 0 ? G_aFrameOut : G_aFrame,
                      width, height, {0, 0, std::max(G_lBlitWidth, width), std::max(G_lBlitHeight, height)});
    }
  }

  // Runs after the blit step even when no blitter is installed, but not for a frame that failed
  // earlier.
  if (G_tCompositorHooks.writeVideoFrame) G_tCompositorHooks.writeVideoFrame();
  UpdatePerfStats(startMark);
  return true;
}

}  // namespace

void InstallFrameBlitter(FrameBlitter* blitter) { s_blitter = blitter; }

// For percent 50 and 9 frames, half is 64: n = 1 gives Fix(63 * 0.951) + 64 + 127 = 250, and n =
// 10 gives -63 + 64 + 127 = 128, the same value that frames = 0 returns at once.
int32_t DesktopFadeIntensity(int32_t percent, int32_t frames, int32_t n) {
  const double p = percent;
  if (frames == 0) return static_cast<int32_t>(Fix(p * 256.0 / 100.0));
  const double half = p * 256.0 / 200.0;
  const double wave = std::sin(static_cast<double>(n) / (static_cast<double>(frames) + 1.0) * std::numbers::pi + std::numbers::pi / 2.0);
  return RoundToLong(Fix((127.0 - half) * wave) + half + 127.0).value_or(0);
}

void BlendBlitNonDX(int32_t blend, int32_t desktopIntensity) {
  if (!Compose(blend, desktopIntensity)) LogError("DirectX", "BlendBlitNonDX");
}

void zDX8_BlendBlit_Surface(int32_t blend, int32_t desktopIntensity) { BlendBlitNonDX(blend, desktopIntensity); }

void FadeOutFrames(int32_t frames, int32_t step) {
  // The product is taken in 64 bits to avoid overflow. 30 frames at step 5 would reach 150, so
  // they are cut to 90 / 5 = 18. A step of 0 never gets to the division.
  if (int64_t{frames} * step > 90) frames = RoundToLong(90.0 / step).value_or(0);
  if (frames <= 0) return;
  if (G_lDesktopPercent != 0 || G_lDesktopFrames != 0) {
    for (int32_t i = 1; i <= frames; ++i) {
      // Climbs linearly to 255 on the last frame. With percent 20 and 10 frames, i = 1 gives 255 -
      // 80 * 2.55 * 0.9 = 71.4. Being 0 or more, the value overrides the compositor's own fade.
      const double c = 255.0 - (100.0 - G_lDesktopPercent) * 2.55 * (frames - i) / frames;
      zDX8_BlendBlit_Surface(-1, RoundToLong(c).value_or(255));
    }
  } else {
    // With step 5 and 18 frames the blend falls from 85 to 0.
    for (int32_t i = 1; i <= frames; ++i) zDX8_BlendBlit_Surface(90 - step * i, -1);
  }
}

// Also drops the grabbed desktop picture; the installed blitter and hooks stay.
void ResetCompositorState() {
  G_tCompositor = CompositorState{};
  ClearDesktopSnapshot();
}

}  // namespace nerx
