#include "config/config_links_qt.h"

#include "config/help_menu_qt.h"
#include "config/props_links.h"

namespace nerx {

void InstallConfigLinks() {
  PropsLinks& links = CurrentPropsLinks();
  links.helpMenuCommand = [](QWidget* owner, int item) { HelpMenuCommand(owner, item); };
}

}  // namespace nerx
