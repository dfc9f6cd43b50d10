// clsFileIO: the common file dialogs behind a small object with the
// dialog's options as properties. The video window keeps one (G_oFileIO) for
// the save dialog of its output file; the object remembers the folder of the
// last confirmed file in "Video"/DefaultDirectory.
//
// The dialogs themselves are behind FileDialogs (platform/file_dialogs.h;
// over Qt in the program, a fake in tests).
#ifndef NERX_VIDEO_FILE_IO_H
#define NERX_VIDEO_FILE_IO_H

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_dialogs.h"

namespace nerx {

void InstallFileDialogs(FileDialogs* dialogs);
FileDialogs* CurrentFileDialogs();

class clsFileIO {
 public:
  clsFileIO();

  int32_t OwnerHwnd = -1;  // -1: no owner
  void* owner = nullptr;   // the owner window when OwnerHwnd is not -1
  bool FileMustExist = true;
  bool MultiSelect = false;
  bool HideReadOnly = true;
  std::string Filter;
  int32_t FilterIndex = 0;
  std::string InitDirectory;
  std::string DlgTitle;
  std::string DefaultExt;
  uint32_t Flags = 0;
  bool OverwritePrompt = true;

  bool ReadOnly() const { return readOnly_; }
  void SetInitDirectorySpecial(int32_t csidl) { InitDirectory = GetSpecialFolderLocation(csidl); }

  bool ShowOpenFileDialog(std::string& sFilename, std::string_view sFileTitle);
  bool ShowOpenPreviewDialog(std::string& sFilename, std::string_view sFileTitle);
  static std::string GetPadFilter(std::string_view sFilter);
  bool ShowSaveFileDialog(std::string& sFilename, std::string_view sFileTitle);
  std::string GetSpecialFolderLocation(int32_t csidl);
  static std::string GetFileTitleOf(std::string_view sFile);

  // Pair n (from 1) of a NUL-separated filter list, description NUL
  // pattern; "" when there is none.
  static std::string GetNullSeparatedItem(std::string_view text, int32_t n);

 private:
  FileDialogRequest Request(const std::string& sFilename) const;
  bool ShowOpen(std::string& sFilename, std::string_view sFileTitle);
  bool readOnly_ = false;
};

// The video window's dialog object, created on first use.
clsFileIO& G_oFileIO();

}  // namespace nerx

#endif
