// The properties window's Help menu: the help pages, the diagnostics and
// About windows (through their hooks in config/props_links.h) and the
// maker's links.
#ifndef NERX_CONFIG_HELP_MENU_QT_H
#define NERX_CONFIG_HELP_MENU_QT_H

class QWidget;

namespace nerx {

// Runs Help menu item `item` for the properties window `props`; a
// separator or an unknown index does nothing.
void HelpMenuCommand(QWidget* props, int item);

// The About and System Diagnostics windows, modal over owner; while their
// hooks are empty each says on standard error that it is not built yet.
void ShowAboutDialog(QWidget* owner);
void ShowSystemDiag(QWidget* owner);

}  // namespace nerx

#endif
