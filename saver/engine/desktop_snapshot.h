// The desktop snapshot that desktop blending mixes into the frames: the
// desktop scaled to the canvas, as 24-bit pixels (B, G, R) in bottom-up rows
// of G_lCanvasWidth * 3 bytes without padding, and the compositor's working
// copy scaled to the current intensity.
//
// The snapshot is usable only while G_lDesktopBytes equals G_lCanvasWidth * 3
// * G_lCanvasHeight of the running canvas; the compositor checks this before
// every mix and otherwise shows no desktop.
#ifndef NERX_ENGINE_DESKTOP_SNAPSHOT_H
#define NERX_ENGINE_DESKTOP_SNAPSHOT_H

#include <cstdint>
#include <functional>
#include <vector>

namespace nerx {

extern std::vector<uint8_t> G_aDesktopSnapshot;
extern int32_t G_lDesktopBytes;
extern std::vector<uint8_t> G_aDesktopWork;

// True when the snapshot and its working copy match the canvas of the run.
bool DesktopSnapshotFitsCanvas();

}  // namespace nerx

#endif
