// The widget side of the field helpers: the toolkit's controls made to behave
// as the settings windows expect (offscreen, keys and clicks through QTest).
#include "config/fields_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "config/field_rules.h"
#include "platform/help_qt.h"
#include "saver/platform/process_helpers.h"

namespace {

using namespace nerx;

// These tests run the field helpers against real Qt widgets and read the results back from those
// widgets. Where focus, shortcuts or mouse hits matter, a test hands its controls to ShowWindow,
// which lays them out in an active window owned by the fixture; the simpler checks act on widgets
// that are never shown. Input goes in as synthetic keys, clicks and events, so the toolkit's own
// handling runs together with the helpers. Clipboard, beep count and help handler are
// process-wide, so tests set them, compare differences or reset them.
class FieldsQt : public ::testing::Test {
 protected:
  // Qt needs an application object before the first widget is constructed, so this has to run
  // ahead of every test body.
  void SetUp() override { nerxtest::QtApp(); }

  // A shown, active window holding the given widgets, so that focus and
  // shortcuts work as they do for the user.
  QWidget* ShowWindow(std::initializer_list<QWidget*> widgets) {
    // A second call destroys the previous window along with the widgets in it.
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    // Adding a widget to the layout makes it a child of the window, which then deletes it. Pass
    // heap widgets here, not ones on the stack.
    for (QWidget* w : widgets) layout->addWidget(w);
    window_->show();
    window_->activateWindow();
    // This cannot be an ASSERT, because the fatal macros return without a value and this method
    // returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return window_.get();
  }

  // Lives until the fixture is destroyed, so the raw widget pointers a test holds stay valid for
  // its whole body.
  std::unique_ptr<QWidget> window_;
};

// The box comes back without a parent. It leaks unless the caller passes it to ShowWindow or
// deletes it.
QLineEdit* NamedBox(const char* name, const QString& text = {}) {
  auto* box = new QLineEdit(text);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// One box is reused for all cases, since setText replaces whatever the previous clamp left. For
// example "10" as kind 1 with bounds 0 and 9.9 is rewritten to "9.9", while kind 3 leaves "12abc"
// as it is.
TEST_F(FieldsQt, ClampTextBoxRewritesTheFieldOnLeaving) {
  QLineEdit box;
  const struct {
    const char* text;
    int32_t kind;
    float lowest, highest;
    const char* expected;
  } cases[] = {{"", 0, 1, 99, "1"},           {"12abc", 0, 0, 99, "12"},   {"1e3", 0, 0, 30000, "1000"},
               {"2.5", 0, 0, 99, "2"},        {"3.5", 2, 0, 99, "4"},      {"10", 1, 0, 9.9f, "9.9"},
               {"0,5", 1, 0, 9.9f, "0"},      {"1e10", 0, 0, 30000, "30000"}, {"12abc", 3, 0, 99, "12abc"}};
  for (const auto& c : cases) {
    box.setText(QString::fromLatin1(c.text));
    ClampTextBox(&box, c.kind, c.lowest, c.highest);
    EXPECT_EQ(box.text().toStdString(), c.expected) << c.text << " kind " << c.kind;
  }
}

TEST_F(FieldsQt, SpinnerRangeStepAndDirection) {
  auto* box = NamedBox("txtVelt_0", "500");
  auto* spinner = new QScrollBar;
  // The window's change handler moves the spinner with the text.
  QObject::connect(box, &QLineEdit::textChanged, spinner,
                   [box, spinner] { SetSpinnerValue(spinner, TextToWhole(box->text().toStdString())); });
  // The arguments after the range are the typing limit and the step. A step of 0 asks for the
  // automatic one, which is 5 for a highest value of 359. The text "500" is above the range, so it
  // is clamped to "359" and the spinner ends there too.
  SetupSpinBox(box, spinner, 1, 359, 3, 0);
  EXPECT_EQ(box->text(), "359");
  EXPECT_EQ(spinner->minimum(), 1);
  EXPECT_EQ(spinner->maximum(), 359);
  EXPECT_EQ(spinner->singleStep(), 5);
  EXPECT_EQ(spinner->value(), 359);
  EXPECT_EQ(TypingLimit(box), 3);

  // An explicit step of 7 replaces the automatic one, and 359 already lies inside the new range,
  // so the text is not rewritten.
  SetupSpinBox(box, spinner, 0, 30000, 5, 7);
  EXPECT_EQ(spinner->singleStep(), 7);
  EXPECT_EQ(box->text(), "359");

  // Out of range is refused, the value kept; inside is taken without the
  // spinner's own change signal.
  QSignalSpy changed(spinner, &QScrollBar::valueChanged);
  // QScrollBar::setValue would clamp 30001 to 30000. The helper refuses it instead, so a number
  // half typed or too large does not drag the spinner to an end.
  EXPECT_FALSE(SetSpinnerValue(spinner, 30001));
  EXPECT_FALSE(SetSpinnerValue(spinner, -1));
  EXPECT_EQ(spinner->value(), 359);
  EXPECT_TRUE(SetSpinnerValue(spinner, 100));
  EXPECT_EQ(spinner->value(), 100);
  EXPECT_EQ(changed.count(), 0);

  // The upper arrow, the Up key and the wheel turned up raise the value.
  spinner->setFixedSize(17, 120);
  ShowWindow({box, spinner});
  // The fixed size puts a point 4 pixels from the top inside the upper arrow. One step of 7 takes
  // 100 to 107, and the click near the bottom edge takes it back.
  QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(8, 4));
  EXPECT_EQ(spinner->value(), 107);
  QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(8, spinner->height() - 4));
  EXPECT_EQ(spinner->value(), 100);
  // A plain vertical scroll bar has its minimum at the top, and Up lowers its value. These keys
  // prove that the setup reversed the controls.
  spinner->setFocus();
  QTest::keyClick(spinner, Qt::Key_Up);
  EXPECT_EQ(spinner->value(), 107);
  QTest::keyClick(spinner, Qt::Key_Down);
  EXPECT_EQ(spinner->value(), 100);
  const QPoint middle(8, 60);
  // An angle delta of 120 is one wheel notch. How many steps a notch makes depends on the
  // desktop's scroll setting, so the check below asks just for a rise above 100.
  QWheelEvent up(middle, spinner->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(spinner, &up);
  EXPECT_GT(spinner->value(), 100);
  // The highest value sits at the top.
  EXPECT_TRUE(spinner->invertedAppearance());
}

TEST_F(FieldsQt, KeyFiltersDropRefusedKeysWithABeepAndLeavePasteAlone) {
  auto* digits = NamedBox("txtDigits");
  auto* decimal = NamedBox("txtDecimal");
  FilterDigitKeys(digits);
  FilterDecimalKeys(decimal);
  ShowWindow({digits, decimal});

  digits->setFocus();
  // The beep counter runs on across tests, so differences from this reading are compared. Of
  // "-12a3" the minus sign and the letter are refused, which gives two beeps.
  int beeps = BeepCount();
  QTest::keyClicks(digits, "-12a3");
  EXPECT_EQ(digits->text(), "123");
  EXPECT_EQ(BeepCount() - beeps, 2);
  QTest::keyClick(digits, Qt::Key_Backspace);
  EXPECT_EQ(digits->text(), "12");
  // Pasting is not typing: the field takes it and the clamp on leaving
  // deals with it.
  QGuiApplication::clipboard()->setText("1e10");
  QTest::keyClick(digits, Qt::Key_V, Qt::ControlModifier);
  // The pasted "1e10" lands behind the remaining "12", letter included, because the filter looks
  // at typed keys and not at the resulting text.
  EXPECT_EQ(digits->text(), "121e10");

  decimal->setFocus();
  decimal->setText("1.5");
  decimal->end(false);
  beeps = BeepCount();
  QTest::keyClick(decimal, Qt::Key_Period, {}, 0);
  EXPECT_EQ(decimal->text(), "1.5");
  EXPECT_EQ(BeepCount() - beeps, 1);
  QTest::keyClick(decimal, Qt::Key_Backspace);
  EXPECT_EQ(decimal->text(), "1.");
  QTest::keyClicks(decimal, "25");
  EXPECT_EQ(decimal->text(), "1.25");
  // Typing the point over ".2" turns "1.25" into "1.5" with the cursor behind the point, and the 7
  // then gives "1.75". No further beep is counted, so the replaced point was accepted.
  decimal->setSelection(1, 2);  // ".2" selected: its point is replaced
  QTest::keyClicks(decimal, ".7");
  EXPECT_EQ(decimal->text(), "1.75");
  EXPECT_EQ(BeepCount() - beeps, 1);

  // The procedure form for a window's own key handler.
  int32_t key = '-';
  // The key is passed by reference and set to 0 when refused; an accepted key keeps its value.
  FilterDigitKey(key);
  EXPECT_EQ(key, 0);
  key = '7';
  FilterDigitKey(key);
  EXPECT_EQ(key, '7');
  decimal->setText("2.5");
  key = '.';
  FilterDecimalKey(decimal, key);
  EXPECT_EQ(key, 0);
  // With the whole text selected, the existing point is about to go, so a new one passes.
  decimal->selectAll();
  key = '.';
  FilterDecimalKey(decimal, key);
  EXPECT_EQ(key, '.');
}

TEST_F(FieldsQt, TypingLimitStopsTypingAndPastingButNotCode) {
  auto* box = NamedBox("txtLimited");
  SetTypingLimit(box, 5);
  ShowWindow({box});
  box->setFocus();
  QTest::keyClicks(box, "1234567");
  EXPECT_EQ(box->text(), "12345");
  box->selectAll();
  QGuiApplication::clipboard()->setText("9876543");
  // The selection counts as free room: all five characters are replaced, and the paste is cut from
  // seven characters to five.
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "98765");  // as much as fits
  // The box is now full with nothing selected, so the other paste shortcut finds no room and
  // changes nothing.
  QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(box->text(), "98765");
  // The context menu's paste too.
  box->setText("12");
  box->end(false);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
  // The menu becomes a child of the box, which is how the loop below finds it.
  QApplication::sendEvent(box, &menuEvent);
  QAction* paste = nullptr;
  for (QMenu* menu : box->findChildren<QMenu*>()) {
    for (QAction* a : menu->actions()) {
      // The translated label is compared by its start, since the action text may continue with the
      // shortcut.
      if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    }
  }
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  // "12" leaves three of the five places free, so "987" is taken from the clipboard.
  EXPECT_EQ(box->text(), "12987");
  // An open popup takes keyboard input, so the menus are closed before typing goes on.
  for (QMenu* menu : box->findChildren<QMenu*>()) menu->close();

  // Text set by code stays whole; the user can shorten it but not lengthen it.
  EXPECT_TRUE(SetFieldText(box, "1000.25"));
  // The result tells whether the text changed, so setting the same text again gives false.
  EXPECT_FALSE(SetFieldText(box, "1000.25"));
  box->setText("1000.25");
  EXPECT_EQ(box->text(), "1000.25");
  box->end(false);
  QTest::keyClick(box, Qt::Key_1);
  EXPECT_EQ(box->text(), "1000.25");
  // Six characters are still over the limit of 5, yet the deletion is accepted. A limit that
  // checked just the resulting length would trap the user in a field filled by code.
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "1000.2");

  // SetupSpinBox's rewrite is never cut by the limit either.
  auto* spinner = new QScrollBar;
  box->setText("123456789");
  // The new limit is 2 digits while the text has 9. The value is inside the range, so it must come
  // through whole.
  SetupSpinBox(box, spinner, 0, 2000000000, 2, 0);
  EXPECT_EQ(box->text(), "123456789");
  // A limit of 0 means no limit, so the tenth digit can be typed.
  SetTypingLimit(box, 0);
  EXPECT_EQ(TypingLimit(box), 0);
  QTest::keyClick(box, Qt::Key_0);
  EXPECT_EQ(box->text(), "1234567890");
  // This spinner has no parent and was never put in the window, so nothing else would delete it.
  delete spinner;
}

TEST_F(FieldsQt, SelectAllOnFocusOutlivesTheClickThatGaveTheFocus) {
  auto* first = NamedBox("txtFirst", "first");
  auto* box = NamedBox("txtSecond", "12345");
  auto* locked = NamedBox("txtLocked", "locked");
  locked->setReadOnly(true);
  SelectAllOnFocus(box);
  SelectAllOnFocus(locked);
  ShowWindow({first, box, locked});
  first->setFocus();
  // The press gives the focus and also places the cursor, which would drop a selection made right
  // in the focus event. The helper therefore selects later, from the event loop.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, box->height() / 2));
  ASSERT_TRUE(box->hasFocus());
  EXPECT_FALSE(box->hasSelectedText());  // not yet: deferred
  QApplication::processEvents();
  EXPECT_EQ(box->selectedText(), "12345");

  // A read-only box takes the focus but must stay without a selection.
  QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(3, locked->height() / 2));
  QApplication::processEvents();
  EXPECT_TRUE(locked->hasFocus());
  EXPECT_FALSE(locked->hasSelectedText());
}

TEST_F(FieldsQt, ComboFillLeavesNothingSelectedAndCodeIndexesAreGuarded) {
  QComboBox list;
  QSignalSpy changed(&list, &QComboBox::currentIndexChanged);
  list.addItems({"Alpha", "Beta", "beta"});
  ASSERT_EQ(list.currentIndex(), 0);  // what the toolkit does by itself
  // Filling the list made its first item current and emitted a signal; clearing the spy leaves the
  // next count to ClearListSelection alone.
  changed.clear();
  ClearListSelection(&list);
  EXPECT_EQ(list.currentIndex(), -1);
  EXPECT_EQ(changed.count(), 0);

  // With three items the accepted indexes run from -1, meaning no selection, to 2. A refused index
  // leaves the current one in place.
  EXPECT_TRUE(SetListIndex(&list, 2));
  EXPECT_FALSE(SetListIndex(&list, 3));
  EXPECT_FALSE(SetListIndex(&list, -2));
  EXPECT_EQ(list.currentIndex(), 2);
  EXPECT_TRUE(SetListIndex(&list, -1));
  EXPECT_EQ(list.currentIndex(), -1);

  // The match is case sensitive, so "beta" skips "Beta" at 1. A miss returns 0, which a caller
  // cannot tell from a hit on the first item, and an empty list gives 0 as well.
  EXPECT_EQ(FindListItem(&list, "beta"), 2);
  EXPECT_EQ(FindListItem(&list, "Beta"), 1);
  EXPECT_EQ(FindListItem(&list, "BETA"), 0);
  EXPECT_EQ(FindListItem(&list, "Gamma"), 0);
  QComboBox empty;
  EXPECT_EQ(FindListItem(&empty, "Alpha"), 0);
  QListWidget plain;
  EXPECT_EQ(FindListItem(&plain, "Alpha"), 0);
  plain.addItems({"Alpha", "Beta", "beta"});
  EXPECT_EQ(FindListItem(&plain, "beta"), 2);
  EXPECT_EQ(FindListItem(&plain, "BETA"), 0);

  changed.clear();
  FillFontList(&list);
  // The count equals the number of families, so the three earlier items were removed and not added
  // to.
  EXPECT_EQ(list.count(), QFontDatabase::families().size());
  EXPECT_GT(list.count(), 0);
  EXPECT_EQ(list.itemText(0), QFontDatabase::families().value(0));
  EXPECT_EQ(list.currentIndex(), -1);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(FieldsQt, CheckBoxesTakeZeroOneTwoAndKeepAnythingElse) {
  auto* box = new QCheckBox("Stereo");
  box->setObjectName("chkStereo");
  // The values are unchecked, checked and partly checked. The run ends on 1 so that the refused 3
  // and -1 below can be seen to leave it alone.
  for (int32_t v : {1, 0, 2, 1}) {
    SetCheckValue(box, v);
    EXPECT_EQ(CheckValue(box), v);
  }
  SetCheckValue(box, 3);
  EXPECT_EQ(CheckValue(box), 1);
  SetCheckValue(box, -1);
  EXPECT_EQ(CheckValue(box), 1);

  // Partly checked is a state code sets: clicks go on to checked and then
  // toggle between checked and unchecked.
  ShowWindow({box});
  SetCheckValue(box, 2);
  std::vector<int32_t> seen;
  for (int i = 0; i < 3; ++i) {
    box->click();
    seen.push_back(CheckValue(box));
  }
  // A box left in Qt's three-state mode would go from 2 to 1, 0 and then 2 again. The last 1 shows
  // that clicks no longer reach the partly checked state.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1}));
}

// A small window as the settings windows are made: a central widget, frames
// with nested controls, capture buttons, a line, a menu bar with titles and
// item arrays.
struct TestForm {
  // Owns the widgets and actions below through Qt parenting; the other members are plain pointers
  // that end with it.
  QMainWindow window;
  QGroupBox* fraOuter;
  QGroupBox* fraInner;
  QLineEdit* txtOuter;
  QLineEdit* txtInner;
  QWidget* plainHolder;
  QLineEdit* txtHeld;
  QPushButton* cmdCaptureImage_0;
  QPushButton* cmdCaptureImage_1;
  QPushButton* cmdPreview;
  QPushButton* cmdAccept;
  QFrame* linSep;
  QMenu* mnuFile;
  QMenu* mnuHelp;
  QAction* mnuFileArray_0;
  QAction* mnuFileExit;
  QAction* mnuHelpArray_3;

  TestForm() {
    auto* central = new QWidget(&window);
    central->setObjectName("centralwidget");
    window.setCentralWidget(central);
    // Returns the widget with its own type, so creating, naming and storing fit in one statement.
    // The tests depend on these object names, for instance when a control to keep is given by
    // name.
    auto named = [](auto* w, const char* name) {
      w->setObjectName(QString::fromLatin1(name));
      return w;
    };
    fraOuter = named(new QGroupBox("Outer", central), "fraOuter");
    txtOuter = named(new QLineEdit(fraOuter), "txtOuter");
    fraInner = named(new QGroupBox("Inner", fraOuter), "fraInner");
    txtInner = named(new QLineEdit(fraInner), "txtInner");
    cmdCaptureImage_0 = named(new QPushButton("Capture", fraInner), "cmdCaptureImage_0");
    // A control inside an unnamed holder widget still belongs to the frame.
    plainHolder = new QWidget(fraInner);
    txtHeld = named(new QLineEdit(plainHolder), "txtHeld");
    // One capture button sits two frames deep and this one directly on the central widget, so both
    // placements are covered.
    cmdCaptureImage_1 = named(new QPushButton("Capture", central), "cmdCaptureImage_1");
    cmdPreview = named(new QPushButton("Preview", central), "cmdPreview");
    cmdAccept = named(new QPushButton("Accept", central), "cmdAccept");
    linSep = named(new QFrame(central), "linSep");
    linSep->setFrameShape(QFrame::HLine);
    QMenuBar* bar = named(new QMenuBar(&window), "menubar");
    window.setMenuBar(bar);
    mnuFile = named(new QMenu("&File", bar), "mnuFile");
    mnuHelp = named(new QMenu("&Help", bar), "mnuHelp");
    bar->addMenu(mnuFile);
    bar->addMenu(mnuHelp);
    // The actions belong to the window, and the menus merely list them.
    mnuFileArray_0 = named(new QAction("Load", &window), "mnuFileArray_0");
    mnuFileExit = named(new QAction("Exit", &window), "mnuFileExit");
    mnuHelpArray_3 = named(new QAction("About", &window), "mnuHelpArray_3");
    mnuFile->addAction(mnuFileArray_0);
    mnuFile->addAction(mnuFileExit);
    mnuHelp->addAction(mnuHelpArray_3);
  }
};

TEST_F(FieldsQt, EnableFormControlsLeavesFramesCaptureButtonsAndTheKeptControl) {
  TestForm f;
  f.txtInner->setEnabled(false);  // its own state, kept by the frame below
  // True disables the controls, and the last argument names the one that stays usable.
  EnableFormControls(&f.window, true, "cmdPreview");

  for (QWidget* w : std::initializer_list<QWidget*>{f.txtOuter, f.txtInner, f.txtHeld, f.cmdAccept}) {
    EXPECT_FALSE(ControlEnabled(w)) << w->objectName().toStdString();
  }
  // isEnabled is also false when a parent is disabled. The capture button inside both frames can
  // therefore stay usable just because the frames themselves are left enabled.
  for (QWidget* w : std::initializer_list<QWidget*>{f.fraOuter, f.fraInner, f.cmdCaptureImage_0,
                                                     f.cmdCaptureImage_1, f.cmdPreview}) {
    EXPECT_TRUE(ControlEnabled(w)) << w->objectName().toStdString();
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();  // usable, not just flagged
  }
  EXPECT_TRUE(f.window.centralWidget()->isEnabled());
  EXPECT_TRUE(f.linSep->isEnabled());
  // Menu titles and plain items go, the item arrays stay.
  EXPECT_FALSE(f.mnuFile->menuAction()->isEnabled());
  EXPECT_FALSE(f.mnuHelp->menuAction()->isEnabled());
  EXPECT_FALSE(f.mnuFileExit->isEnabled());
  EXPECT_TRUE(f.mnuFileArray_0->isEnabled());
  EXPECT_TRUE(f.mnuHelpArray_3->isEnabled());

  // False enables everything again, with no exception for an empty name. That includes txtInner,
  // which was disabled before the first call, so earlier states are not restored.
  EnableFormControls(&f.window, false, "");
  for (QWidget* w : f.window.findChildren<QWidget*>()) {
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
  EXPECT_TRUE(f.mnuFile->menuAction()->isEnabled());
  EXPECT_TRUE(f.mnuFileExit->isEnabled());
}

TEST_F(FieldsQt, SetContainerEnabledSetsEveryControlOfNestedFrames) {
  TestForm f;
  SetContainerEnabled(f.fraOuter, false);
  for (QWidget* w : std::initializer_list<QWidget*>{f.fraOuter, f.txtOuter, f.fraInner, f.txtInner,
                                                     f.cmdCaptureImage_0, f.txtHeld}) {
    EXPECT_FALSE(ControlEnabled(w)) << w->objectName().toStdString();
  }
  EXPECT_TRUE(ControlEnabled(f.cmdPreview));
  EXPECT_TRUE(f.cmdPreview->isEnabled());

  // Enabling the inner frame alone inside a disabled outer one: its controls
  // are set although the toolkit still shows them disabled through the parent.
  SetContainerEnabled(f.fraInner, true);
  EXPECT_TRUE(ControlEnabled(f.txtInner));
  // ControlEnabled reports the control's own flag, while isEnabled also takes the parents into
  // account. The two differ here because the outer frame is still disabled.
  EXPECT_FALSE(f.txtInner->isEnabled());
  EXPECT_FALSE(ControlEnabled(f.txtOuter));

  SetContainerEnabled(f.fraOuter, true);
  for (QWidget* w : std::initializer_list<QWidget*>{f.fraOuter, f.txtOuter, f.fraInner, f.txtInner,
                                                     f.cmdCaptureImage_0, f.txtHeld}) {
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
}

TEST_F(FieldsQt, F1ShowsTheContextOfTheFocusedControlOrItsNearestParent) {
  struct Request {
    QWidget* owner;
    uint32_t command;
    uint32_t data;
  };
  std::vector<Request> requests;
  // The handler holds a reference to the local vector, so it must be taken out before the test
  // ends.
  SetHelpRequestHandler([&](QWidget* owner, uint32_t command, uint32_t data) {
    requests.push_back({owner, command, data});
  });
  auto* frame = new QGroupBox("Frame");
  frame->setObjectName("fraEffect");
  auto* inFrame = new QLineEdit(frame);
  inFrame->setObjectName("txtInFrame");
  auto* own = NamedBox("txtOwn");
  auto* none = NamedBox("txtNone");
  QWidget* window = ShowWindow({frame, own, none});
  InstallHelpKey(window);
  // Two shortcuts on the same key in one window make Qt report an ambiguity instead of activating
  // either, and then no request would arrive.
  InstallHelpKey(window);  // a second install must not make F1 ambiguous
  SetHelpContext(frame, 300);
  SetHelpContext(own, 200);

  // The four presses follow the search upwards: the box in the frame has no context and finds the
  // frame's 300, the next uses its own 200, the third finds none up to the window and asks for the
  // contents, and the last finds 100 on the window.
  inFrame->setFocus();
  QTest::keyClick(inFrame, Qt::Key_F1);
  own->setFocus();
  QTest::keyClick(own, Qt::Key_F1);
  none->setFocus();
  QTest::keyClick(none, Qt::Key_F1);
  SetHelpContext(window, 100);
  QTest::keyClick(none, Qt::Key_F1);
  // Reset before the ASSERT below, which would return early and leave the handler pointing at a
  // dead vector.
  SetHelpRequestHandler({});

  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].data, 300u);
  EXPECT_EQ(requests[0].command, nerx::platform::kHelpContext);
  EXPECT_EQ(requests[1].data, 200u);
  EXPECT_EQ(requests[2].command, nerx::platform::kHelpContents);
  EXPECT_EQ(requests[3].data, 100u);
  // The owner passed on is the window, not the control that had the focus.
  for (const Request& r : requests) EXPECT_EQ(r.owner, window);
}

}  // namespace
