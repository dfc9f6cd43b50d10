#include "engine/desktop_snapshot.h"

#include "engine/canvas.h"

namespace nerx {

std::vector<uint8_t> G_aDesktopSnapshot;
int32_t G_lDesktopBytes = 0;
std::vector<uint8_t> G_aDesktopWork;

bool DesktopSnapshotFitsCanvas() {
  if (G_lCanvasWidth <= 0 || G_lCanvasHeight <= 0 || G_lDesktopBytes <= 0) return false;
  const int64_t expected = int64_t{G_lCanvasWidth} * 3 * int64_t{G_lCanvasHeight};
  return int64_t{G_lDesktopBytes} == expected && G_aDesktopSnapshot.size() >= static_cast<size_t>(expected) &&
         G_aDesktopWork.size() >= static_cast<size_t>(expected);
}

}  // namespace nerx
