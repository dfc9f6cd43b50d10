#include "video/video_links_qt.h"

#include "config/props_links.h"

namespace nerx {

void InstallVideoLinks() {}

}  // namespace nerx
