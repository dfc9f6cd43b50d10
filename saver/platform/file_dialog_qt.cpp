/*
 * Turns a request record into a Qt file dialog and copies the user's choice into an answer record.
 * Saving and opening share one helper, which differs only in the file mode and the overwrite
 * question, and which fills the answer only when a file was chosen. The order of the parsed filter
 * list ties the 1-based filter index in both records to the dialog's filter names. Special folders
 * are looked up separately from the dialogs.
 */
#include "platform/file_dialog_qt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace nerx::platform {

namespace {

bool Show(const nerx::FileDialogRequest& request, nerx::FileDialogAnswer& answer, bool save) {
  QFileDialog dialog(static_cast<QWidget*>(request.owner), QString::fromStdString(request.title));
  dialog.setObjectName(QStringLiteral("dlgFileIO"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option switches the question off, so it is set exactly when the prompt flag is absent.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & nerx::kOfnOverwritePrompt) == 0);
  } else {
    dialog.setFileMode((request.flags & nerx::kOfnAllowMultiSelect)      ? QFileDialog::ExistingFiles
                       : (request.flags & nerx::kOfnFileMustExist) != 0 ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
  }
  // Patterns match in any case, as on the system the filters were written for.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const QStringList filters = NameFiltersOf(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // Filter numbers start at 1, list positions at 0. With two filters, 2 selects position 1,
    // while 0 or 3 falls back to the first.
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  if (!request.initialDir.empty()) dialog.setDirectory(QString::fromStdString(request.initialDir));
  // Just the name is passed on, so a folder inside the proposed file cannot replace the starting
  // folder set above.
  if (!request.file.empty()) dialog.selectFile(QFileInfo(QString::fromStdString(request.file)).fileName());

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString file = dialog.selectedFiles().first();
  answer.file = file.toStdString();
  answer.fileTitle = QFileInfo(file).fileName().toStdString();
  // Back to counting from 1. A name that is not found gives -1 + 1 = 0, the same as having no
  // filters.
  answer.filterIndex = filters.isEmpty() ? 0 : static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  answer.flags = request.flags;
  return true;
}

}  // namespace

// The string must hold its NULs inside its length; one built from a plain C literal would end at
// the first. "AVI Files", NUL, "*.avi", NUL, NUL becomes "AVI Files (*.avi)".
QStringList NameFiltersOf(const std::string& filter) {
  QStringList parts;
  size_t start = 0;
  while (start < filter.size()) {
    const size_t end = filter.find('\0', start);
    const std::string part = filter.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty part is the double NUL that closes the list. A list without it ends at the end of
    // the string.
    if (part.empty()) break;
    parts << QString::fromStdString(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  QStringList out;
  // Stepping by pairs drops a last description that has no pattern.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // Qt separates patterns by spaces: "*.avi;*.mpg" becomes "*.avi *.mpg".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

bool QtFileDialogs::ShowSave(const nerx::FileDialogRequest& request, nerx::FileDialogAnswer& answer) {
  return Show(request, answer, true);
}

bool QtFileDialogs::ShowOpen(const nerx::FileDialogRequest& request, nerx::FileDialogAnswer& answer) {
  return Show(request, answer, false);
}

// Unlisted numbers return before location is read, so it is never used unset. The folder is not
// created or checked for existence here.
std::string QtFileDialogs::SpecialFolder(int32_t csidl) {
  QStandardPaths::StandardLocation location;
  switch (csidl) {
    case 0: location = QStandardPaths::DesktopLocation; break;
    case 5: location = QStandardPaths::DocumentsLocation; break;
    case 14: location = QStandardPaths::MoviesLocation; break;
    case 39: location = QStandardPaths::PicturesLocation; break;
    default: return {};
  }
  return QStandardPaths::writableLocation(location).toStdString();
}

QtFileDialogs& ProgramFileDialogs() {
  static QtFileDialogs dialogs;
  return dialogs;
}

}  // namespace nerx::platform
