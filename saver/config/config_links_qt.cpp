/*
 * Points three hooks of the shared links object at functions of this folder, so that code holding
 * only the links can open these windows; each lambda passes its arguments on unchanged.
 */
#include "config/config_links_qt.h"

#include "config/file_menu_qt.h"
#include "config/frmAdvanced.h"
#include "config/help_menu_qt.h"
#include "config/props_links.h"

namespace nerx {

void InstallConfigLinks() {
  PropsLinks& links = CurrentPropsLinks();
  // The properties window refreshes its hue preview afterwards.
  links.showAdvanced = [](QWidget* owner) { ShowAdvancedDialog(owner); };
  links.fileMenuCommand = [](QWidget* owner, int item) { FileMenuCommand(owner, item); };
  links.helpMenuCommand = [](QWidget* owner, int item) { HelpMenuCommand(owner, item); };
}

}  // namespace nerx
