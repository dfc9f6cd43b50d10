// The file dialog object over a fake dialog, and the Qt dialogs it and the
// recorder show (offscreen, answered by a timer).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "../engine/temp_folder.h"
#include "platform/compression_dialog_qt.h"
#include "platform/file_dialog_qt.h"
#include "video/file_io.h"
#include "video_fixture.h"

namespace {

// Two kinds of test share these helpers. The fixture tests install a scripted fake, call
// SelectVideoFile, and then read what arrived in the request, the file object, the window and the
// store. The Qt tests open real modal dialogs, whose calls block until the dialog closes.
// WhenShown must therefore be armed before such a call, so that its timer can find the dialog and
// answer it from inside the dialog's own event loop.
class FakeDialogs : public nerx::FileDialogs {
 public:
  // The request is logged before the answer is looked at, so a cancelled dialog counts too. An
  // empty answer plays the cancel: false, with the caller's answer struct left as it was.
  bool ShowSave(const nerx::FileDialogRequest& r, nerx::FileDialogAnswer& a) override {
    requests.push_back(r);
    if (answer.empty()) return false;
    a.file = answer;
    // Takes the part after the last slash, "clip.avi" from "/home/u/Videos/clip.avi". Without a
    // slash, npos + 1 wraps to 0 and the whole string is the title.
    a.fileTitle = answer.substr(answer.rfind('/') + 1);
    a.filterIndex = 1;
    a.flags = r.flags;
    return true;
  }
  bool ShowOpen(const nerx::FileDialogRequest&, nerx::FileDialogAnswer&) override { return false; }
  std::string SpecialFolder(int32_t csidl) override { return csidl == 5 ? "/home/u/Documents" : ""; }
  std::vector<nerx::FileDialogRequest> requests;
  std::string answer;
};

class FileIOTest : public nerxtest::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    nerx::InstallFileDialogs(&dialogs);
  }
  void TearDown() override {
    // Fixture members are destroyed after TearDown, so the fake is taken out while it still
    // exists; otherwise the installed pointer would outlive it.
    nerx::InstallFileDialogs(nullptr);
    VideoTest::TearDown();
  }
  FakeDialogs dialogs;
};

TEST_F(FileIOTest, AConfirmedFileSetsTheFolderAndACancelClears) {
  // The length is given because a plain literal would end at the embedded NUL: 9 characters, the
  // NUL and 5 more make 15.
  EXPECT_EQ(nerx::clsFileIO::GetPadFilter("AVI Files|*.avi"), std::string("AVI Files\0*.avi", 15));
  nerx::clsFileIO io;
  EXPECT_EQ(io.InitDirectory, "/home/u/Documents");  // nothing stored yet
  EXPECT_EQ(io.DlgTitle, "Nerx Veltrane");
  window.videoFileName = "/home/u/Nerx_Veltrane_Video.AVI";
  dialogs.answer = "/home/u/Videos/clip.avi";
  ASSERT_TRUE(nerx::SelectVideoFile(window, io));
  // This reference points into the vector, so it may be used only until the next dialog, whose
  // push_back can move the elements.
  const nerx::FileDialogRequest& r = dialogs.requests.back();
  EXPECT_EQ(r.title, "Choose a filename to save AVI to...");
  EXPECT_EQ(r.defaultExt, "AVI");
  // The request carries two closing NULs, 15 + 2 = 17 bytes, while the object's own Filter,
  // checked below, stays at 15.
  EXPECT_EQ(r.filter, std::string("AVI Files\0*.avi\0\0", 17));
  EXPECT_EQ(r.flags, nerx::kOfnOverwritePrompt | nerx::kOfnHideReadOnly);
  EXPECT_EQ(r.initialDir, "/home/u/Documents");
  EXPECT_EQ(r.file, "/home/u/Nerx_Veltrane_Video.AVI");
  EXPECT_EQ(io.InitDirectory, "/home/u/Videos/");
  EXPECT_EQ(store.Get("Video", "DefaultDirectory"), "/home/u/Videos/");
  EXPECT_EQ(io.FilterIndex, 1);
  EXPECT_EQ(io.Filter, std::string("AVI Files\0*.avi", 15));
  EXPECT_EQ(window.videoFileName, "/home/u/Videos/clip.avi");
  EXPECT_EQ(window.videoFolder, "/home/u/Videos/");
  EXPECT_EQ(store.Get("Video", "VideoFilename"), "/home/u/Videos/clip.avi");
  EXPECT_EQ(window.fileTexts.back(), "/home/u/Videos/clip.avi");

  // The next dialog opens where the last file went; a cancel changes nothing.
  dialogs.answer.clear();
  EXPECT_FALSE(nerx::SelectVideoFile(window, io));
  EXPECT_EQ(dialogs.requests.back().initialDir, "/home/u/Videos/");
  // A cancel resets the object's filter fields, but the window's file name must survive it.
  EXPECT_EQ(io.FilterIndex, 0);
  EXPECT_TRUE(io.Filter.empty());
  EXPECT_EQ(window.videoFileName, "/home/u/Videos/clip.avi");
  // Starts non-empty so that the clearing shows: on a cancel the object empties the caller's
  // string in place.
  std::string name = "x";
  EXPECT_FALSE(io.ShowSaveFileDialog(name, ""));
  EXPECT_TRUE(name.empty());
  // A name longer than the dialog's buffer ends before the dialog.
  std::string longName(1100, 'a');
  // An unchanged request count proves that ShowSave was not reached, which the false result alone
  // would not tell from a cancel.
  const size_t shown = dialogs.requests.size();
  EXPECT_FALSE(io.ShowSaveFileDialog(longName, ""));
  EXPECT_EQ(dialogs.requests.size(), shown);
  // Items are counted from 1 and span a text and its pattern: item 1 is a and b, item 2 is c and
  // d. Asking past the last pair gives an empty string.
  EXPECT_EQ(nerx::clsFileIO::GetNullSeparatedItem(std::string("a\0b\0c\0d\0\0", 9), 2), std::string("c\0d", 3));
  EXPECT_EQ(nerx::clsFileIO::GetNullSeparatedItem(std::string("a\0b\0\0", 5), 2), "");
}

// Runs f once the modal dialog of type T is up.
template <typename T>
void WhenShown(std::function<void(T*)> f) {
  // The timer has no parent, so it frees itself once the dialog is found; until then it keeps
  // polling.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
        // Stopped before f runs, because f may spin the event loop and a second tick would answer
        // twice. deleteLater is needed since this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        f(d);
        return;
      }
    }
  });
  timer->start(20);
}

TEST(QtFileDialog, OpensInTheFolderShowsUpperCaseNamesAndAddsTheExtension) {
  nerxtest::QtApp();
  nerxtest::TempFolder dir;
  std::ofstream(dir / "clip.AVI") << "x";
  std::ofstream(dir / "notes.txt") << "x";
  nerx::FileDialogRequest r;
  r.initialDir = dir.Path();
  r.defaultExt = "AVI";
  r.filter = std::string("AVI Files\0*.avi\0\0", 17);
  r.filterIndex = 1;
  // The folder differs from initialDir on purpose: the dialog must open in initialDir and show
  // only the last part, "first.avi".
  r.file = "/elsewhere/first.avi";
  r.flags = nerx::kOfnHideReadOnly;
  QStringList listed;
  QString folder, selected;
  WhenShown<QFileDialog>([&](QFileDialog* d) {
    folder = d->directory().absolutePath();
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    selected = edit ? edit->text() : QString();
    // Let the folder load, then read what the list shows.
    QTimer::singleShot(500, d, [&listed, edit, d] {
      auto* model = d->findChild<QFileSystemModel*>();
      if (model) {
        const QModelIndex root = model->index(d->directory().absolutePath());
        for (int i = 0; i < model->rowCount(root); ++i) {
          const QModelIndex idx = model->index(i, 0, root);
          // The model keeps filtered-out names but disables them.
          if (model->flags(idx) & Qt::ItemIsEnabled) listed << model->fileName(idx);
        }
      }
      if (edit) edit->setText(QStringLiteral("take"));
      // accept is protected in QFileDialog but public in QDialog; the call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog*>(d)->accept();
    });
  });
  nerx::FileDialogAnswer a;
  ASSERT_TRUE(nerx::platform::ProgramFileDialogs().ShowSave(r, a));
  EXPECT_EQ(folder.toStdString(), dir.Path());
  EXPECT_EQ(selected, "first.avi");
  EXPECT_TRUE(listed.contains("clip.AVI")) << listed.join(",").toStdString();
  // "take" was typed without an extension, so defaultExt is appended with its case kept.
  EXPECT_EQ(a.file, dir / "take.AVI");
  EXPECT_EQ(a.fileTitle, "take.AVI");
  EXPECT_EQ(a.filterIndex, 1);
  EXPECT_EQ(nerx::platform::NameFiltersOf(std::string("A\0*.a;*.b\0B\0*.c\0\0", 18)),
            (QStringList{"A (*.a *.b)", "B (*.c)"}));
}

TEST(QtCompressionDialog, StartsFromTheGivenChoiceAndReturnsTheNewOne) {
  nerxtest::QtApp();
  nerx::CompressOptions o;
  o.fccHandler = nerx::FourCC('M', 'J', 'P', 'G');
  o.dwQuality = 5000;
  o.dwFlags = nerx::kCompressValid | nerx::kCompressKeyFrames;
  o.dwKeyFrameEvery = 12;
  o.dwInterleaveEvery = 3;
  QString shownCodec;
  int shownQuality = -1;
  bool keyChecked = false;
  WhenShown<QDialog>([&](QDialog* d) {
    shownCodec = d->findChild<QComboBox*>(QStringLiteral("cboCompressor"))->currentData().toString();
    shownQuality = d->findChild<QSlider*>(QStringLiteral("sldQuality"))->value();
    keyChecked = d->findChild<QCheckBox*>(QStringLiteral("chkKeyFrame"))->isChecked();
    // The values the dialog started with are read above, before this changes one of them.
    d->findChild<QSlider*>(QStringLiteral("sldQuality"))->setValue(80);
    d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  EXPECT_EQ(nerx::platform::ProgramCompressionChooser().ChooseOptions(nullptr, 320, 240, o), 1);
  EXPECT_EQ(shownCodec, "mjpeg");
  // The slider works in hundredths of dwQuality: 5000 shows as 50, and 80 comes back as 8000.
  EXPECT_EQ(shownQuality, 50);
  EXPECT_TRUE(keyChecked);
  EXPECT_EQ(o.fccType, 1935960438u);
  EXPECT_EQ(o.fccHandler, 1196444237u);
  EXPECT_EQ(o.dwQuality, 8000u);
  EXPECT_EQ(o.dwFlags, 12u);
  EXPECT_EQ(o.dwKeyFrameEvery, 12u);
  EXPECT_EQ(o.dwInterleaveEvery, 3u);

  // Cancelled: 0, the options untouched; an unknown codec starts as uncompressed.
  o.fccHandler = 77;
  WhenShown<QDialog>([&](QDialog* d) {
    shownCodec = d->findChild<QComboBox*>(QStringLiteral("cboCompressor"))->currentData().toString();
    d->reject();
  });
  EXPECT_EQ(nerx::platform::ProgramCompressionChooser().ChooseOptions(nullptr, 320, 240, o), 0);
  EXPECT_EQ(shownCodec, "rawvideo");
  // Showing "rawvideo" for the unknown handler is display only; the cancelled call must not write
  // it back.
  EXPECT_EQ(o.fccHandler, 77u);
}

}  // namespace
