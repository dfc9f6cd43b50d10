// clsFileIO: the common file dialogs behind a small object with the
// dialog's options as properties. The video window keeps one (G_oFileIO) for
// the save dialog of its output file; the object remembers the folder of the
// last confirmed file in "Video"/DefaultDirectory.
//
// The dialogs themselves are behind FileDialogs
// (saver/platform/file_dialog_qt.h in the program, a fake in tests).
#ifndef NERX_VIDEO_FILE_IO_H
#define NERX_VIDEO_FILE_IO_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

// OPENFILENAME flags the object passes or reads.
constexpr uint32_t kOfnReadOnly = 0x1;
constexpr uint32_t kOfnOverwritePrompt = 0x2;
constexpr uint32_t kOfnHideReadOnly = 0x4;
constexpr uint32_t kOfnEnableHook = 0x20;
constexpr uint32_t kOfnEnableTemplate = 0x40;
constexpr uint32_t kOfnAllowMultiSelect = 0x200;
constexpr uint32_t kOfnFileMustExist = 0x1000;

// What a dialog is shown with (the OPENFILENAME record's fields in use).
struct FileDialogRequest {
  void* owner = nullptr;       // nullptr: no owner
  std::string title;
  std::string initialDir;
  std::string defaultExt;
  std::string filter;          // description NUL pattern NUL ... NUL NUL
  int32_t filterIndex = 0;     // 1 = the first pair
  std::string file;            // the proposed file
  uint32_t flags = 0;
};
struct FileDialogAnswer {
  std::string file;            // full path
  std::string fileTitle;       // its name without the folder
  int32_t filterIndex = 0;
  uint32_t flags = 0;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // GetSaveFileName / GetOpenFileName: false when cancelled or failed.
  virtual bool ShowSave(const FileDialogRequest& request, FileDialogAnswer& answer) = 0;
  virtual bool ShowOpen(const FileDialogRequest& request, FileDialogAnswer& answer) = 0;
  // The path of a shell special folder (5: documents); "" when none.
  virtual std::string SpecialFolder(int32_t csidl) = 0;
};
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
  bool ShowOpen(std::string& sFilename, std::string_view sFileTitle);
  bool readOnly_ = false;
};

// The video window's dialog object, created on first use.
clsFileIO& G_oFileIO();

}  // namespace nerx

#endif
