// The template window: how folder and name make the path, the write probe,
// and OK, Cancel and a failing load or save in the window itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "config/file_choice.h"
#include "config/frmFileIO.h"
#include "core/message_box.h"
#include "core/store.h"
#include "engine/template_file.h"
#include "platform/file_lists_qt.h"
#include "saver/platform/process_helpers.h"

namespace {

using namespace nerx;

// Pairs of label and pattern, each part closed by a bar. The first pair is the one in force when
// the window opens.
const char* kTypes = "Veltrane Templates (*.vlt)|*.vlt|All Files (*.*)|*.*|";

class FileChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = nerxtest::FreshFolder("file-choice");
    ::mkdir((root + "/t").c_str(), 0755);
    ::mkdir((root + "/t.d").c_str(), 0755);
    std::ofstream(root + "/t/old.VLT") << "x";
    // An asterisk is an ordinary character in a file name here. The name has no .vlt ending, so
    // the list must leave it out under the first type.
    std::ofstream(root + "/t/a*") << "x";
  }
  std::string root;
};

// For saving, the folder must exist, and the extension is added only to a name without a dot: "a"
// becomes a.VLT, while "a.b" and "a." stay as typed. For opening, the name must match an existing
// plain file exactly, and an empty name gets the same message as a missing file.
TEST_F(FileChoiceTest, FolderAndNameMakeThePath) {
  const struct {
    bool open;
    std::string folder, name;
    bool accepted;
    std::string result;  // the path, or the message
  } cases[] = {
      {false, "/t", "a", true, "/t/a.VLT"},
      {false, "/t.d", "a", true, "/t.d/a.VLT"},  // the folder's dot does not count
      {false, "/t", "a.b", true, "/t/a.b"},
      {false, "/t", "a.", true, "/t/a."},
      {false, "/t", "", false, "Please enter a file name."},
      {false, "/t", "   ", false, "Please enter a file name."},
      {false, "/missing", "a", false, "Please enter a valid path and file."},
      {true, "/t", "old.VLT", true, "/t/old.VLT"},
      {true, "/t", "old.vlt", false, "Please select an existing file."},  // file names keep their case
      {true, "/t", "missing.VLT", false, "Please select an existing file."},
      {true, "/t", "*.VLT", false, "Please select an existing file."},  // no wildcards
      {true, "/t", "", false, "Please select an existing file."},
      {true, "/", "t", false, "Please select an existing file."},  // a folder is no file
  };
  for (const auto& c : cases) {
    // The entry "/" means the test root itself. There "t" exists but is a folder, which open mode
    // must refuse.
    const std::string folder = c.folder == "/" ? root : root + c.folder;
    const FileChoice choice = CheckFileChoice(c.open, folder, c.name, "VLT");
    EXPECT_EQ(choice.accepted, c.accepted) << c.folder << " + " << c.name;
    if (c.accepted) {
      EXPECT_EQ(choice.fullPath, root + c.result) << c.name;
    } else {
      EXPECT_EQ(choice.message, c.result) << c.name;
    }
  }
  EXPECT_EQ(JoinPath("/", "a.VLT"), "/a.VLT");  // the root folder gets no second "/"
  EXPECT_EQ(JoinPath("/t/", "a"), "/t/a");
  EXPECT_EQ(JoinPath("", "a"), "/a");
  // Only the part after the last slash counts, so a dot in a folder name does not stop the
  // extension from being added.
  EXPECT_TRUE(FileNameHasDot("/t/a.b"));
  EXPECT_FALSE(FileNameHasDot("/home/j.doe/calm"));
}

TEST_F(FileChoiceTest, TheProbeNeverTouchesAnExistingFile) {
  // Takes up one of the names made by adding a digit to the wanted path. The probe must still
  // succeed, so it has to go on to a free name and must not reuse or remove this file.
  std::ofstream(root + "/t/x.VLT0") << "keep";
  EXPECT_TRUE(ProbeNewFile(root + "/t/x.VLT"));
  EXPECT_EQ(nerxtest::ReadFile(root + "/t/x.VLT0"), "keep");
  struct stat st {};
  EXPECT_NE(::stat((root + "/t/x.VLT1").c_str(), &st), 0);  // the probe that was made is gone
  EXPECT_NE(::stat((root + "/t/x.VLT").c_str(), &st), 0);
  // Without the folder no file can be created, so the probe reports failure.
  EXPECT_FALSE(ProbeNewFile(root + "/missing/x.VLT"));
}

// Runs the window of ShowFileDialog and does `steps` inside it.
std::string RunDialog(bool open, bool action, frmFileIO::TemplateAction act, const std::function<void(frmFileIO*)>& steps) {
  // ShowFileDialog returns only after its window closes, so the steps are queued first and run in
  // the window's own event loop. They are captured by value, which keeps them valid whenever the
  // timer fires.
  QTimer::singleShot(0, [steps] {
    auto* dialog = qobject_cast<frmFileIO*>(QApplication::activeModalWidget());
    if (!dialog) return;
    steps(dialog);
    // Steps that leave the window open would block the test, so it is cancelled here, and
    // ShowFileDialog then returns an empty path.
    if (dialog->isVisible()) dialog->reject();
  });
  return ShowFileDialog(nullptr, open, action, "Enter or Select Template to Save", kTypes, "VLT", std::move(act));
}

// Adds a store and a Qt application to the folders of the base class. The remembered folder is set
// before the window opens, as the lists start from it.
class FileWindowTest : public FileChoiceTest {
 protected:
  void SetUp() override {
    // Has to run first, because root is empty until then and the stored folder is built from it.
    FileChoiceTest::SetUp();
    nerxtest::QtApp();
    // A recognisable old value, so a test can tell whether a failed action left the current path
    // alone. It is a global and is cleared in TearDown.
    G_sTemplatePath = "/old/current.VLT";
    store.Set("Template", "Path_Dir", root + "/t");
  }
  void TearDown() override { G_sTemplatePath.clear(); }
  MemoryStore store;
  ScopedStore scoped{&store};
};

TEST_F(FileWindowTest, OkSavesTheTypedNameInTheRememberedFolder) {
  std::string saved;
  bool focused = false;
  // True from the action means the save worked, and only then does the window accept and remember
  // the path.
  const std::string result = RunDialog(false, true, [&](const std::string& p) { saved = p; return true; },
                                       [&](frmFileIO* d) {
                                         auto* file = d->findChild<QLineEdit*>("txtFile");
                                         // Read before anything is typed, so it shows where the
                                         // focus is when the window opens.
                                         focused = d->focusWidget() == file;
                                         file->setText("calm");
                                         d->findChild<QPushButton*>("cmdOK")->click();
                                       });
  EXPECT_TRUE(focused);
  EXPECT_EQ(result, root + "/t/calm.VLT");
  EXPECT_EQ(saved, root + "/t/calm.VLT");
  EXPECT_EQ(G_sTemplatePath, root + "/t/calm.VLT");
  EXPECT_EQ(store.Get("Template", "Path_Dir"), root + "/t");
  // Written along with the folder on success; the test for failing actions relies on its absence.
  EXPECT_TRUE(store.Get("Template", "Path_Drive").has_value());
}

TEST_F(FileWindowTest, AFailingSaveOrLoadKeepsTheWindowOpenAndChangesNothing) {
  for (bool open : {false, true}) {
    // Each round starts without Path_Drive, so a key written in the first round cannot be mistaken
    // for one from the second.
    store.Clear();
    store.Set("Template", "Path_Dir", root + "/t");
    // Answers the message box without a user and records what it was asked.
    ScopedMessageBoxAnswer box(kIdOk);
    bool stayedOpen = false;
    const std::string result = RunDialog(open, true, [](const std::string&) { return false; },
                                         [&](frmFileIO* d) {
                                           // This file exists, so the choice itself is accepted in
                                           // both modes and the failure can come only from the
                                           // action.
                                           d->findChild<QLineEdit*>("txtFile")->setText("old.VLT");
                                           d->AcceptFileChoice();
                                           // After the failure the focus is back in the name box,
                                           // ready for another name.
                                           stayedOpen = d->isVisible() && !d->Accepted() &&
                                                        d->focusWidget() ==
                                                            d->findChild<QLineEdit*>("txtFile");
                                         });
    EXPECT_TRUE(stayedOpen) << open;
    EXPECT_EQ(result, "") << open;  // the Cancel that followed
    EXPECT_EQ(G_sTemplatePath, "/old/current.VLT");
    EXPECT_FALSE(store.Get("Template", "Path_Drive").has_value());
    // Exactly one box appears, so saving over the existing old.VLT brings no further question
    // before the error.
    ASSERT_EQ(box.asked().size(), 1u);
    EXPECT_EQ(box.asked()[0].text, std::string(open ? "The template could not be read." : "The template could not be saved.") +
                                       "\r\n\r\n" + root + "/t/old.VLT");
  }
}

TEST_F(FileWindowTest, OpenModeRefusesAMissingFileAndStaysOpen) {
  ScopedMessageBoxAnswer box(kIdOk);
  bool called = false, stayedOpen = false;
  // Returns true as well as noting the call, so a wrongly started action would succeed and close
  // the window.
  const std::string result = RunDialog(true, true, [&](const std::string&) { return called = true; },
                                       [&](frmFileIO* d) {
                                         d->findChild<QLineEdit*>("txtFile")->setText("nothing.VLT");
                                         d->findChild<QPushButton*>("cmdOK")->click();
                                         stayedOpen = d->isVisible();
                                       });
  EXPECT_TRUE(stayedOpen);
  // The file is checked before the action runs, so the loader is not asked for a path that does
  // not exist.
  EXPECT_FALSE(called);
  EXPECT_EQ(result, "");
  ASSERT_EQ(box.asked().size(), 1u);
  EXPECT_EQ(box.asked()[0].text, "Please select an existing file.");
  EXPECT_EQ(box.asked()[0].style, kMbInformation);
}

TEST_F(FileWindowTest, TheListsShowTheRememberedFolderAndTheFirstType) {
  QStringList files;
  QString title;
  // No action is given, and the values are copied out because the dialog cannot be asked after
  // ShowFileDialog returns.
  RunDialog(true, false, {}, [&](frmFileIO* d) {
    files = d->findChild<platform::FileList*>("filTemp")->FileNames();
    title = d->windowTitle();
    auto* list = d->findChild<platform::FileList*>("filTemp");
    list->setCurrentRow(0);
  });
  // The pattern *.vlt matches old.VLT whatever its case.
  EXPECT_EQ(files, QStringList{"old.VLT"});
  // The title is the text passed in and does not depend on the mode: this window opens a file, yet
  // RunDialog gave it the title for saving.
  EXPECT_EQ(title, QStringLiteral("Enter or Select Template to Save"));
}

}  // namespace
