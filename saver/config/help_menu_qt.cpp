/*
 * Turns a Help menu index into its action: two items open help topics, three open links, and two
 * open windows through hooks held in the current props links. When RunLink returns false, a line
 * on standard error takes the place of the window.
 */
#include "config/help_menu_qt.h"

#include <cstdio>

#include "config/help_menu.h"
#include "config/props_links.h"
#include "core/globals.h"
#include "platform/help_qt.h"
#include "platform/links_qt.h"

namespace nerx {

void ShowAboutDialog(QWidget* owner) {
  if (!RunLink(CurrentPropsLinks().showAbout, owner))
    std::fputs("Nerx Veltrane: the About window is not built yet.\n", stderr);
}

void ShowSystemDiag(QWidget* owner) {
  if (!RunLink(CurrentPropsLinks().showSystemDiag, owner))
    std::fputs("Nerx Veltrane: the System Diagnostics window is not built yet.\n", stderr);
}

void HelpMenuCommand(QWidget* props, int item) {
  switch (item) {
    case kHelpItemContents:
      platform::WinHelp(props, G_sHelpFile, platform::kHelpContents, 0);
      break;
    case kHelpItemSearch:
      platform::WinHelp(props, G_sHelpFile, platform::kHelpFinder, 0);
      break;
    case kHelpItemDiagnostics:
      ShowSystemDiag(props);
      break;
    case kHelpItemFeedback:
      platform::OpenLink(nullptr, FeedbackLink());
      break;
    case kHelpItemHomePage:
      platform::OpenLink(props, HomePageLink());
      break;
    case kHelpItemFaq:
      platform::OpenLink(props, FaqLink());
      break;
    case kHelpItemAbout:
      // The About animation loads theme records over the cycle values the
      // properties window shows and saves.
      RunKeepingCycleProps([props] { ShowAboutDialog(props); });
      break;
    // Indexes 2, 4 and 8 have no constant and end here, as does any index below 0 or above 9.
    default:
      break;
  }
}

}  // namespace nerx
