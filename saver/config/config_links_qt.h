// Fills the properties window's hooks (config/props_links.h) with the
// windows of this folder. The program's entry calls it once at start.
#ifndef NERX_CONFIG_LINKS_QT_H
#define NERX_CONFIG_LINKS_QT_H

namespace nerx {

void InstallConfigLinks();

}  // namespace nerx

#endif
