// The drive, folder and file lists over a small tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "platform/file_lists_qt.h"
#include "process_helpers.h"

namespace {

using namespace nerx::platform;

// Builds a fresh folder before each test, with names that differ in case, extension and leading
// dot, and drives the list widgets directly through their setters. The file and folder tests
// compare full results or row positions, so they pin the order as well as the content. Signal
// counts add up within a test, which is how a call that must stay silent is told from one that
// must signal. The drive test leaves the tree alone: it passes a made-up mount list, then asks for
// the machine's own.
class FileListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt widgets cannot be constructed without an application object, so this comes first.
    nerxtest::QtApp();
    root = QString::fromStdString(nerxtest::FreshFolder("file-lists"));
    QDir d(root);
    for (const char* sub : {"b", "A", ".hidden"}) d.mkdir(QString::fromLatin1(sub));
    for (const char* f : {"calm.VLT", "storm.vlt", "Wild.Vlt", "notes.txt", "README", ".secret.vlt"}) Touch(f);
  }
  // Opening for writing is enough to create an empty file. A failed assertion here returns from
  // Touch only, so SetUp carries on with the next name.
  void Touch(const char* name) {
    QFile f(QDir(root).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString root;
};

TEST_F(FileListsTest, FilesMatchInAnyCaseAndDotEntriesStayHidden) {
  FileList files;
  ASSERT_TRUE(files.SetPath(root));
  files.SetPattern(QStringLiteral("*.vlt"));
  // The order ignores case; by character code "Wild.Vlt" would come before "calm.VLT".
  EXPECT_EQ(files.FileNames(), (QStringList{"calm.VLT", "storm.vlt", "Wild.Vlt"}));
  files.SetPattern(QStringLiteral("*.VLT"));
  EXPECT_EQ(files.FileNames(), (QStringList{"calm.VLT", "storm.vlt", "Wild.Vlt"}));
  files.SetPattern(QStringLiteral("*.*"));  // every file, with or without a dot
  EXPECT_EQ(files.FileNames(), (QStringList{"calm.VLT", "notes.txt", "README", "storm.vlt", "Wild.Vlt"}));
  // A folder that does not exist changes nothing.
  EXPECT_FALSE(files.SetPath(root + QStringLiteral("/missing")));
  EXPECT_EQ(files.Path(), root);
  EXPECT_EQ(files.count(), 5);
}

TEST_F(FileListsTest, TheFolderListShowsItsChainAndSubfoldersAndOpensThem) {
  DirList dirs;
  QSignalSpy changed(&dirs, &DirList::pathChanged);
  ASSERT_TRUE(dirs.SetPath(root));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(dirs.Path(), root);
  // The last two rows are the subfolders, in name order, dot folders hidden.
  ASSERT_GE(dirs.count(), 3);
  // Rows are counted from the end because the number of chain rows above depends on where the test
  // folder lies. Trimming lets a row carry indentation.
  EXPECT_EQ(dirs.item(dirs.count() - 2)->text().trimmed(), QStringLiteral("A"));
  EXPECT_EQ(dirs.item(dirs.count() - 1)->text().trimmed(), QStringLiteral("b"));
  EXPECT_EQ(dirs.item(0)->text(), QStringLiteral("/"));
  // Stands in for the user activating the row "b"; the list has to react to its own signal.
  emit dirs.itemActivated(dirs.item(dirs.count() - 1));
  EXPECT_EQ(dirs.Path(), root + QStringLiteral("/b"));
  EXPECT_EQ(changed.count(), 2);
  // The same folder again, or one that does not exist, signals nothing.
  EXPECT_TRUE(dirs.SetPath(root + QStringLiteral("/b/")));
  EXPECT_FALSE(dirs.SetPath(root + QStringLiteral("/gone")));
  EXPECT_FALSE(dirs.SetPath(QString()));
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(dirs.Path(), root + QStringLiteral("/b"));
}

TEST_F(FileListsTest, DrivesAreTheReadyMountPointsAndAnUnlistedTextChangesNothing) {
  const QStringList drives = {QStringLiteral("/"), QStringLiteral("/mnt/data"), QStringLiteral("/mnt")};
  // The longest mount point that holds the path wins, wherever it stands in the list: "/" is
  // listed first and "/mnt" last, yet neither is the answer here.
  EXPECT_EQ(DriveOfPath(QStringLiteral("/mnt/data/x"), drives), QStringLiteral("/mnt/data"));
  // Whole path components count: "/mnt/data" is a textual prefix of "/mnt/database" but does not
  // contain it.
  EXPECT_EQ(DriveOfPath(QStringLiteral("/mnt/database"), drives), QStringLiteral("/mnt"));
  EXPECT_EQ(DriveOfPath(QStringLiteral("/home/j.doe"), drives), QStringLiteral("/"));
  EXPECT_EQ(DriveCurrentFolder(QStringLiteral("/mnt/data"), drives), QStringLiteral("/mnt/data"));

  DriveList list;
  list.Fill(drives);
  EXPECT_EQ(list.Drive(), DriveOfPath(QDir::currentPath(), drives));
  // The spy starts after Fill, so only the SetDrive calls below are counted.
  QSignalSpy changed(&list, &DriveList::driveChanged);
  EXPECT_FALSE(list.SetDrive(QStringLiteral("C:")));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(list.SetDrive(QStringLiteral("/mnt/data")));
  EXPECT_EQ(list.Drive(), QStringLiteral("/mnt/data"));
  EXPECT_EQ(changed.count(), 1);
  // Choosing the selected drive again succeeds without a signal.
  EXPECT_TRUE(list.SetDrive(QStringLiteral("/mnt/data")));
  EXPECT_EQ(changed.count(), 1);

  // The machine's own drives include the root folder's.
  EXPECT_TRUE(ReadyDrives().contains(DriveOfPath(QDir::currentPath(), ReadyDrives())));
  // The drive that holds the process's current folder answers with that folder, not with its mount
  // point.
  EXPECT_EQ(DriveCurrentFolder(DriveOfPath(QDir::currentPath(), ReadyDrives()), ReadyDrives()),
            QDir::cleanPath(QDir::currentPath()));
}

}  // namespace
