#include "config/config_links_qt.h"

#include <QWidget>

#include "config/frmAdvanced.h"
#include "config/help_menu_qt.h"
#include "config/hue_preview_qt.h"
#include "config/props_links.h"
#include "engine/colors.h"

namespace nerx {

void InstallConfigLinks() {
  PropsLinks& links = CurrentPropsLinks();
  links.showAdvanced = [](QWidget* owner) {
    ShowAdvancedDialog(owner);
    // The advanced window may have changed the hue-wheel divisions; a
    // cancelled edit must not stay in the properties window's preview.
    if (!owner) return;
    QWidget* pic = owner->findChild<QWidget*>(QStringLiteral("picHueWheel"));
    QWidget* img = owner->findChild<QWidget*>(QStringLiteral("imgHueWheel"));
    RefreshHuePreview([pic, img] { DrawHueCone(pic, img); });
  };
  links.helpMenuCommand = [](QWidget* owner, int item) { HelpMenuCommand(owner, item); };
}

}  // namespace nerx
