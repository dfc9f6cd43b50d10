// The properties window's File menu: open, save and save as through the
// template window, and Exit.
#ifndef NERX_CONFIG_FILE_MENU_QT_H
#define NERX_CONFIG_FILE_MENU_QT_H

class QWidget;

namespace nerx {

// File menu items, by the index the menu passes.
constexpr int kFileItemOpen = 0;
constexpr int kFileItemSave = 2;
constexpr int kFileItemSaveAs = 3;
constexpr int kFileItemExit = 5;

// Runs File menu item `item` for the properties window `props`.
void FileMenuCommand(QWidget* props, int item);

}  // namespace nerx

#endif
