// The advanced settings window over an in-memory store: what it shows, what
// Defaults, Cancel and OK write, the field rules, the theme mask and the
// template lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "config/advanced_settings.h"
#include "config/fields_qt.h"
#include "config/frmAdvanced.h"
#include "config/frmFileIO.h"
#include "core/globals.h"
#include "core/store.h"
#include "platform/file_lists_qt.h"
#include "platform/help_qt.h"
#include "saver/platform/process_helpers.h"

namespace {

using namespace nerx;

// A stand-in for the properties window: its theme-cycling box.
struct FakeProps {
  // The window is declared ahead of the box so that it exists when the box takes it as parent. It
  // owns the box and deletes it, so nothing is deleted by hand.
  QWidget window;
  QCheckBox* chkCycleThemes;
  FakeProps() : chkCycleThemes(new QCheckBox(&window)) {
    // The dialog is handed only the window, so the object name is what tells this box from other
    // children.
    chkCycleThemes->setObjectName(QStringLiteral("chkCycleThemes"));
  }
};

// Each test gets an empty store and its own properties window. A test fills the store and sets
// chkCycleThemes first and calls Open() afterwards, because opening is what brings both into the
// fields.
class AdvancedTest : public ::testing::Test {
 protected:
  void SetUp() override { nerxtest::QtApp(); }
  // Can be called again within a test to reload from the store. The new dialog is built before the
  // assignment destroys the old one, and Form_Load runs when only the new one is left.
  void Open() {
    dialog = std::make_unique<frmAdvanced>(&props.window);
    dialog->Form_Load();
  }
  // findChild follows the class hierarchy, so filTemplates can be fetched as QListWidget or as
  // platform::FileList. An unknown name or a wrong type gives null, and the failure then carries
  // the name.
  template <typename T>
  T* Get(const char* name) const {
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Box(const char* name) const { return Get<QLineEdit>(name); }
  // The marker keeps a key that was not written apart from one stored as empty text, which is what
  // OK does with an empty LockMessage.
  std::string Stored(const char* key) const { return store.Get("Advanced", key).value_or("<missing>"); }
  // Leaves a box the way the user does.
  void Leave(QLineEdit* box) {
    // sendEvent delivers at once, so the box has handled the event when Leave returns. It also
    // works while the dialog is hidden, as it is in most of these tests.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
  }
  // The event goes straight to the box, so the box needs no focus. It carries no text, which is
  // enough for arrow keys but would not type a letter.
  void Key(QLineEdit* box, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
  }
  // Row numbers equal the bit numbers of the theme mask, so the result names the bits that are 0.
  std::vector<int> UnselectedThemes() const {
    std::vector<int> rows;
    auto* list = Get<QListWidget>("lstThemes");
    for (int i = 0; i < list->count(); ++i)
      if (!list->item(i)->isSelected()) rows.push_back(i);
    return rows;
  }
  // A sample of eight keys, not the full set that OK writes. has_value() adds 0 or 1, so the sum
  // is the number of sample keys present.
  int AdvancedWrites() const {
    int n = 0;
    for (const char* key : {"Adv_TimeDelay", "FocalLength", "Adv_FontName", "Adv_ImageBufferMax", "Adv_ThemeFlags",
                            "Adv_HueWheel0", "Adv_TempDrive", "Adv_TempFileCount"})
      n += store.Get("Advanced", key).has_value();
    return n;
  }

  // Members are built before SetUp runs, and FakeProps creates widgets, which Qt allows only once
  // a QApplication exists. This member therefore has to stay ahead of props; the call in SetUp
  // comes too late for it.
  struct AppFirst {
    AppFirst() { nerxtest::QtApp(); }
  } app_;
  MemoryStore store;
  ScopedStore scoped{&store};
  FakeProps props;
  // Declared last so that it is destroyed first. props.window is the dialog's parent and deletes
  // its remaining children, so if it went first the dialog would be deleted twice.
  std::unique_ptr<frmAdvanced> dialog;
};

// These are the values for absent keys. They are not the same set that Defaults applies: the image
// buffer is 100 here but 10 after Defaults, so the two must be kept apart.
TEST_F(AdvancedTest, AnEmptyStoreShowsTheMissingColumn) {
  props.chkCycleThemes->setChecked(true);
  Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Advanced Settings"));
  const std::pair<const char*, const char*> boxes[] = {
      {"txtAdv_0", "10"},    {"txtAdv_1", "1"},      {"txtAdv_4", "6000"},    {"txtAdv_5", "1"},
      {"txtMessage_0", "12"}, {"txtMessage_1", "2"},  {"txtMessage_2", "180"}, {"txtMessage_3", "10"},
      {"txtMessage_5", "0"},  {"txtMessage_6", ""},   {"txtHueWheel_0", "100"}, {"txtHueWheel_4", "315"},
      {"txtHueWheel_8", "0"}};
  for (const auto& [name, text] : boxes) EXPECT_EQ(Box(name)->text(), QString::fromLatin1(text)) << name;
  EXPECT_EQ(Get<QComboBox>("cboFont")->currentText(), QStringLiteral("Arial"));
  EXPECT_FALSE(Get<QCheckBox>("chkScreenCapture")->isChecked());
  // Both capture fields depend on chkScreenCapture and are disabled while it is off, yet the
  // buffer still shows its value.
  EXPECT_FALSE(Get<QComboBox>("cboCaptureImageBuffer")->isEnabled());
  EXPECT_FALSE(Get<QPlainTextEdit>("txtScreenCapture")->isEnabled());
  EXPECT_EQ(Get<QComboBox>("cboCaptureImageBuffer")->currentText(), QStringLiteral("100"));
  EXPECT_EQ(Get<QComboBox>("cboCycleStyle")->currentIndex(), 1);
  EXPECT_EQ(Get<QComboBox>("cboMultimonitor")->currentIndex(), 0);
  // These rows are the zero bits of 16744427: 16777215 - 16744427 = 32788 = 32768 + 16 + 4, which
  // is bits 15, 4 and 2.
  EXPECT_EQ(UnselectedThemes(), (std::vector<int>{2, 4, 15}));
  // Follows the box in the properties window, which was ticked before Open().
  EXPECT_TRUE(Get<QCheckBox>("chkThemes")->isChecked());
  // "C:" is no drive here: the current folder's drive and the folder itself.
  auto* drives = Get<platform::DriveList>("drvTemplates");
  EXPECT_EQ(drives->Drive(), platform::DriveOfPath(QDir::currentPath(), drives->Drives()));
  EXPECT_EQ(Get<platform::DirList>("dirTemplates")->Path(), QDir::cleanPath(QDir::currentPath()));
  EXPECT_TRUE(Get<QListWidget>("filTemplates")->selectedItems().isEmpty());
  EXPECT_EQ(Get<QPushButton>("cmdToggleThemeView")->text(), QStringLiteral("Select Themes for Cycling"));
}

// Defaults changes only what the window shows and leaves the writing to OK, so dismissing the
// window afterwards must leave the settings keys absent.
TEST_F(AdvancedTest, DefaultsThenCancelWritesOnlyThePlacement) {
  Open();
  dialog->cmdDefaults_Click();
  Get<QPushButton>("cmdDismiss")->click();
  EXPECT_EQ(AdvancedWrites(), 0);
  for (const char* key : {"Adv_TimeDelay", "Adv_ImageBufferMax", "Adv_ScreenCapt", "Adv_HWB_Speed"})
    EXPECT_FALSE(store.Get("Advanced", key).has_value()) << key;
  // The third argument selects a separate place in the store. A lookup without it would find
  // nothing even after OK, so it would prove nothing here.
  EXPECT_FALSE(store.Get("Advanced", "Adv_CycleProduct", "Nerx_ALL").has_value());
  // One of the three keys is enough, since the test does not fix the form in which the placement
  // is kept.
  EXPECT_TRUE(store.Get("General\\Advanced", "Width").has_value() ||
              store.Get("General\\Advanced", "WindowState").has_value() ||
              store.Get("General\\Advanced", "Left").has_value());
}

TEST_F(AdvancedTest, DefaultsThenOkWritesTheDefaultsColumn) {
  store.Set("Advanced", "Adv_ScreenCapt", "1");
  // This value and the next two differ from the defaults, so fields left as loaded would be
  // noticed: 55 must become 10, 500 must become 10 and 200 must become 180.
  store.Set("Advanced", "Adv_ImageBufferMax", "55");
  store.Set("Advanced", "Adv_TimeDelay", "500");
  store.Set("Advanced", "Adv_HueWheel2", "200");
  props.chkCycleThemes->setChecked(false);
  Open();
  // The unticked box in the properties window switches the theme list off at load, while the
  // stored 1 switches the capture fields on.
  EXPECT_FALSE(Get<QListWidget>("lstThemes")->isEnabled());
  EXPECT_TRUE(Get<QComboBox>("cboCaptureImageBuffer")->isEnabled());
  dialog->cmdDefaults_Click();
  dialog->cmdOK_Click();
  const std::pair<const char*, const char*> expected[] = {
      {"Adv_TimeDelay", "10"},    {"FocalLength", "1"},        {"Adv_FontName", "Arial"},
      {"Adv_FontSize", "12"},     {"Adv_FontTOff", "2"},       {"Adv_FontHueV", "180"},
      {"Adv_FontHInc", "10"},     {"LockMessage", ""},         {"Adv_CMinutes", "0"},
      {"Adv_TimeText", ""},       {"Adv_ZeroText", ""},        {"Adv_EffectFPC", "6000"},
      {"Adv_PerfMult", "1"},      {"Adv_ThemeFlags", "16744427"}, {"Adv_CycleStyle", "1"},
      {"Adv_MouseMove", "0"},     {"Adv_ScreenCapt", "1"},     {"Adv_DispTempName", "0"},
      {"Adv_MultiMonitor", "0"},  {"Adv_ImageBufferMax", "10"}, {"Adv_HueWheel0", "100"},
      {"Adv_HueWheel1", "150"},   {"Adv_HueWheel2", "180"},    {"Adv_HueWheel3", "255"},
      {"Adv_HueWheel4", "315"},   {"Adv_HWB_Start", "0"},      {"Adv_HWB_Level", "0"},
      {"Adv_HWB_BSpan", "0"},     {"Adv_HWB_Speed", "0"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
  // Found with Nerx_ALL and absent without it, so the pair fails if the key is written to the
  // usual place.
  EXPECT_EQ(store.Get("Advanced", "Adv_CycleProduct", "Nerx_ALL"), "0");
  EXPECT_FALSE(store.Get("Advanced", "Adv_CycleProduct").has_value());
  // The template choice was not touched, so it is not rewritten.
  EXPECT_FALSE(store.Get("Advanced", "Adv_TempDrive").has_value());
  EXPECT_FALSE(store.Get("Advanced", "Adv_TempFileCount").has_value());
  // Defaults ticks the themes box and OK carries that back to the properties window, which began
  // unticked.
  EXPECT_TRUE(props.chkCycleThemes->isChecked());
}

// No FocusOut is sent before cmdOK_Click, so OK has to apply the limits itself and cannot count on
// the box having been left. For example, 0.005 is raised to 0.01 and 12 is cut to 9.9. Text that
// is no number ends at the low limit: "abc" gives 0 for Adv_TimeDelay and an empty box gives 100
// for Adv_EffectFPC.
TEST_F(AdvancedTest, OkClampsWhatWasTyped) {
  const struct {
    const char* box;
    const char* typed;
    const char* key;
    const char* stored;
  } cases[] = {
      {"txtAdv_4", "50", "Adv_EffectFPC", "100"}, {"txtAdv_4", "", "Adv_EffectFPC", "100"},
      {"txtAdv_1", "0.005", "FocalLength", "0.01"}, {"txtAdv_5", "12", "Adv_PerfMult", "9.9"},
      {"txtMessage_0", "99", "Adv_FontSize", "80"}, {"txtMessage_0", "5", "Adv_FontSize", "8"},
      {"txtAdv_0", "abc", "Adv_TimeDelay", "0"},   {"txtMessage_5", "75", "Adv_CMinutes", "60"},
  };
  for (const auto& c : cases) {
    // The store is kept between cases, so each window starts from what the case before it saved.
    Open();
    Box(c.box)->setText(QString::fromLatin1(c.typed));
    Box(c.box)->setFocus();
    dialog->cmdOK_Click();
    EXPECT_EQ(Stored(c.key), c.stored) << c.box << " " << c.typed;
  }
}

// An arrow moves txtAdv_0 by 10 within 0 to 999: an empty box counts as 0 and goes to 10, 995 + 10
// is cut to 999, and 5 - 10 stops at 0. A box already at its limit keeps its value, such as 80 in
// txtMessage_0.
TEST_F(AdvancedTest, ArrowsStepAndLeavingClamps) {
  Open();
  const struct {
    const char* box;
    const char* before;
    Qt::Key key;
    const char* after;
  } cases[] = {
      {"txtAdv_0", "", Qt::Key_Up, "10"},      {"txtAdv_0", "995", Qt::Key_Up, "999"},
      {"txtAdv_0", "5", Qt::Key_Down, "0"},    {"txtAdv_4", "60", Qt::Key_Down, "0"},
      {"txtAdv_4", "29950", Qt::Key_Up, "30000"}, {"txtMessage_0", "8", Qt::Key_Down, "8"},
      {"txtMessage_0", "80", Qt::Key_Up, "80"},  {"txtMessage_2", "358", Qt::Key_Up, "359"},
      {"txtAdv_1", "1.5", Qt::Key_Up, "1.5"},    // no arrows on fractions
  };
  for (const auto& c : cases) {
    Box(c.box)->setText(QString::fromLatin1(c.before));
    Key(Box(c.box), c.key);
    EXPECT_EQ(Box(c.box)->text(), QString::fromLatin1(c.after)) << c.box << " " << c.before;
  }
  // Arrows can take this box down to 0, as the case with 60 shows, but leaving it raises the value
  // to 100. Stepping and leaving thus have different lower limits.
  Box("txtAdv_4")->setText("0");
  Leave(Box("txtAdv_4"));
  EXPECT_EQ(Box("txtAdv_4")->text(), QStringLiteral("100"));
}

// Divisions 0 to 4 may not decrease from one to the next. The edited box wins and its neighbours
// give way: 300 in division 2 lifts division 3 from 255 to 300 and leaves 315 alone, while 50
// pulls divisions 0 and 1 down to 50. The limit of 360 applies too, so 400 in division 0 sets all
// five to 360.
TEST_F(AdvancedTest, HueWheelDivisionsStayInOrder) {
  Open();
  const struct {
    int index;
    const char* typed;
    std::array<const char*, 5> after;
  } cases[] = {
      {0, "400", {"360", "360", "360", "360", "360"}},
      {4, "0", {"0", "0", "0", "0", "0"}},
      {2, "300", {"100", "150", "300", "300", "315"}},
      {2, "50", {"50", "50", "50", "255", "315"}},
  };
  for (const auto& c : cases) {
    const char* defaults[] = {"100", "150", "180", "255", "315"};
    // Every case starts from the same ordered values, because the case before it has moved the
    // neighbours.
    for (int i = 0; i < 5; ++i) Box(("txtHueWheel_" + std::to_string(i)).c_str())->setText(defaults[i]);
    QLineEdit* box = Box(("txtHueWheel_" + std::to_string(c.index)).c_str());
    box->setText(QString::fromLatin1(c.typed));
    Leave(box);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Box(("txtHueWheel_" + std::to_string(i)).c_str())->text(), QString::fromLatin1(c.after[i]))
          << c.index << "=" << c.typed << " division " << i;
  }
  // Boxes 5 and 6 have limits of their own: 360 is kept in box 5, but 250 in box 6 is cut to 100.
  Box("txtHueWheel_5")->setText("360");
  Leave(Box("txtHueWheel_5"));
  EXPECT_EQ(Box("txtHueWheel_5")->text(), QStringLiteral("360"));
  Box("txtHueWheel_6")->setText("250");
  Leave(Box("txtHueWheel_6"));
  EXPECT_EQ(Box("txtHueWheel_6")->text(), QStringLiteral("100"));
}

// Bit n stands for row n, with 24 rows in all. 16777217 is 2^24 + 1, so only bit 0 counts and 1 is
// saved back; -1 has every bit set and is saved as 16777215. OK on an untouched window therefore
// rewrites a stored value that goes beyond 24 bits.
TEST_F(AdvancedTest, TheThemeMaskSelectsItsLow24BitsTestedUnsigned) {
  const struct {
    const char* stored;
    int selectedCount;
    const char* saved;
  } cases[] = {
      {"16744427", 21, "16744427"}, {"16777217", 1, "1"}, {"-1", 24, "16777215"},
      {"0", 0, "0"},                {"16777215", 24, "16777215"},
  };
  for (const auto& c : cases) {
    store.Set("Advanced", "Adv_ThemeFlags", c.stored);
    Open();
    EXPECT_EQ(Get<QListWidget>("lstThemes")->selectedItems().size(), c.selectedCount) << c.stored;
    dialog->cmdOK_Click();
    EXPECT_EQ(Stored("Adv_ThemeFlags"), c.saved) << c.stored;
  }
  // Row 23 is the highest bit in use, tested here on a negative value without the window.
  EXPECT_TRUE(ThemeRowSelected(-1, 23));
  EXPECT_EQ(ThemeFlagsFromRows(std::vector<bool>(24, true)), 16777215);
}

TEST_F(AdvancedTest, AFontNotListedIsKeptAndAStoredIndexOutOfRangeGivesTheMissingDefault) {
  // The case exists only where Arial is not installed. With it installed the font would be an
  // ordinary list entry, so the test stops here.
  ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Arial")));
  // 7 and -3 lie outside their lists, and 0 is not taken as a buffer size. They fall back to the
  // values for absent keys, 1, 0 and 100, and not to those of Defaults, where the buffer is 10.
  store.Set("Advanced", "Adv_CycleStyle", "7");
  store.Set("Advanced", "Adv_MultiMonitor", "-3");
  store.Set("Advanced", "Adv_ImageBufferMax", "0");
  Open();
  EXPECT_EQ(Get<QComboBox>("cboFont")->currentIndex(), 0);
  EXPECT_EQ(Get<QComboBox>("cboFont")->currentText(), QStringLiteral("Arial"));
  dialog->cmdOK_Click();
  EXPECT_EQ(Stored("Adv_FontName"), "Arial");
  EXPECT_EQ(Stored("Adv_CycleStyle"), "1");
  EXPECT_EQ(Stored("Adv_MultiMonitor"), "0");
  EXPECT_EQ(Stored("Adv_ImageBufferMax"), "100");
}

TEST_F(AdvancedTest, TheMessagePreviewTakesFontAndHue) {
  store.Set("Advanced", "Adv_FontHueV", "0");
  store.Set("Advanced", "Adv_FontName", "DejaVu Sans");
  store.Set("Advanced", "Adv_FontSize", "20");
  Open();
  auto* text = Get<QPlainTextEdit>("txtMessage_4");
  auto* zero = Get<QPlainTextEdit>("txtMessage_7");
  // Hue 0 is red, and the 55 in green and blue shows a saturation below full: (255 - 55) / 255 is
  // about 0.78.
  EXPECT_EQ(text->palette().color(QPalette::Text), QColor(255, 55, 55));
  EXPECT_EQ(zero->palette().color(QPalette::Text), QColor(255, 55, 55));
  EXPECT_EQ(text->font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(text->font().pointSize(), 20);
  // Kept for the comparison after the font change. That it is not 20 shows that the stored size
  // does not reach the zero text.
  const int zeroSize = zero->font().pointSize();
  EXPECT_NE(zeroSize, 20);
  auto* font = Get<QComboBox>("cboFont");
  // findText gives -1 for a font that is not listed, which would clear the choice, so Liberation
  // Serif has to be installed.
  font->setCurrentIndex(font->findText(QStringLiteral("Liberation Serif")));
  EXPECT_EQ(text->font().family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(zero->font().family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(zero->font().pointSize(), zeroSize);  // the zero text keeps its size
}

TEST_F(AdvancedTest, TheMessageTextsTakeAHundredTypedCharacters) {
  Open();
  auto* text = Get<QPlainTextEdit>("txtMessage_4");
  text->setPlainText(QString(120, QLatin1Char('a')));  // set by code: never cut
  EXPECT_EQ(text->toPlainText().size(), 120);
  text->setPlainText(QString(99, QLatin1Char('a')));
  // setPlainText leaves the cursor at the start, so it is moved for the typed letters to land at
  // the end.
  text->moveCursor(QTextCursor::End);
  for (int i = 0; i < 3; ++i) {
    // The editor inserts the event's text, not its key code. With 99 characters present the first
    // b makes 100, and the next two are refused.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QCoreApplication::sendEvent(text, &press);
  }
  EXPECT_EQ(text->toPlainText(), QString(99, QLatin1Char('a')) + QLatin1Char('b'));
  text->setPlainText(QStringLiteral("  Class will resume in X.  "));
  // OK drops the spaces at both ends before it stores the text.
  dialog->cmdOK_Click();
  EXPECT_EQ(Stored("LockMessage"), "Class will resume in X.");
}

TEST_F(AdvancedTest, TemplateChoiceIsWrittenOnlyWhenTheUserChangedIt) {
  const std::string root = nerxtest::FreshFolder("adv-templates");
  for (const char* f : {"a.VLT", "b.vlt", "c.VLT", "d.txt"}) std::ofstream(root + "/" + f) << "x";
  // A stored folder that is gone: the lists fall back, the stored choice stays.
  store.Set("Advanced", "Adv_TempDirectory", root + "/gone");
  store.Set("Advanced", "Adv_TempFileCount", "1");
  store.Set("Advanced", "Adv_TempFile0000", "kept.VLT");
  Open();
  // The lists now show some other folder, but no user chose it. If OK stored whatever the lists
  // show, it would overwrite the remembered folder and kept.VLT.
  dialog->cmdOK_Click();
  EXPECT_EQ(Stored("Adv_TempDirectory"), root + "/gone");
  EXPECT_EQ(Stored("Adv_TempFile0000"), "kept.VLT");
  EXPECT_EQ(Stored("Adv_TempFileCount"), "1");

  // The user picks a folder and two files (in the hidden view too).
  Open();
  dialog->cmdToggleThemeView_Click();
  EXPECT_EQ(Get<QPushButton>("cmdToggleThemeView")->text(), QStringLiteral("Select Templates for Cycling:"));
  Get<platform::DirList>("dirTemplates")->SetPath(QString::fromStdString(root));
  auto* files = Get<platform::FileList>("filTemplates");
  // The pattern ignores case, so b.vlt is listed beside the .VLT files, and d.txt is left out.
  EXPECT_EQ(files->FileNames(), (QStringList{"a.VLT", "b.vlt", "c.VLT"}));
  // Selected from the bottom up but stored from the top down: the numbered keys follow the row
  // order, so a.VLT gets 0000 and c.VLT gets 0001.
  files->item(2)->setSelected(true);
  files->item(0)->setSelected(true);
  // This switches back to the themes, and the template selection still has to be saved from there.
  dialog->cmdToggleThemeView_Click();
  dialog->cmdOK_Click();
  EXPECT_EQ(Stored("Adv_TempDirectory"), root);
  EXPECT_EQ(Stored("Adv_TempFileCount"), "2");
  EXPECT_EQ(Stored("Adv_TempFile0000"), "a.VLT");
  EXPECT_EQ(Stored("Adv_TempFile0001"), "c.VLT");

  // Reopened, the same files are selected; stored twice, a name selects once.
  store.Set("Advanced", "Adv_TempFileCount", "3");
  store.Set("Advanced", "Adv_TempFile0002", "a.VLT");
  Open();
  EXPECT_EQ(Get<platform::DirList>("dirTemplates")->Path(), QString::fromStdString(root));
  EXPECT_EQ(Get<QListWidget>("filTemplates")->selectedItems().size(), 2);
}

TEST_F(AdvancedTest, TheThemesBoxSitsOnTheFrameEdgeAndDisablesTheWholeFrame) {
  props.chkCycleThemes->setChecked(true);
  Open();
  auto* themes = Get<QCheckBox>("chkThemes");
  auto* frame = Get<QWidget>("fraExtraCycleThemes");
  // In Qt a disabled parent disables its children. As a child of the dialog and not of the frame,
  // the box stays usable after it has switched the frame off; inside the frame it could not be
  // ticked again.
  EXPECT_EQ(themes->parentWidget(), dialog.get());
  EXPECT_EQ(themes->y(), frame->y());
  themes->click();
  EXPECT_FALSE(themes->isChecked());
  for (const char* name : {"cboMultimonitor", "chkCycleProducts", "txtAdv_4", "txtAdv_5", "lstThemes"})
    EXPECT_FALSE(Get<QWidget>(name)->isEnabled()) << name;
  EXPECT_TRUE(themes->isEnabled());
  auto* capture = Get<QCheckBox>("chkScreenCapture");
  EXPECT_EQ(capture->parentWidget(), dialog.get());
  capture->click();
  // This control was off at load, because nothing was stored for the capture setting.
  EXPECT_TRUE(Get<QComboBox>("cboCaptureImageBuffer")->isEnabled());
  dialog->cmdOK_Click();
  EXPECT_FALSE(props.chkCycleThemes->isChecked());
  EXPECT_EQ(Stored("Adv_ScreenCapt"), "1");
  EXPECT_EQ(Stored("Adv_EffectFPC"), "6000");  // disabled fields are still saved
}

// Follows a window's modal blocking.
class BlockWatch : public QObject {
 public:
  // Starts false, so a window that gets neither event counts as unblocked.
  bool blocked = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    // False passes the event on to the window, so watching does not change how it behaves.
    return false;
  }
};

TEST_F(AdvancedTest, HelpOpensAboveTheModalWindowUnblocked) {
  // NERX_BIN_DIR has to be set for the test run. The path is a global, so it is cleared again once
  // the dialog has closed.
  G_sHelpFile = std::string(std::getenv("NERX_BIN_DIR")) + "/Nerx_Gen.hlp";
  props.window.show();
  Open();
  BlockWatch watch;
  // These starting values all fail the checks at the end, so the test cannot pass if no viewer
  // appears.
  bool shown = false, blocked = true, child = false;
  // exec() returns only when the dialog closes, so the steps are queued beforehand and run inside
  // its event loop.
  QTimer::singleShot(0, dialog.get(), [&] {
    Get<QPushButton>("cmdHelp")->click();
    QTextBrowser* viewer = platform::HelpViewer();
    if (viewer) {
      viewer->installEventFilter(&watch);
      // Lets waiting window events arrive before the state is read.
      QCoreApplication::processEvents();
      shown = viewer->isVisible() && viewer->source().toLocalFile().endsWith(QLatin1String("/help/8000.html"));
      // A modal window blocks other windows but not its own children, so the viewer can take input
      // only with the dialog as its parent.
      child = viewer->parentWidget() == dialog.get();
      blocked = watch.blocked;
    }
    // Ends exec(), which would otherwise wait for a user.
    dialog->reject();
  });
  dialog->exec();
  G_sHelpFile.clear();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(child);
  EXPECT_FALSE(blocked);
}

}  // namespace

namespace {

// F1 in the two template and advanced windows: a control without a number
// of its own gives the window's page.
TEST(HelpKey, F1GivesEachWindowsPage) {
  nerxtest::QtApp();
  MemoryStore store;
  ScopedStore scoped(&store);
  struct Asked {
    QWidget* owner;
    uint32_t command, data;
  };
  std::vector<Asked> asked;
  // Collects the requests in place of showing help. The lambda refers to the local list, so the
  // handler is removed at the end of the test, before the list goes.
  SetHelpRequestHandler([&](QWidget* owner, uint32_t command, uint32_t data) { asked.push_back({owner, command, data}); });
  frmAdvanced adv;
  adv.Form_Load();
  frmFileIO io;
  io.FormLet(true, false, "Select Template to Open", "All Files (*.*)|*.*|", "VLT");
  io.Form_Load();
  const struct {
    QWidget* window;
    const char* control;
    uint32_t page;
  } cases[] = {
      {&adv, "txtAdv_0", 8000}, {&adv, "cboFont", 8000}, {&adv, "txtHueWheel_7", 8000}, {&adv, "cmdOK", 8000},
      {&io, "txtFile", 500},    {&io, "filTemp", 500},   {&io, "cmdHelp", 500},
  };
  for (const auto& c : cases) {
    // Emptied for each control, so that the count of 1 and asked[0] belong to this control alone.
    asked.clear();
    ShowHelpFor(c.window, c.window->findChild<QWidget*>(QString::fromLatin1(c.control)));
    ASSERT_EQ(asked.size(), 1u) << c.control;
    // The owner is the window, although the request starts from a control inside it.
    EXPECT_EQ(asked[0].owner, c.window);
    EXPECT_EQ(asked[0].command, platform::kHelpContext) << c.control;
    EXPECT_EQ(asked[0].data, c.page) << c.control;
  }
  SetHelpRequestHandler({});
}

}  // namespace
