// Stands in for the common file dialogs (GetSaveFileName, GetOpenFileName
// and the shell's special folders) as an interface: the OPENFILENAME fields in
// use, the flags, and the dialogs. The program implements it over Qt's
// QFileDialog (platform/file_dialog_qt.h); tests install a fake.
// Cannot: hook procedures or dialog templates (their flags are accepted and ignored).
#ifndef NERX_PLATFORM_FILE_DIALOGS_H
#define NERX_PLATFORM_FILE_DIALOGS_H

#include <cstdint>
#include <string>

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

}  // namespace nerx

#endif
