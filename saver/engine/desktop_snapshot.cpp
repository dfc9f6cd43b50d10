/*
 * Keeps a grabbed picture of the desktop and fits it to the canvas for the compositor.
 * CaptureDesktop stores the grab, and FitDesktopSnapshot resamples it into G_aDesktopSnapshot as
 * three bytes per pixel, bottom row first, with a working copy of equal size. Capture must come
 * before fitting; the grab is kept, so a new canvas size can be fitted without another capture.
 */
#include "engine/desktop_snapshot.h"

#include <limits>

#include "engine/canvas.h"

namespace nerx {

std::vector<uint8_t> G_aDesktopSnapshot;
int32_t G_lDesktopBytes = 0;
std::vector<uint8_t> G_aDesktopWork;

namespace {

std::optional<DesktopImage> g_grab;

}  // namespace

// The view points into pixels, so it is valid only while this image lives and pixels is not
// resized. An image with too few pixels for its size gives a default view.
PixelView DesktopImage::View() const {
  PixelView v;
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<uint64_t>(width) * static_cast<uint64_t>(height))
    return v;
  v.data = reinterpret_cast<const uint8_t*>(pixels.data());
  v.width = width;
  v.height = height;
  v.bytesPerPixel = 4;
  v.stride = static_cast<int64_t>(width) * 4;
  v.bottomUp = false;
  return v;
}

// Resamples by picking one source pixel for each target pixel, without averaging. On false, out is
// left empty.
bool NormaliseDesktopImage(const PixelView& src, int32_t width, int32_t height, std::vector<uint8_t>& out) {
  out.clear();
  if (!src.data || src.width <= 0 || src.height <= 0) return false;
  if (src.bytesPerPixel != 3 && src.bytesPerPixel != 4) return false;
  if (src.stride < static_cast<int64_t>(src.width) * src.bytesPerPixel) return false;
  if (width <= 0 || height <= 0) return false;
  const int64_t rowBytes = static_cast<int64_t>(width) * 3;
  const int64_t total = rowBytes * height;
  // The byte count is kept in an int32_t, so larger pictures are refused.
  if (total > std::numeric_limits<int32_t>::max()) return false;

  out.resize(static_cast<size_t>(total));
  for (int32_t y = 0; y < height; ++y) {
    // Picture row y (from the top) is stored row height - 1 - y.
    const int64_t sy = static_cast<int64_t>(y) * src.height / height;
    // A bottom-up source has its top picture row last in memory, so the row index is mirrored.
    const int64_t storedSrcRow = src.bottomUp ? src.height - 1 - sy : sy;
    const uint8_t* srow = src.data + storedSrcRow * src.stride;
    uint8_t* drow = out.data() + static_cast<int64_t>(height - 1 - y) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      // From 1920 to 640 pixels wide, x = 100 reads source column 300. The result stays below
      // src.width because x is below width.
      const int64_t sx = static_cast<int64_t>(x) * src.width / width;
      const uint8_t* s = srow + sx * src.bytesPerPixel;
      // A fourth source byte, if there is one, is skipped.
      drow[x * 3] = s[0];
      drow[x * 3 + 1] = s[1];
      drow[x * 3 + 2] = s[2];
    }
  }
  return true;
}

void SetDesktopGrab(std::optional<DesktopImage> image) { g_grab = std::move(image); }
const std::optional<DesktopImage>& DesktopGrab() { return g_grab; }

void ClearDesktopSnapshot() {
  G_aDesktopSnapshot.clear();
  G_aDesktopWork.clear();
  G_lDesktopBytes = 0;
  g_grab.reset();
}

void CaptureDesktop(DesktopGrabber& grabber) {
  ClearDesktopSnapshot();
  g_grab = grabber.GrabPrimaryScreen();
}

bool FitDesktopSnapshot(int32_t width, int32_t height) {
  // Cleared before the checks so that a failed fit leaves no snapshot of an earlier size; g_grab
  // is kept.
  G_aDesktopSnapshot.clear();
  G_aDesktopWork.clear();
  G_lDesktopBytes = 0;
  if (!g_grab) return false;
  if (!NormaliseDesktopImage(g_grab->View(), width, height, G_aDesktopSnapshot)) return false;
  G_lDesktopBytes = static_cast<int32_t>(G_aDesktopSnapshot.size());
  // Only sized here; the compositor fills it with a scaled copy of the snapshot.
  G_aDesktopWork.assign(G_aDesktopSnapshot.size(), 0);
  return true;
}

bool DesktopSnapshotFitsCanvas() {
  if (G_lCanvasWidth <= 0 || G_lCanvasHeight <= 0 || G_lDesktopBytes <= 0) return false;
  const int64_t expected = int64_t{G_lCanvasWidth} * 3 * int64_t{G_lCanvasHeight};
  return int64_t{G_lDesktopBytes} == expected && G_aDesktopSnapshot.size() >= static_cast<size_t>(expected) &&
         G_aDesktopWork.size() >= static_cast<size_t>(expected);
}

bool FitDesktopSnapshotToCanvas() { return FitDesktopSnapshot(G_lCanvasWidth, G_lCanvasHeight); }

}  // namespace nerx
