/*
 * Runs the advanced settings dialog: stored values go into the controls, are edited under per-box
 * rules and are read back on OK. ShowAdvancedDialog constructs the window, which wires the
 * signals, then calls Form_Load, which fills lists and ranges before LoadAdvancedSettings puts the
 * values in. PutValues and ValuesFromControls are the two directions between an AdvancedValues
 * record and the controls. While the window is open, eventFilter sends focus losses to
 * FieldLostFocus and arrow keys to ArrowKey. The flags loading_ and templatesChanged_ separate the
 * user's changes to the template selection from those made by loading.
 */
#include "config/frmAdvanced.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "config/field_rules.h"
#include "config/fields_qt.h"
#include "config/hue_preview_qt.h"
#include "core/globals.h"
#include "core/settings.h"
#include "engine/colors.h"
#include "engine/themes.h"
#include "platform/file_lists_qt.h"
#include "platform/help_qt.h"
#include "platform/placement_qt.h"
#include "platform/system_qt.h"
#include "ui_frmAdvanced.h"

namespace nerx {

namespace {

constexpr const char* kPlacementSection = "General\\Advanced";
constexpr int kMessageTextLimit = 100;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The rules of one numeric box: arrows (step 0: none), typing length, key
// filter and the clamp when it loses the focus.
struct FieldRule {
  int step;
  int32_t arrowLow, arrowHigh;
  int32_t length;
  bool decimal;
  int32_t kind;  // -1: no clamp
  float low, high;
};

// Indexed by the number in the control's name; the empty rows belong to numbers without a box, and
// the loops skip them. Arrow range and clamp may differ: box 4 can be stepped anywhere in 0 to
// 30000, but its clamp on focus loss starts at 100.
const FieldRule kAdvRules[6] = {
    {10, 0, 999, 3, false, kClampWhole, 0, 999},
    {0, 0, 0, 6, true, kClampFraction, 0.01f, 10.0f},
    {},
    {},
    {100, 0, 30000, 5, false, kClampWhole, 100, 30000},
    {0, 0, 0, 5, true, kClampFraction, 0.1f, 9.9f},
};
// Rows 4 and 7 are empty because those controls are multi-line texts. Row 6 supplies just a typing
// limit of 5: its box has no arrows, no clamp and no key filter.
const FieldRule kMessageRules[8] = {
    {1, 8, 80, 2, false, kClampWhole, 8, 80},   {1, 0, 99, 2, false, kClampWhole, 0, 99},
    {1, 0, 359, 3, false, kClampWhole, 0, 359}, {1, 0, 99, 2, false, kClampWhole, 0, 99},
    {},                                         {1, 0, 60, 2, false, kClampWhole, 0, 60},
    {0, 0, 0, 5, false, -1, 0, 0},              {},
};
// The length alone does not keep a value in range: three characters allow 999 where the high limit
// is 360, so the limit is applied when the box loses the focus.
const int32_t kHueWheelLength[9] = {3, 3, 3, 3, 3, 3, 3, 4, 4};
const int32_t kHueWheelHigh[9] = {360, 360, 360, 360, 360, 360, 100, 9999, 9999};

// Lets FillThemeList append its rows to a list widget. The list is borrowed and must outlive the
// sink; Form_Load uses a local sink for the one fill.
class ListWidgetSink : public ThemeListSink {
 public:
  explicit ListWidgetSink(QListWidget* list) : list_(list) {}
  void AddItem(const std::string& text) override { list_->addItem(Q(text)); }

 private:
  QListWidget* list_;
};

// Red in the low byte, as the program computes colours.
QColor ProgramColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Changes a copy of the box's palette, so its colours other than the text colour stay as they are.
void SetTextColor(QWidget* box, const QColor& colour) {
  QPalette p = box->palette();
  p.setColor(QPalette::Text, colour);
  box->setPalette(p);
}

}  // namespace

// Wires everything that reacts to the user but loads no values and fills no lists; Form_Load must
// follow before the window is shown.
frmAdvanced::frmAdvanced(QWidget* props) : QDialog(props), ui(new Ui::frmAdvanced), props_(props) {
  ui->setupUi(this);
  // The null entries keep each index equal to the number in the control's name, which the rule
  // tables and AdvancedValues use too. Loops over these arrays therefore name the indexes they
  // visit.
  txtAdv_ = {ui->txtAdv_0, ui->txtAdv_1, nullptr, nullptr, ui->txtAdv_4, ui->txtAdv_5};
  spnAdv_ = {ui->spnAdv_0, nullptr, nullptr, nullptr, ui->spnAdv_4, nullptr};
  txtMessage_ = {ui->txtMessage_0, ui->txtMessage_1, ui->txtMessage_2, ui->txtMessage_3,
                 nullptr,          ui->txtMessage_5, ui->txtMessage_6, nullptr};
  txtMessage4_ = ui->txtMessage_4;
  txtMessage7_ = ui->txtMessage_7;
  spnMessage_ = {ui->spnMessage_0, ui->spnMessage_1, ui->spnMessage_2, ui->spnMessage_3,
                 nullptr,          ui->spnMessage_5, nullptr,          nullptr};
  txtHueWheel_ = {ui->txtHueWheel_0, ui->txtHueWheel_1, ui->txtHueWheel_2, ui->txtHueWheel_3, ui->txtHueWheel_4,
                  ui->txtHueWheel_5, ui->txtHueWheel_6, ui->txtHueWheel_7, ui->txtHueWheel_8};

  // Boxes and their spinners keep each other in step.
  auto bindSpinner = [this](QLineEdit* box, QScrollBar* spinner, bool preview) {
    // The text moves the spinner through SetSpinnerValue, which does not fire valueChanged, so the
    // two handlers cannot chase each other. A number outside the range leaves the spinner alone:
    // typing "5" on the way to "50" in message box 0, range 8 to 80, does not get the text
    // rewritten.
    connect(box, &QLineEdit::textChanged, this, [this, spinner, preview](const QString& text) {
      if (spinner) SetSpinnerValue(spinner, TextToWhole(S(text)));
      if (preview) UpdateMessagePreview();
    });
    if (spinner) {
      connect(spinner, &QScrollBar::valueChanged, this, [box](int value) {
        SetFieldText(box, QString::number(value));
      });
    }
  };
  for (int i : {0, 1, 4, 5}) {
    QLineEdit* box = txtAdv_[i];
    // Boxes 1 and 5 pass a null spinner; the binding then has nothing to move.
    bindSpinner(box, spnAdv_[i], false);
    if (kAdvRules[i].decimal) FilterDecimalKeys(box); else FilterDigitKeys(box);
    SetTypingLimit(box, kAdvRules[i].length);
    SelectAllOnFocus(box);
    box->installEventFilter(this);
  }
  for (int i : {0, 1, 2, 3, 5, 6}) {
    QLineEdit* box = txtMessage_[i];
    // Box 0 holds the font size and box 2 the hue; those are the two numbers the message preview
    // uses.
    bindSpinner(box, spnMessage_[i], i == 0 || i == 2);
    if (i != 6) FilterDigitKeys(box);
    SetTypingLimit(box, kMessageRules[i].length);
    SelectAllOnFocus(box);
    box->installEventFilter(this);
  }
  // The message texts need the filter for their typing limit alone; FieldLostFocus and ArrowKey
  // match neither of them.
  txtMessage4_->installEventFilter(this);
  txtMessage7_->installEventFilter(this);
  for (int i = 0; i < 9; ++i) {
    FilterDigitKeys(txtHueWheel_[i]);
    SetTypingLimit(txtHueWheel_[i], kHueWheelLength[i]);
    SelectAllOnFocus(txtHueWheel_[i]);
    txtHueWheel_[i]->installEventFilter(this);
  }

  connect(ui->cboFont, &QComboBox::currentIndexChanged, this, [this] { UpdateMessagePreview(); });
  // Exactly 1 enables the frame; a partly checked box (2) disables it like an unchecked one.
  connect(ui->chkThemes, &QCheckBox::stateChanged, this,
          [this] { SetContainerEnabled(ui->fraExtraCycleThemes, CheckValue(ui->chkThemes) == 1); });
  connect(ui->chkScreenCapture, &QCheckBox::stateChanged, this, [this] {
    const bool on = CheckValue(ui->chkScreenCapture) == 1;
    ui->cboCaptureImageBuffer->setEnabled(on);
    ui->txtScreenCapture->setEnabled(on);
  });
  connect(ui->cmdToggleThemeView, &QPushButton::clicked, this, [this] { cmdToggleThemeView_Click(); });
  // A change runs downwards: the drive picks its current folder for the folder list, and a new
  // folder is passed on to the file list. Each of the three handlers marks the templates as
  // changed unless loading_ is set, because filling the lists from the settings is no edit.
  connect(ui->drvTemplates, &platform::DriveList::driveChanged, this, [this](const QString& drive) {
    ui->dirTemplates->SetPath(platform::DriveCurrentFolder(drive, ui->drvTemplates->Drives()));
    if (!loading_) templatesChanged_ = true;
  });
  connect(ui->dirTemplates, &platform::DirList::pathChanged, this, [this](const QString& path) {
    ui->filTemplates->SetPath(path);
    if (!loading_) templatesChanged_ = true;
  });
  connect(ui->filTemplates, &QListWidget::itemSelectionChanged, this, [this] {
    if (!loading_) templatesChanged_ = true;
  });
  connect(ui->cmdDefaults, &QPushButton::clicked, this, [this] { cmdDefaults_Click(); });
  connect(ui->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { reject(); });
  connect(ui->cmdHelp, &QPushButton::clicked, this,
          [this] { platform::WinHelp(this, G_sHelpFile, platform::kHelpContext, 8000); });
  InstallHelpKey(this);
}

// Frees just the struct of pointers; the widgets are children of the dialog and go with it.
frmAdvanced::~frmAdvanced() { delete ui; }

// Finds the properties window's check box by object name. Null when there is no parent window or
// no such child, so callers must test the result.
QCheckBox* frmAdvanced::PropsCycleThemes() const {
  return props_ ? props_->findChild<QCheckBox*>(QStringLiteral("chkCycleThemes")) : nullptr;
}

// The order matters: rows and spinner ranges must exist before LoadAdvancedSettings, because an
// index outside a list or a value outside a spinner's range is refused rather than adjusted.
void frmAdvanced::Form_Load() {
  platform::RestoreFormPlacement(this, kPlacementSection);

  QString folder = platform::ProgramFolder();
  // A trailing slash is dropped for display, except when the folder is the root "/" itself.
  if (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
  // A plain text box shows CR LF as two line ends: the lines are joined
  // by LF for display.
  const QStringList lines = {QStringLiteral("Copy screen to Clipboard on click Spacebar."),
                             QStringLiteral("Set the Desktop Wallpaper on click D key."),
                             QStringLiteral("Capture screen to Bitmap File on click F key."),
                             QStringLiteral("Bitmap images are saved to the directory"),
                             QStringLiteral("where the screen saver is installed:"),
                             QStringLiteral("   ") + folder,
                             QStringLiteral("Image file names begin with Nerx "),
                             QStringLiteral("and have a file type of bmp."),
                             QStringLiteral("Select the Maximum number of bitmap files"),
                             QStringLiteral("to save in the filename rotation.")};
  ui->txtScreenCapture->setPlainText(lines.join(QLatin1Char('\n')));

  ui->cboCaptureImageBuffer->clear();
  // Row k - 1 shows the number k, so a stored imageBufferIndex of 0 selects "1".
  for (int k = 1; k <= kCaptureListCount; ++k) ui->cboCaptureImageBuffer->addItem(QString::number(k));
  ClearListSelection(ui->cboCaptureImageBuffer);
  ui->cboMultimonitor->clear();
  ui->cboMultimonitor->addItems({QStringLiteral("Display on Each Monitor"),
                                 QStringLiteral("Display Primary / Black Secondary"),
                                 QStringLiteral("Display Primary / Do Nothing Secondary")});
  ClearListSelection(ui->cboMultimonitor);

  // The window ends 5 pixels below the hue-wheel frame.
  setFixedSize(width(), ui->fraHueWheel->geometry().bottom() + 1 + 5);

  ui->fraHueWheel->setVisible(true);
  ui->fraExtraCycleThemes->setVisible(true);
  ui->chkThemes->setVisible(true);
  // On the frame's top edge, outside it: a disabled frame leaves it usable.
  ui->chkThemes->move(ui->chkThemes->x(), ui->fraExtraCycleThemes->y());
  ui->chkThemes->raise();
  ui->chkScreenCapture->raise();

  ui->lblThemeNotes->setText(
      QStringLiteral("Select any combination of Themes from the fixed list, and/or choose ") +
      QStringLiteral("Templates from a Windows Directory.  ") +
      QStringLiteral("Selected Themes and Templates will be included in Theme cycling."));
  ui->lblMsgSubText->setText(QStringLiteral("Substitution text for countdown minutes.") + QLatin1Char('\n') +
                             QStringLiteral("For example:  Class will resume in X.") + QLatin1Char('\n') +
                             QStringLiteral("Message will be:  Class will resume in 5 minutes."));
  ui->lblHueWheelInst_1->setText(
      QStringLiteral("Init. Wheel Index (0-359), Bright (0-100), Span (0-9999), Bubble Speed (0-9999):"));

  // The flag conversions go by row number, so the rows must be in place, in FillThemeList's order,
  // before any theme flags are applied.
  ui->lstThemes->clear();
  ListWidgetSink sink(ui->lstThemes);
  FillThemeList(sink, true);
  ui->cboCycleStyle->clear();
  ui->cboCycleStyle->addItems({QStringLiteral("Start cycle at first selection"),
                               QStringLiteral("Incremental start between runs"),
                               QStringLiteral("Random theme from selection")});
  ClearListSelection(ui->cboCycleStyle);
  ui->filTemplates->SetPattern(QStringLiteral("*.") + Q(G_sTemplateExt.empty() ? "VLT" : G_sTemplateExt));

  // Ranges and lengths repeat the arrow ranges and lengths in kAdvRules and kMessageRules; change
  // both together, or keys and spinner will stop at different values. The step of 0 leaves the
  // choice to AutoSmallChange.
  SetupSpinBox(ui->txtAdv_0, ui->spnAdv_0, 0, 999, 3, 0);
  SetupSpinBox(ui->txtAdv_4, ui->spnAdv_4, 0, 30000, 5, 0);
  SetupSpinBox(ui->txtMessage_0, ui->spnMessage_0, 8, 80, 2, 0);
  SetupSpinBox(ui->txtMessage_1, ui->spnMessage_1, 0, 99, 2, 0);
  SetupSpinBox(ui->txtMessage_2, ui->spnMessage_2, 0, 359, 3, 0);
  SetupSpinBox(ui->txtMessage_3, ui->spnMessage_3, 0, 99, 2, 0);
  SetupSpinBox(ui->txtMessage_5, ui->spnMessage_5, 0, 60, 2, 0);

  // Both capture controls start disabled; a ticked switch enables them.
  ui->cboCaptureImageBuffer->setEnabled(false);
  // The switch's handler runs on a change of state only, so loading "unchecked" into an unchecked
  // switch would not disable these.
  ui->txtScreenCapture->setEnabled(false);
  LoadAdvancedSettings();
}

// Must run after the font list is filled, since refilling would drop an inserted row. The search
// does not stop at the first match, so of two equal names the later row is selected. An inserted
// name is found like any other on the next call.
void frmAdvanced::SelectFont(const QString& name) {
  // A name the font list does not hold ("Arial" is drawn by a substitute
  // and not listed) is kept as the first row rather than replaced.
  int row = -1;
  for (int i = 0; i < ui->cboFont->count(); ++i) {
    if (ui->cboFont->itemText(i) == name) row = i;
  }
  if (row < 0) {
    ui->cboFont->insertItem(0, name);
    row = 0;
  }
  ui->cboFont->setCurrentIndex(row);
}

// Shared by loading and by the defaults button. It leaves out the theme and screen capture
// switches and the template drive, folder and files; LoadAdvancedSettings sets those itself
// afterwards.
void frmAdvanced::PutValues(const AdvancedValues& v) {
  for (int i : {0, 1, 4, 5}) SetFieldText(txtAdv_[i], Q(v.txtAdv[i]));
  SelectFont(Q(v.fontName));
  for (int i : {0, 1, 2, 3, 5, 6}) SetFieldText(txtMessage_[i], Q(v.txtMessage[i]));
  // Setting the same text again would still reset the cursor and the undo history, hence the
  // comparison.
  if (txtMessage4_->toPlainText() != Q(v.txtMessage[4])) txtMessage4_->setPlainText(Q(v.txtMessage[4]));
  if (txtMessage7_->toPlainText() != Q(v.txtMessage[7])) txtMessage7_->setPlainText(Q(v.txtMessage[7]));
  ThemeListFromFlags(v.themeFlags);
  // A refused index keeps the present selection: with three cycle styles, a value of 3 changes
  // nothing, and on the first load the list stays without a selection.
  SetListIndex(ui->cboCycleStyle, v.cycleStyle);
  SetCheckValue(ui->chkMouseM, v.mouseMove);
  SetCheckValue(ui->chkDispThemeName, v.dispThemeName);
  SetListIndex(ui->cboMultimonitor, v.multiMonitor);
  SetCheckValue(ui->chkCycleProducts, v.cycleProducts);
  SetListIndex(ui->cboCaptureImageBuffer, v.imageBufferIndex);
  for (int i = 0; i < 9; ++i) SetFieldText(txtHueWheel_[i], Q(v.txtHueWheel[i]));
}

// Keeps loading_ set from start to end, so that the drive, folder and file signals raised on the
// way do not count as edits by the user.
void frmAdvanced::LoadAdvancedSettings() {
  loading_ = true;
  const AdvancedValues v = ReadAdvancedSettings();
  // Filling clears the list, so it has to come before PutValues, which looks for the stored font
  // there.
  FillFontList(ui->cboFont);
  PutValues(v);
  QCheckBox* cycle = PropsCycleThemes();
  // The check box in the open properties window wins over the stored setting, since it may hold a
  // choice not saved yet. The setting, 1 if absent, is read when there is no such box.
  SetCheckValue(ui->chkThemes, cycle ? CheckValue(cycle) : ReadSettingLong("Advanced", "Adv_ZivoCycle", 1));
  // Called directly because the check box raises no signal when it already had this value.
  SetContainerEnabled(ui->fraExtraCycleThemes, CheckValue(ui->chkThemes) == 1);
  SetCheckValue(ui->chkScreenCapture, v.screenCapture);

  // A drive that is not listed ("C:" when nothing is stored) leaves the
  // current folder's drive; a stored folder that is gone leaves the drive's
  // current folder.
  ui->drvTemplates->Fill();
  ui->drvTemplates->SetDrive(Q(v.tempDrive));
  // First the drive's current folder, then the stored folder on top of it if there is one. The
  // file list is set last, as names can be selected only once their rows exist; a stored name that
  // matches no row is passed over.
  ui->dirTemplates->SetPath(platform::DriveCurrentFolder(ui->drvTemplates->Drive(), ui->drvTemplates->Drives()));
  if (!v.tempDirectory.empty()) ui->dirTemplates->SetPath(Q(v.tempDirectory));
  ui->filTemplates->SetPath(ui->dirTemplates->Path());
  for (const std::string& name : v.tempFiles) {
    for (int r = 0; r < ui->filTemplates->count(); ++r) {
      if (ui->filTemplates->item(r)->text() == Q(name)) ui->filTemplates->item(r)->setSelected(true);
    }
  }
  RedrawHueWheel();
  // Setting an index or text that is already there raises nothing.
  UpdateMessagePreview();
  // Both flags are set at the very end: from here on a change in the template lists marks them as
  // changed.
  loading_ = false;
  templatesChanged_ = false;
}

// Reads the controls as they stand, with no clamping. A list without a selection gives index -1,
// and the selected template files are collected in row order.
AdvancedValues frmAdvanced::ValuesFromControls() const {
  AdvancedValues v;
  for (int i : {0, 1, 4, 5}) v.txtAdv[i] = S(txtAdv_[i]->text());
  v.fontName = S(ui->cboFont->currentText());
  for (int i : {0, 1, 2, 3, 5, 6}) v.txtMessage[i] = S(txtMessage_[i]->text());
  v.txtMessage[4] = S(txtMessage4_->toPlainText());
  v.txtMessage[7] = S(txtMessage7_->toPlainText());
  for (int i = 0; i < 9; ++i) v.txtHueWheel[i] = S(txtHueWheel_[i]->text());
  v.themeFlags = ThemeFlagsFromList();
  v.cycleStyle = ui->cboCycleStyle->currentIndex();
  v.multiMonitor = ui->cboMultimonitor->currentIndex();
  v.imageBufferIndex = ui->cboCaptureImageBuffer->currentIndex();
  v.mouseMove = CheckValue(ui->chkMouseM);
  v.screenCapture = CheckValue(ui->chkScreenCapture);
  v.dispThemeName = CheckValue(ui->chkDispThemeName);
  v.cycleProducts = CheckValue(ui->chkCycleProducts);
  v.tempDrive = S(ui->drvTemplates->Drive());
  v.tempDirectory = S(ui->dirTemplates->Path());
  for (int r = 0; r < ui->filTemplates->count(); ++r) {
    if (ui->filTemplates->item(r)->isSelected()) v.tempFiles.push_back(S(ui->filTemplates->item(r)->text()));
  }
  return v;
}

// Clamps the boxes before reading them, then passes the record through ClampAdvancedValues as
// well. The hue-wheel boxes are not clamped here; FieldLostFocus does that, which is why
// cmdOK_Click calls it first.
void frmAdvanced::SaveAdvancedSettings() {
  for (int i : {0, 1, 4, 5}) ClampTextBox(txtAdv_[i], kAdvRules[i].kind, kAdvRules[i].low, kAdvRules[i].high);
  for (int i : {0, 1, 2, 3, 5})
    ClampTextBox(txtMessage_[i], kMessageRules[i].kind, kMessageRules[i].low, kMessageRules[i].high);
  AdvancedValues v = ValuesFromControls();
  ClampAdvancedValues(v);
  // Hands the switch back to the properties window, the reverse of what LoadAdvancedSettings took
  // from it.
  if (QCheckBox* cycle = PropsCycleThemes()) SetCheckValue(cycle, CheckValue(ui->chkThemes));
  WriteAdvancedSettings(v, templatesChanged_);
}

// Starts from the current values, so a field that ApplyAdvancedDefaults does not change keeps what
// the user entered. The settings are written later, by OK.
void frmAdvanced::cmdDefaults_Click() {
  AdvancedValues v = ValuesFromControls();
  ApplyAdvancedDefaults(v);
  PutValues(v);
  SetCheckValue(ui->chkThemes, 1);
  // An already checked box raises no signal, so the frame is enabled explicitly.
  SetContainerEnabled(ui->fraExtraCycleThemes, true);
  RedrawHueWheel();
  UpdateMessagePreview();
}

void frmAdvanced::cmdOK_Click() {
  // The field being edited runs its lost-focus check first, whether or not
  // the window system delivers the focus change.
  if (QWidget* focused = focusWidget()) FieldLostFocus(focused);
  // Moving the focus and draining the event queue lets pending focus and change handlers finish
  // before the controls are read. FieldLostFocus can thus run twice for the same box.
  ui->cmdOK->setFocus();
  QCoreApplication::processEvents();
  SaveAdvancedSettings();
  accept();
}

// accept() and reject() both end here, so the window's placement is kept on dismissal as well as
// on OK.
void frmAdvanced::done(int result) {
  platform::SaveFormPlacement(this, kPlacementSection);
  QDialog::done(result);
}

// Switches visibility only. Selections in the hidden lists remain, and ValuesFromControls reads
// themes and templates whichever view is showing.
void frmAdvanced::cmdToggleThemeView_Click() {
  templateView_ = !templateView_;
  ui->lstThemes->setVisible(!templateView_);
  ui->drvTemplates->setVisible(templateView_);
  ui->dirTemplates->setVisible(templateView_);
  ui->filTemplates->setVisible(templateView_);
  ui->cmdToggleThemeView->setText(QStringLiteral("Select ") +
                                  (templateView_ ? QStringLiteral("Templates") : QStringLiteral("Themes")) +
                                  QStringLiteral(" for Cycling:"));
}

// Element i of rows is list row i, the same numbering ThemeListFromFlags uses, so flags survive
// the trip through the list only while the row order is unchanged.
int32_t frmAdvanced::ThemeFlagsFromList() const {
  std::vector<bool> rows;
  for (int i = 0; i < ui->lstThemes->count(); ++i) rows.push_back(ui->lstThemes->item(i)->isSelected());
  return ThemeFlagsFromRows(rows);
}

void frmAdvanced::ThemeListFromFlags(int32_t flags) {
  // Every row is set, selected or not, which also removes what was selected before.
  for (int i = 0; i < ui->lstThemes->count(); ++i) ui->lstThemes->item(i)->setSelected(ThemeRowSelected(flags, i));
  ui->lstThemes->scrollToTop();
}

// Shows the font name, size and hue in the message boxes themselves. Box 4 takes all three; box 7
// takes font name and colour but keeps its own point size. A size of 0 or 1200, for example, falls
// outside the accepted 1 to 1000.
void frmAdvanced::UpdateMessagePreview() {
  const QString name = ui->cboFont->currentText();
  const int32_t size = TextToWhole(S(txtMessage_[0]->text()));
  const QColor colour = ProgramColor(HueDegreesToColor(TextToWhole(S(txtMessage_[2]->text()))));
  // A size that is no usable point size keeps the box's font size.
  txtMessage4_->setFont(size > 0 && size <= 1000 ? QFont(name, size) : QFont(name, txtMessage4_->font().pointSize()));
  SetTextColor(txtMessage4_, colour);
  txtMessage7_->setFont(QFont(name, txtMessage7_->font().pointSize()));
  SetTextColor(txtMessage7_, colour);
}

// LoadHueWheel has to run first: DrawHueCone is given just the two widgets, not the texts, and
// draws from what was loaded.
void frmAdvanced::RedrawHueWheel() {
  HueWheelTexts texts;
  for (int i = 0; i < 9; ++i) texts[i] = S(txtHueWheel_[i]->text());
  LoadHueWheel(&texts);
  DrawHueCone(ui->picHueWheel, ui->imgHueWheel);
}

// Compares the object with each known box and does nothing for any other. Also called directly by
// cmdOK_Click, so it must not rely on a real focus event.
void frmAdvanced::FieldLostFocus(QObject* field) {
  for (int i : {0, 1, 4, 5}) {
    if (field == txtAdv_[i]) ClampTextBox(txtAdv_[i], kAdvRules[i].kind, kAdvRules[i].low, kAdvRules[i].high);
  }
  for (int i : {0, 1, 2, 3, 5}) {
    if (field == txtMessage_[i])
      ClampTextBox(txtMessage_[i], kMessageRules[i].kind, kMessageRules[i].low, kMessageRules[i].high);
  }
  for (int i = 0; i < 9; ++i) {
    if (field != txtHueWheel_[i]) continue;
    // The limit goes by position: 360 for boxes 0 to 5, 100 for box 6 and 9999 for boxes 7 and 8.
    ClampTextBox(txtHueWheel_[i], kClampWhole, 0, static_cast<float>(kHueWheelHigh[i]));
    // Boxes 0 to 4 are divisions that depend on each other's order, so an edit in one can change
    // the others. All five are read, ordered with i as the edited one, and written back as plain
    // whole numbers.
    if (i < 5) {
      std::array<int32_t, 5> d{};
      for (int j = 0; j < 5; ++j) d[j] = TextToWhole(S(txtHueWheel_[j]->text()));
      OrderHueWheelDivisions(d, i);
      for (int j = 0; j < 5; ++j) {
        if (j == i && txtHueWheel_[j]->text() == QString::number(d[j])) continue;
        SetFieldText(txtHueWheel_[j], QString::number(d[j]));
      }
    }
    // Reached only for a hue-wheel box, because the loop skips indexes that do not match.
    RedrawHueWheel();
  }
}

// Steps the boxes that have a non-zero step: in message box 2 a key moves the hue by 1 with limits
// 0 and 359, in box 4 of the other array by 100. Writing the text raises textChanged, which brings
// the spinner and the preview along.
bool frmAdvanced::ArrowKey(QObject* field, int key) {
  const bool up = key == Qt::Key_Up;
  for (int i : {0, 4}) {
    if (field == txtAdv_[i]) {
      const FieldRule& r = kAdvRules[i];
      SetFieldText(txtAdv_[i], Q(ArrowStepText(S(txtAdv_[i]->text()), up, r.step, r.arrowLow, r.arrowHigh)));
    }
  }
  for (int i : {0, 1, 2, 3, 5}) {
    if (field == txtMessage_[i]) {
      const FieldRule& r = kMessageRules[i];
      SetFieldText(txtMessage_[i], Q(ArrowStepText(S(txtMessage_[i]->text()), up, r.step, r.arrowLow, r.arrowHigh)));
    }
  }
  return false;  // the key goes on to the box
}

// Sees events before the watched boxes do. A focus loss is handled and then passed on, so the box
// still gets its own focus-out handling.
bool frmAdvanced::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    FieldLostFocus(watched);
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) return ArrowKey(watched, key->key());
    // The two message texts take at most 100 characters when typed.
    auto* plain = qobject_cast<QPlainTextEdit*>(watched);
    // Refuses a printable key once 100 characters are there and nothing is selected; with a
    // selection the key replaces text and is let through. Backspace, Enter and the paste shortcut
    // carry no printable text, so they pass, and a paste can exceed the limit.
    if (plain && !key->text().isEmpty() && key->text().at(0).isPrint() && !plain->textCursor().hasSelection() &&
        plain->toPlainText().size() >= kMessageTextLimit) {
      Beep();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Returns when the window is closed. Form_Load must come between construction and exec(), or the
// window would open with empty lists and no stored values.
void ShowAdvancedDialog(QWidget* props) {
  frmAdvanced dialog(props);
  dialog.Form_Load();
  dialog.exec();
}

}  // namespace nerx
