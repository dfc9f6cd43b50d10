// Stands in for the classic drive, directory and file list controls that the
// template window and the advanced settings window choose files with.
//  - DriveList: the ready mount points (QStorageInfo::mountedVolumes()), each
//    named by its root path; setting a drive that is not listed changes
//    nothing. A drive's current folder is the process's current folder when
//    that lies on the drive, else the drive's root.
//  - DirList: the folder path and, below it, the folder's own subfolders;
//    a double click (or Enter) opens an entry. Folders that do not exist are
//    refused.
//  - FileList: the regular files of a folder that match a pattern in any
//    letter case ("*.*" is every file), in name order.
// Entries whose names begin with a dot are hidden everywhere.
// Cannot: show drive letters, labels or icons; watch a folder for changes
// (Refresh reads it again).
#ifndef NERX_PLATFORM_FILE_LISTS_QT_H
#define NERX_PLATFORM_FILE_LISTS_QT_H

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace nerx::platform {

// The root paths of the ready mounted volumes, without duplicates, sorted.
QStringList ReadyDrives();
// The drive (the longest listed mount point) a path lies on; empty when none.
QString DriveOfPath(const QString& path, const QStringList& drives);
// The drive's current folder: the process's current folder on that drive,
// else the drive's root.
QString DriveCurrentFolder(const QString& drive, const QStringList& drives);

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);
  // Fills the list (drives: the mount points; empty: ReadyDrives()) and
  // selects the current folder's drive without signalling.
  void Fill(const QStringList& drives = {});
  QString Drive() const { return currentText(); }
  const QStringList& Drives() const { return drives_; }
  // Selects a listed drive (driveChanged when it differs); false and no
  // change for a text that is not listed.
  bool SetDrive(const QString& drive);

 signals:
  void driveChanged(const QString& drive);

 private:
  QStringList drives_;
};

class DirList : public QListWidget {
  Q_OBJECT
 public:
  explicit DirList(QWidget* parent = nullptr);
  QString Path() const { return path_; }
  // Shows an existing folder (pathChanged when it differs); false and no
  // change for anything else.
  bool SetPath(const QString& path);
  void Refresh();

 signals:
  void pathChanged(const QString& path);

 private:
  void OpenRow(int row);
  QString path_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);
  QString Path() const { return path_; }
  QString Pattern() const { return pattern_; }
  // Folder and pattern; each shows the folder's matching files afresh.
  // SetPath refuses a folder that does not exist (false, no change).
  bool SetPath(const QString& path);
  void SetPattern(const QString& pattern);
  void Refresh();
  QStringList FileNames() const;

 private:
  QString path_;
  QString pattern_ = QStringLiteral("*.*");
};

}  // namespace nerx::platform

#endif
