/*
 * Builds requests for the installed save and open dialogs and turns the answers back into object
 * state. Both paths start from Request; an accepted answer gives the caller its file name and
 * leaves flags, filter and folder for the next call, while a cancel clears the name, filter and
 * flags. Only the save path stores the folder, which the constructor reads back.
 * InstallFileDialogs has to come before the first G_oFileIO call, or the constructor's default
 * folder is empty.
 */
#include "video/file_io.h"

#include "core/product.h"
#include "core/settings.h"

namespace nerx {

namespace {

FileDialogs* s_dialogs = nullptr;

constexpr size_t kFileBuffer = 1024;
constexpr size_t kTitleBuffer = 512;

// Without a NUL, find gives npos and substr keeps the whole text.
std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

void InstallFileDialogs(FileDialogs* dialogs) { s_dialogs = dialogs; }
FileDialogs* CurrentFileDialogs() { return s_dialogs; }

clsFileIO::clsFileIO() {
  DlgTitle = product::kName;
  InitDirectory = ReadSettingText("Video", "DefaultDirectory", GetSpecialFolderLocation(5));
}

std::string clsFileIO::GetPadFilter(std::string_view sFilter) {
  std::string out(sFilter);
  for (char& c : out) {
    if (c == '|' || c == ':') c = '\0';
  }
  return out;
}

// Pairs count from 1 and keep the NUL between description and pattern. With
// "Video\0*.avi\0All\0*.*\0\0" and n = 2, the first pass ends at 11 and moves start to 12, and the
// second returns "All\0*.*". An n below 1, an empty description or a missing terminator gives an
// empty string.
std::string clsFileIO::GetNullSeparatedItem(std::string_view text, int32_t n) {
  if (n < 1) return {};
  size_t start = 0;
  for (int32_t pair = 1;; ++pair) {
    const size_t mid = text.find('\0', start);
    if (mid == std::string_view::npos || mid == start) return {};
    const size_t end = text.find('\0', mid + 1);
    if (end == std::string_view::npos) return {};
    if (pair == n) return std::string(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string clsFileIO::GetFileTitleOf(std::string_view sFile) {
  const size_t slash = sFile.find_last_of('/');
  std::string title(slash == std::string_view::npos ? sFile : sFile.substr(slash + 1));
  if (title.size() >= kFileBuffer) return {};
  return title;
}

std::string clsFileIO::GetSpecialFolderLocation(int32_t csidl) {
  if (!s_dialogs) return {};
  const std::string path = s_dialogs->SpecialFolder(csidl);
  return path.size() < kFileBuffer ? path : std::string();
}

// What both dialogs are shown with: the object's properties, the caller's
// flags without the hook and template ones (no hook procedures here).
FileDialogRequest clsFileIO::Request(const std::string& sFilename) const {
  FileDialogRequest request;
  request.flags = Flags & ~(kOfnEnableHook | kOfnEnableTemplate);
  request.owner = OwnerHwnd == -1 ? nullptr : owner;
  request.initialDir = InitDirectory;
  request.defaultExt = DefaultExt;
  request.title = DlgTitle;
  // The first NUL ends the last pattern, without which GetNullSeparatedItem would reject the last
  // pair; the second ends the list.
  request.filter = GetPadFilter(Filter) + std::string(2, '\0');
  request.filterIndex = FilterIndex;
  request.file = UpToNul(sFilename);
  return request;
}

bool clsFileIO::ShowSaveFileDialog(std::string& sFilename, std::string_view sFileTitle) {
  // A name that does not fit the dialog's buffers ends before the dialog,
  // which the caller treats as a cancel.
  if (sFilename.size() >= kFileBuffer || sFileTitle.size() >= kTitleBuffer) return false;
  FileDialogRequest request = Request(sFilename);
  request.flags |= (OverwritePrompt ? kOfnOverwritePrompt : 0u) | kOfnHideReadOnly;

  FileDialogAnswer answer;
  // With no dialogs installed this takes the cancel path, which empties the caller's file name;
  // the length check above returns with everything untouched.
  if (s_dialogs && s_dialogs->ShowSave(request, answer) && !answer.file.empty()) {
    sFilename = UpToNul(answer.file);
    const std::string title = UpToNul(answer.fileTitle.empty() ? GetFileTitleOf(sFilename) : answer.fileTitle);
    Flags = answer.flags;
    FilterIndex = answer.filterIndex;
    Filter = GetNullSeparatedItem(request.filter, FilterIndex);
    // Cuts by the title's length, so "/home/u/clip.avi" with "clip.avi" leaves "/home/u/", slash
    // included. The size test keeps the unsigned subtraction from wrapping when the title is
    // longer than the name.
    InitDirectory = title.size() <= sFilename.size() ? sFilename.substr(0, sFilename.size() - title.size()) : "";
    WriteSetting("Video", "DefaultDirectory", InitDirectory);
    return true;
  }
  sFilename.clear();
  Filter.clear();
  Flags = 0;
  FilterIndex = 0;
  return false;
}

bool clsFileIO::ShowOpen(std::string& sFilename, std::string_view sFileTitle) {
  if (sFilename.size() >= kFileBuffer || sFileTitle.size() >= kTitleBuffer) return false;
  FileDialogRequest request = Request(sFilename);
  request.flags |= (FileMustExist ? kOfnFileMustExist : 0u) | (MultiSelect ? kOfnAllowMultiSelect : 0u) |
                   (HideReadOnly ? kOfnHideReadOnly : 0u) | (readOnly_ ? kOfnReadOnly : 0u);
  FileDialogAnswer answer;
  if (s_dialogs && s_dialogs->ShowOpen(request, answer) && !answer.file.empty()) {
    sFilename = UpToNul(answer.file);
    Flags = answer.flags;
    FilterIndex = answer.filterIndex;
    Filter = GetNullSeparatedItem(request.filter, FilterIndex);
    const std::string title = GetFileTitleOf(sFilename);
    // The title is taken from sFilename itself, so it can't be longer and needs no size test.
    InitDirectory = sFilename.substr(0, sFilename.size() - title.size());
    // Remembered so that the next open dialog starts with the same read-only choice.
    readOnly_ = (Flags & kOfnReadOnly) != 0;
    return true;
  }
  sFilename.clear();
  Filter.clear();
  Flags = 0;
  FilterIndex = 0;
  return false;
}

bool clsFileIO::ShowOpenFileDialog(std::string& sFilename, std::string_view sFileTitle) {
  return ShowOpen(sFilename, sFileTitle);
}
// No previewing open dialog on this platform: the plain one.
bool clsFileIO::ShowOpenPreviewDialog(std::string& sFilename, std::string_view sFileTitle) {
  return ShowOpen(sFilename, sFileTitle);
}

clsFileIO& G_oFileIO() {
  // Never deleted, so the object stays usable while other statics are destroyed at exit.
  static clsFileIO* dialog = new clsFileIO;  // first use reads the stored folder
  return *dialog;
}

}  // namespace nerx
