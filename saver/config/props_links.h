// The windows the properties window opens but does not own: the advanced
// settings, the video window, the File and Help menus, the first-start
// Welcome, the About and System Diagnostics windows. Each is a hook filled by
// the subsystem that builds the window (InstallConfigLinks, InstallVideoLinks,
// InstallInfoLinks, called by the program's entry); an empty hook does
// nothing, so the properties window runs before the others exist.
#ifndef NERX_CONFIG_PROPS_LINKS_H
#define NERX_CONFIG_PROPS_LINKS_H

#include <functional>

class QWidget;

namespace nerx {

struct PropsLinks {
  std::function<void(QWidget* owner)> showAdvanced;            // Edit > Advanced Settings..., "Set Themes"
  std::function<void(QWidget* owner)> showVideo;               // "Create Video Files..."
  std::function<void(QWidget* owner, int item)> fileMenuCommand;  // File menu item index
  std::function<void(QWidget* owner, int item)> helpMenuCommand;  // Help menu item index
  std::function<void(QWidget* owner)> showWelcome;             // first start: the modal Welcome window
  std::function<void(QWidget* owner)> showAbout;               // Help > About
  std::function<void(QWidget* owner)> showSystemDiag;          // Help > System Diagnostics
};

PropsLinks& CurrentPropsLinks();

// Runs a hook when it is set; returns whether it was.
template <typename Hook, typename... Args>
bool RunLink(const Hook& hook, Args&&... args) {
  if (!hook) return false;
  hook(std::forward<Args>(args)...);
  return true;
}

}  // namespace nerx

#endif
