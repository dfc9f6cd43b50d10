/*
 * Fills drive, folder and file lists from the file system and works out which mount point a path
 * lies on. Paths are made absolute and tidied before they are matched or kept, so plain string
 * comparison is enough. The three lists do not know each other: drive and folder changes go out as
 * signals, and whoever owns the lists must pass them on. Rows are rebuilt with the widget's
 * signals blocked, so a refill does not look like a selection by the user.
 */
#include "platform/file_lists_qt.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>

#include <algorithm>

namespace nerx::platform {

namespace {

// Relative paths count from the process's current folder, and "/home/a/../b/" becomes "/home/b".
// Symbolic links are not resolved.
QString Clean(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// The added slash keeps "/mnt/usb2" from counting as part of "/mnt/usb". The root needs its own
// case because adding a slash to it would give "//".
bool IsUnder(const QString& path, const QString& root) {
  if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == root || path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

QStringList ReadyDrives() {
  QStringList drives;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady()) continue;
    const QString root = Clean(v.rootPath());
    // Several volumes can be mounted at one place; it is listed once.
    if (!drives.contains(root)) drives << root;
  }
  if (drives.isEmpty()) drives << QStringLiteral("/");
  drives.sort();
  return drives;
}

// The longest match wins, since mount points nest: with "/" and "/home" listed, "/home/a" lies on
// "/home". An empty path stands for the current folder.
QString DriveOfPath(const QString& path, const QStringList& drives) {
  const QString p = Clean(path);
  QString best;
  for (const QString& d : drives) {
    if (IsUnder(p, d) && d.size() > best.size()) best = d;
  }
  return best;
}

// drive must be spelled as in the list. With the current folder "/home/a" and both "/" and "/home"
// listed, asking for "/" gives "/", because that folder belongs to "/home".
QString DriveCurrentFolder(const QString& drive, const QStringList& drives) {
  const QString current = Clean(QDir::currentPath());
  return DriveOfPath(current, drives) == drive ? current : drive;
}

// --- drives ---------------------------------------------------------------

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  // activated comes from user choices only, and also when the same row is picked again. Changes
  // made in code do not raise it, which is why SetDrive emits the signal itself.
  connect(this, &QComboBox::activated, this, [this](int) { emit driveChanged(Drive()); });
}

void DriveList::Fill(const QStringList& drives) {
  drives_ = drives.isEmpty() ? ReadyDrives() : drives;
  const QSignalBlocker block(this);
  clear();
  addItems(drives_);
  // When no listed drive holds the current folder, indexOf gives -1 and the first row is taken.
  setCurrentIndex(std::max(0, static_cast<int>(drives_.indexOf(DriveOfPath(QDir::currentPath(), drives_)))));
}

bool DriveList::SetDrive(const QString& drive) {
  const int row = static_cast<int>(drives_.indexOf(drive));
  if (row < 0) return false;
  if (row == currentIndex()) return true;
  {
    // The inner scope ends the blocking before driveChanged is emitted; otherwise that signal
    // would be swallowed too.
    const QSignalBlocker block(this);
    setCurrentIndex(row);
  }
  emit driveChanged(Drive());
  return true;
}

// --- folders --------------------------------------------------------------

DirList::DirList(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenRow(row(item)); });
  SetPath(QDir::currentPath());
}

bool DirList::SetPath(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
  const QString clean = Clean(path);
  const bool changed = clean != path_;
  path_ = clean;
  Refresh();
  // Sent after the refresh, so listeners find the new rows in place. Setting the same folder again
  // rereads it without a signal.
  if (changed) emit pathChanged(path_);
  return true;
}

// Rows: the folder's chain from the root down to itself, each indented by
// its depth, then its subfolders one step further in. Each row keeps its
// full path.
void DirList::Refresh() {
  const QSignalBlocker block(this);
  clear();
  QStringList chain;
  // Walks up from the folder and puts each parent in front. "/home/a" gives "/", "/home" and
  // "/home/a", indented by 0, 2 and 4 spaces, with the subfolders at 6.
  for (QDir d(path_);;) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& p : chain) {
    // The root has an empty file name and is therefore shown by its path.
    const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
    item->setData(Qt::UserRole, p);
    ++depth;
  }
  // The last row is the folder itself only until the subfolders are added, so it must be selected
  // here.
  setCurrentRow(count() - 1);
  const QStringList subs = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& s : subs) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s, this);
    item->setData(Qt::UserRole, QDir(path_).filePath(s));
  }
}

// A row out of range has no item and is ignored. The path is copied out first, because SetPath's
// refresh deletes the item.
void DirList::OpenRow(int r) {
  if (QListWidgetItem* it = item(r)) SetPath(it->data(Qt::UserRole).toString());
}

// --- files ----------------------------------------------------------------

FileList::FileList(QWidget* parent) : QListWidget(parent) { SetPath(QDir::currentPath()); }

bool FileList::SetPath(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
  path_ = Clean(path);
  Refresh();
  return true;
}

void FileList::SetPattern(const QString& pattern) {
  pattern_ = pattern;
  Refresh();
}

void FileList::Refresh() {
  const QSignalBlocker block(this);
  clear();
  // "*.*" names every file, also those without a dot; the other patterns
  // match in any letter case.
  QStringList filters = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // Trimming lets "*.avi; *.mpg" work with a space after the semicolon.
  for (QString& f : filters) {
    f = f.trimmed();
    if (f == QLatin1String("*.*")) f = QStringLiteral("*");
  }
  // An empty pattern, or one of semicolons alone, shows every file.
  if (filters.isEmpty()) filters << QStringLiteral("*");
  const QStringList names = QDir(path_).entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
  addItems(names);
}

// Bare names in the order shown; a caller joins them with Path() to open a file.
QStringList FileList::FileNames() const {
  QStringList names;
  for (int i = 0; i < count(); ++i) names << item(i)->text();
  return names;
}

}  // namespace nerx::platform
