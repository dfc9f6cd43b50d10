// Stands in for comdlg32 GetSaveFileNameA and GetOpenFileNameA (and
// msvfw32's previewing open dialog), and for shell32
// SHGetSpecialFolderLocation / SHGetPathFromIDListA with ole32
// CoTaskMemFree.
//
// What it does: Qt's own QFileDialog (the same on every desktop), modal to
// the owner, opening in the requested folder with the proposed file's name
// selected; the filter pairs become name filters whose patterns match in
// any case ("clip.AVI" shows under "*.avi"); the default extension is added
// to a name typed without one; OFN_OVERWRITEPROMPT asks before an existing
// file is chosen, OFN_FILEMUSTEXIST lets an open dialog pick only existing
// files, OFN_ALLOWMULTISELECT several. Special folders: 5 (documents) is
// QStandardPaths::DocumentsLocation, 14 (videos) MoviesLocation, 39
// (pictures) PicturesLocation, 0 (desktop) DesktopLocation; others have no
// path here.
//
// What it cannot do: the read-only box, hook procedures and dialog
// templates; a video preview in the open dialog.
#ifndef NERX_PLATFORM_FILE_DIALOG_QT_H
#define NERX_PLATFORM_FILE_DIALOG_QT_H

#include <QStringList>

#include "platform/file_dialogs.h"

namespace nerx::platform {

class QtFileDialogs : public nerx::FileDialogs {
 public:
  bool ShowSave(const nerx::FileDialogRequest& request, nerx::FileDialogAnswer& answer) override;
  bool ShowOpen(const nerx::FileDialogRequest& request, nerx::FileDialogAnswer& answer) override;
  std::string SpecialFolder(int32_t csidl) override;
};
QtFileDialogs& ProgramFileDialogs();

// The name filters of a NUL-separated filter list ("AVI Files (*.avi)").
QStringList NameFiltersOf(const std::string& filter);

}  // namespace nerx::platform

#endif
