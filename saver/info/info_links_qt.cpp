#include "info/info_links_qt.h"

#include "config/props_links.h"

namespace nerx {

void InstallInfoLinks() {}

}  // namespace nerx
