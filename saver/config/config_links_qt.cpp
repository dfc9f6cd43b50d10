#include "config/config_links_qt.h"

#include "config/props_links.h"

namespace nerx {

void InstallConfigLinks() {}

}  // namespace nerx
