/*
 * Runs the properties window by giving rule functions access to its controls by name and by
 * copying the fields into values_, a plain snapshot published through G_pPropsForm. The
 * constructor's order matters: controls are registered first, then handlers are connected, then
 * FormLoad fills the lists, so that loading triggers the same reactions as a user's clicks. Effect
 * text boxes and their spinners drive each other, and CodeEdit scopes mark changes made by code.
 * Accepting runs the pending field's clamp, saves and closes, while dismissing closes without
 * saving. A window made by ShowPropertiesWindow is deleted from the event loop after it closes.
 */
#include "config/frmProps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include "config/display_settings.h"
#include "config/effect_fields.h"
#include "config/field_rules.h"
#include "config/fields_qt.h"
#include "config/hue_preview_qt.h"
#include "config/property_sets.h"
#include "config/props_links.h"
#include "config/theme_fields.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/colors.h"
#include "engine/cycle_props.h"
#include "engine/filters.h"
#include "engine/resolution_list.h"
#include "engine/themes.h"
#include "platform/frame_view_qt.h"
#include "platform/help_qt.h"
#include "platform/placement_qt.h"
#include "ui_frmProps.h"

namespace nerx {

namespace {

constexpr const char* kCaption = "Nerx Veltrane Properties";

// A string_view need not end in a zero byte, so the length is passed along. SetText also uses this
// to convert field text, which must be UTF-8.
QString Name(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<int>(name.size())); }

// Adds a ThemeRecord list's names to a combo box.
class ComboSink : public ThemeListSink {
 public:
  // The combo box is borrowed, so it has to outlive the sink.
  explicit ComboSink(QComboBox* box) : box_(box) {}
  void AddItem(const std::string& text) override { box_->addItem(QString::fromStdString(text)); }

 private:
  QComboBox* box_;
};

// Qt selects row 0 as soon as an empty combo box receives an item. The selection is cleared
// afterwards so that choosing row 0 later is a real change and its handler runs.
void FillList(QComboBox* box, std::initializer_list<const char*> items) {
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  ClearListSelection(box);
}

// The Windows key code of the arrow keys; 0 for others.
int32_t ArrowKeyCode(int qtKey) {
  if (qtKey == Qt::Key_Up) return kKeyUp;
  if (qtKey == Qt::Key_Down) return kKeyDown;
  return 0;
}

// A QPointer turns null when the window is deleted, which is how ShowPropertiesWindow knows to
// build a new one.
QPointer<frmProps> g_instance;

}  // namespace

frmProps::frmProps(QWidget* parent) : QMainWindow(parent), ui(new Ui::frmProps) {
  ui->setupUi(this);
  // This map is filled once, so Control finds only widgets that exist now or are inserted by hand,
  // as picPreview is below. Unnamed widgets are left out because no lookup could reach them.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!w->objectName().isEmpty()) controls_.insert(w->objectName(), w);
  }
  picPreview = new platform::FrameView(QStringLiteral("picPreview"), QStringLiteral("frmProps"), ui->fraPreview);
  // Only the position lasts: LayoutPropsForm later resizes the view to fit fraPreview and uses
  // this x of 8 as the margin on both sides.
  picPreview->setGeometry(8, 20, 320, 208);
  // Without automatic filling the black Window color set below would not be painted behind the
  // view.
  picPreview->setAutoFillBackground(true);
  QPalette black = picPreview->palette();
  black.setColor(QPalette::Window, Qt::black);
  picPreview->setPalette(black);
  controls_.insert(picPreview->objectName(), picPreview);
  // Escape is passed to this button in keyPressEvent.
  cancelButton_ = ui->cmdDismiss;
  BuildMenus();
  SetDesignState();
  SetHelpContexts();
  ConnectHandlers();
  connectColorHandlers();
  // The former pointer is kept so that the destructor can put it back. The switch comes before
  // FormLoad so that code reading the global during loading sees this window's values.
  previousForm_ = G_pPropsForm;
  G_pPropsForm = &values_;
  FormLoad();
  // The window opens with the focus on its default button: while themes are
  // cycled every field is disabled, and the first control left would be a
  // page button, which would take Enter for itself.
  ui->cmdAccept->setFocus(Qt::OtherFocusReason);
}

frmProps::~frmProps() {
  // values_ dies with the window, so the global must not keep pointing at it. If something else
  // has been published since, that pointer is left alone.
  if (G_pPropsForm == &values_) G_pPropsForm = previousForm_;
  delete ui;
}

// --- design state ----------------------------------------------------------

void frmProps::BuildMenus() {
  // The separators keep their item numbers: they are named items turned into
  // separators. Their "-" goes: the style draws a separator's text beside
  // its line.
  for (const char* name :
       {"mnuFileArray_1", "mnuFileArray_4", "mnuEditArray_1", "mnuHelpArray_2", "mnuHelpArray_4", "mnuHelpArray_8"}) {
    if (auto* a = findChild<QAction*>(QString::fromUtf8(name))) {
      a->setSeparator(true);
      a->setText(QString());
    }
  }
  for (QAction* a : findChildren<QAction*>()) {
    const QString n = a->objectName();
    if (a->isSeparator()) continue;
    // The item number is the part after the last underscore: "mnuFileArray_5" yields 5, which
    // mnuFileArray_Click treats as Exit. Renaming a menu action in the form therefore changes
    // which command it runs.
    const int sep = n.lastIndexOf('_');
    if (sep < 0) continue;
    bool ok = false;
    const int index = n.mid(sep + 1).toInt(&ok);
    if (!ok) continue;
    if (n.startsWith(QLatin1String("mnuFileArray_"))) {
      connect(a, &QAction::triggered, this, [this, index] { mnuFileArray_Click(index); });
    } else if (n.startsWith(QLatin1String("mnuEditArray_"))) {
      connect(a, &QAction::triggered, this, [this, index] { mnuEditArray_Click(index); });
    } else if (n.startsWith(QLatin1String("mnuHelpArray_"))) {
      connect(a, &QAction::triggered, this, [this, index] { mnuHelpArray_Click(index); });
    }
  }
}

void frmProps::SetDesignState() {
  // Opaque strips and frames hide what lies under them.
  for (QWidget* w : {static_cast<QWidget*>(ui->picButtonBlock), static_cast<QWidget*>(ui->picFrameBlocker),
                     static_cast<QWidget*>(ui->fraExtras_0), static_cast<QWidget*>(ui->fraExtras_1)}) {
    w->setAutoFillBackground(true);
  }
  // Every push button takes Enter itself while it has the focus.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(true);
  for (QScrollBar* s : findChildren<QScrollBar*>()) MakeSpinner(s);
  // Lengths fixed in the layout (the others are set with the spinners).
  const std::pair<const char*, int32_t> limits[] = {
      {"txtColorProps_10", 3},  {"txtColorProps_11", 3},  {"txtColorProps_12", 5}, {"txtColorProps_13", 7},
      {"txtColorProps_14", 3},  {"txtFilterRGB_0", 3},    {"txtFilterRGB_1", 3},   {"txtFilterRGB_2", 3},
      {"txtDesktopBlend_0", 2}, {"txtDesktopBlend_1", 3}, {"txtBlendMult", 3},     {"txtCycleProps_2", 5}};
  // A name that is not a line edit on the form is skipped silently, so a misspelled entry leaves
  // its box without a limit.
  for (const auto& [name, limit] : limits) {
    if (auto* box = ControlAs<QLineEdit>(name)) SetTypingLimit(box, limit);
  }
  // FormLoad computes minWidth_ and minHeight_ with the same sums. The two places have to change
  // together.
  ui->centralwidget->setMinimumSize(ui->fraMainProps->width() + ui->fraColorProps->width() + 20,
                                    ui->fraPreview->y() + ui->fraPreview->height() + ui->cmdAccept->height() + 8);
}

void frmProps::SetHelpContexts() {
  // A field and its label usually share a topic, but the numbers in their names need not match:
  // lblVelt_1 goes with cboVeltColor at 5060, while txtVelt_1 has 5015. Pair them by topic, not by
  // name.
  const std::pair<const char*, int32_t> contexts[] = {
      {"chkCycleThemes", 200},    {"txtColorProps_0", 250},  {"lblColorProps_0", 250},    {"txtColorProps_1", 251},
      {"lblColorProps_1", 251},   {"txtColorProps_2", 252},  {"lblColorProps_2", 252},    {"txtColorProps_3", 253},
      {"lblColorProps_3", 253},   {"cmdHueProps_0", 259},    {"txtColorProps_10", 260},   {"lblColorProps_10", 260},
      {"lblColorProps_11", 260},  {"txtColorProps_11", 261}, {"txtColorProps_12", 262},   {"lblColorProps_12", 262},
      {"txtColorProps_13", 263},  {"lblColorProps_13", 263}, {"txtColorProps_14", 264},   {"lblColorProps_14", 264},
      {"cboResolution", 270},     {"txtBlendMult", 271},     {"cboFilterEffect", 275},    {"txtFilterRGB_0", 275},
      {"txtFilterRGB_1", 275},    {"txtFilterRGB_2", 275},   {"lblFilteringEffect", 275}, {"lblFilterRGB", 275},
      {"txtDesktopBlend_0", 277}, {"fraPreview", 295},       {"cmdAccept", 620},          {"cmdDismiss", 630},
      {"cmdDispPreview", 635},    {"chkCycleProps", 1090},   {"cboCycleProp", 1091},      {"lblCycleProp", 1091},
      {"txtCycleProps_0", 1092},  {"lblCycleProps_0", 1092}, {"txtCycleProps_1", 1093},   {"lblCycleProps_1", 1093},
      {"txtCycleProps_2", 1094},  {"lblCycleProps_2", 1094}, {"lblStars", 4050},          {"txtVelt_0", 5010},
      {"lblVelt_0", 5010},        {"txtVelt_1", 5015},       {"txtVelt_2", 5020},         {"lblVelt_2", 5020},
      {"txtVelt_3", 5025},        {"lblVelt_3", 5025},       {"txtVelt_4", 5030},         {"lblVelt_4", 5030},
      {"txtVelt_5", 5040},        {"lblVelt_5", 5040},       {"cboVeltColor", 5060},      {"lblVelt_1", 5060},
      {"cboEmitPattern", 5061},   {"lblVelt_12", 5061},      {"chkBrightCycle", 5065},    {"cboVeltBright", 5065},
      {"lblVelt_6", 5065},        {"txtVelt_10", 5066},      {"chkVeltStereo", 5080},     {"txtVelt_20", 5082},
      {"lblVelt_20", 5082},       {"txtVelt_21", 5084},      {"lblVelt_21", 5084},        {"txtVelt_7", 5085},
      {"lblVelt_7", 5085},        {"txtVelt_8", 5086},       {"lblVelt_8", 5086},         {"txtVelt_9", 5087},
      {"lblVelt_9", 5087},        {"cboTheme", 5088},        {"lblTheme", 5088}};
  for (const auto& [name, context] : contexts) {
    if (QWidget* w = Control(name)) SetHelpContext(w, context);
  }
  InstallHelpKey(this);
}

void frmProps::ConnectHandlers() {
  connect(ui->cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { cmdDismiss_Click(); });
  connect(ui->cmdHueProps_0, &QPushButton::clicked, this, [this] { cmdHueProps_Click(0); });
  connect(ui->cmdHueProps_1, &QPushButton::clicked, this, [this] { cmdHueProps_Click(1); });
  connect(ui->cmdSetThemes, &QPushButton::clicked, this, [this] { cmdSetThemes_Click(); });
  connect(ui->cmdVideo, &QPushButton::clicked, this, [this] { cmdVideo_Click(); });
  connect(ui->cboExtras, &QComboBox::currentIndexChanged, this, [this] { cboExtras_Click(); });

  // Box and spinner update each other: a text change sets the spinner and a spinner change
  // rewrites the text. The circle ends because a scroll bar set to the value it already has emits
  // nothing. An entry that lacks either control gets no handlers.
  for (const EffectField& f : kEffectFields) {
    const int32_t i = f.index;
    auto* box = ControlAs<QLineEdit>(ControlName("txtVelt", i));
    auto* spin = ControlAs<QScrollBar>(ControlName("spnVelt", i));
    if (!box || !spin) continue;
    connect(box, &QLineEdit::textChanged, this, [this, i] { txtVelt_Change(i); });
    connect(spin, &QScrollBar::valueChanged, this, [this, i] { spnVelt_Change(i); });
    FilterDigitKeys(box);
    SelectAllOnFocus(box);
    OnFieldKeyDown(box, [this, i](int32_t key) { return txtVelt_KeyDown(i, key); });
    OnFieldLostFocus(box, [this, i] { txtVelt_LostFocus(i); });
  }
  connect(ui->chkVeltStereo, &QCheckBox::stateChanged, this, [this] { chkVeltStereo_Click(); });

  connect(ui->cboTheme, &QComboBox::currentIndexChanged, this, [this] { cboTheme_Click(); });
  connect(ui->chkCycleThemes, &QCheckBox::stateChanged, this, [this] { chkCycleThemes_Click(); });
  connect(ui->chkCycleProps, &QCheckBox::stateChanged, this, [this] { chkCycleProps_Click(); });
  connect(ui->cboCycleProp, &QComboBox::currentIndexChanged, this, [this] { cboCycleProp_Click(); });
  for (int32_t i = 0; i < 3; ++i) {
    auto* box = ControlAs<QLineEdit>(ControlName("txtCycleProps", i));
    SelectAllOnFocus(box);
    // Only the third box takes digits in every case. What the first two accept depends on the
    // chosen property, so eventFilter decides that key by key.
    if (i == 2) FilterDigitKeys(box);
    OnFieldLostFocus(box, [this, i] { txtCycleProps_LostFocus(i); });
  }
}

// --- load ------------------------------------------------------------------

void frmProps::FormLoad() {
  // resizeEvent hands these to LayoutPropsForm as the smallest client size, so they are computed
  // before the window is resized below.
  minWidth_ = ui->fraMainProps->width() + ui->fraColorProps->width() + 20;
  minHeight_ = ui->fraPreview->y() + ui->fraPreview->height() + ui->cmdAccept->height() + 8;
  // 550 pixels wide: the resize grows it to the minimum width at once.
  resize(550, height() - ui->centralwidget->height() + ui->cmdDismiss->y() + ui->cmdDismiss->height() + 3);

  // The resolution list gets its rows here, well before LoadPropsAtStart runs at the end of
  // InitPropsForm.
  PreparePropsWindow();

  FillList(ui->cboExtras, {"Stereogram Settings", "Cycle Property Settings"});
  // The list was left without a selection, so this is a change and cboExtras_Click brings up the
  // first panel.
  SetListIndex("cboExtras", 0);

  ComboSink themes(ui->cboTheme);
  FillThemeList(themes, false);
  ClearListSelection(ui->cboTheme);
  SetListIndex("cboTheme", 0);

  // RefreshFormValues passes on the row number, not the text, for this list and the two below it.
  // Inserting or reordering rows would change what a number means.
  FillList(ui->cboEmitPattern,
           {"Spherical Shell", "Globe Points - 8", "Globe Points - 12", "Globe Points - 16", "Globe Points - 24",
            "Globe Points - 32", "Globe Lines - 4", "Globe Lines - 6", "Globe Lines - 10", "Globe Lines - 16",
            "Globe Lines - 24", "Disk in X-Z Plane", "Disk in Y-Z Plane", "Disks in All Planes"});
  FillList(ui->cboVeltColor, {"Star Distance", "Star Velocity", "Star Acceleration", "Doppler Effect"});
  FillList(ui->cboVeltBright, {"Distance", "Velocity", "Accel.", "Doppler"});
  // This list stays without a selection until ShowExtrasFrame first shows the cycling panel and
  // picks row 0.
  FillList(ui->cboCycleProp, {"Attractor Gravity", "Blending Multiplier"});

  for (const EffectField& f : kEffectFields) {
    // The scope marks the changes made by the setup as coming from code. The spinner range used
    // here, spinLowest to spinHighest, is separate from the lowest and highest values that
    // txtVelt_LostFocus clamps to.
    CodeEdit edit(this);
    SetupSpinBox(ControlAs<QLineEdit>(ControlName("txtVelt", f.index)),
                 ControlAs<QScrollBar>(ControlName("spnVelt", f.index)), f.spinLowest, f.spinHighest, f.length, 0);
  }
  InitPropsForm();
}

void frmProps::InitPropsForm() {
  struct Cone {
    int32_t lowest, highest, length, step;
  };
  // The last row is the only signed one: "-999" needs four characters, while values up to 999 fit
  // in three.
  const Cone cones[4] = {{0, 100, 3, 0}, {0, 100, 3, 0}, {0, 999, 3, 0}, {-999, 999, 4, 5}};
  for (int32_t i = 0; i < 4; ++i) {
    CodeEdit edit(this);
    SetupSpinBox(ControlAs<QLineEdit>(ControlName("txtColorProps", i)), ControlAs<QScrollBar>(ControlName("spnHue", i)),
                 cones[i].lowest, cones[i].highest, cones[i].length, cones[i].step);
  }

  // Each filter, selected in turn, names itself and shows its mask.
  for (int32_t i = 0; i < kColorFilterCount; ++i) {
    // The order matters. The controls are copied into values_, SelectColorFilter works on that
    // copy and returns the filter's name, and ShowFormFilterMask writes the mask from the copy
    // back into the boxes.
    RefreshFormValues();
    ui->cboFilterEffect->addItem(QString::fromStdString(SelectColorFilter(i, kFilterSourceShow, &values_)));
    ShowFormFilterMask();
  }
  // Adding the first filter selected row 0. Clearing the selection makes the stored choice a real
  // index change even when it is row 0.
  ClearListSelection(ui->cboFilterEffect);
  SetListIndex("cboFilterEffect", ReadSettingLong("General", "FilterEffect", 0));

  // Loading waits until the lists have their rows, since an index cannot be selected in an empty
  // list. The welcome step is passed as a callback, so LoadPropsAtStart decides whether and when
  // it runs.
  LoadPropsAtStart(*this, [this] { RunLink(CurrentPropsLinks().showWelcome, this); });

  RefreshColorWheel();
  // This still runs inside the constructor. When ShowPropertiesWindow is building the window,
  // g_instance is not set yet, so OpenPropertiesWindow gives null to code reached from here.
  QApplication::processEvents();
}

void frmProps::PreparePropsWindow() {
  // Row n stands for G_aResolutions[n], so the old rows are removed first; a second call would
  // otherwise append duplicates and break that match.
  ui->cboResolution->clear();
  for (const Resolution& r : G_aResolutions) ui->cboResolution->addItem(QString::fromStdString(ResolutionItemText(r)));
  ClearListSelection(ui->cboResolution);
  platform::RestoreFormPlacement(this, "General\\Main");
  setWindowTitle(QString::fromUtf8(kCaption));
}

// --- layout and panels -----------------------------------------------------

void frmProps::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutPropsForm(minWidth_, minHeight_);
}

void frmProps::LayoutPropsForm(int32_t minWidth, int32_t minHeight) {
  const QSize client = ui->centralwidget->size();
  // A window that is too small is enlarged and the layout is left to the resize event that
  // follows. The frame and menu are added to the minimum: with a window 350 high, a client area of
  // 329 and a minimum of 400, the new height is 400 + 21 = 421.
  if (minWidth > client.width() || minHeight > client.height()) {
    QSize window = size();
    if (minWidth > client.width()) window.setWidth(minWidth + (width() - client.width()));
    if (minHeight > client.height()) window.setHeight(minHeight + (height() - client.height()));
    resize(window);
    return;
  }
  QWidget* pre = ui->fraPreview;
  // The preview takes the space the other parts leave, and it is resized first because the moves
  // below use its new edges. Of the 15 pixels, 10 separate it from fraMainProps and 5 remain at
  // the right; of the 8, 5 lie above the buttons and 3 below.
  pre->resize(client.width() - pre->x() - ui->fraMainProps->width() - 15,
              client.height() - pre->y() - ui->cmdAccept->height() - 8);
  picPreview->resize(pre->width() - 2 * picPreview->x(), pre->height() - picPreview->y() - 5);
  ui->fraMainProps->move(pre->x() + pre->width() + 10, ui->fraMainProps->y());
  ui->chkCycleThemes->move(ui->fraMainProps->x(), ui->chkCycleThemes->y());
  ui->lblTheme->move(ui->fraMainProps->x(), ui->lblTheme->y());
  ui->cboTheme->move(ui->lblTheme->x() + ui->lblTheme->width(), ui->cboTheme->y());
  ui->cmdVideo->move(pre->width() - ui->cmdVideo->width() - 10, ui->cmdVideo->y());
  ui->cmdAccept->move(ui->cmdAccept->x(), pre->y() + pre->height() + 5);
  ui->cmdDismiss->move(pre->x() + pre->width() - ui->cmdDismiss->width(), ui->cmdAccept->y());
}

void frmProps::SelectPropsPanel(int32_t panel) {
  // Any other number leaves the current panel as it is, and keeps buttons[panel] inside its two
  // entries.
  if (panel != 0 && panel != 1) return;
  QPushButton* buttons[2] = {ui->cmdHueProps_0, ui->cmdHueProps_1};
  for (int32_t i = 0; i < 2; ++i) {
    QFont f = buttons[i]->font();
    f.setBold(panel == i);
    buttons[i]->setFont(f);
  }
  ui->fraHueProps_0->setVisible(panel == 0);
  ui->fraHueProps_1->setVisible(panel == 1);
  QPushButton* b = buttons[panel];
  // The opaque strip lies over the chosen button's bottom edge, so it has to move whenever the
  // panel changes. It is inset by a pixel or two to leave the button's side borders visible.
  ui->picButtonBlock->setGeometry(b->x() + 1, b->y() + b->height() - 2, b->width() - 3, ui->picButtonBlock->height());
  // The wedge lines are items of the hue wheel rather than children of the second panel, so hiding
  // the panel does not hide them.
  for (int32_t i = 0; i < 5; ++i) {
    if (WedgeLineItem* line = ui->imgHueWheel->WedgeLineAt(i)) line->setVisible(panel == 1);
  }
  if (panel == 1) RefreshColorWheel();
}

// cycleIndex is the row of cboExtras that stands for the cycling panel.
void frmProps::ShowExtrasFrame(int32_t cycleIndex) {
  QWidget* frames[2] = {ui->fraExtras_0, ui->fraExtras_1};
  const int32_t chosen = ui->cboExtras->currentIndex();
  // The chosen frame is not raised; the other one is lowered beneath it. With no row chosen (-1)
  // both are disabled and lowered.
  for (int32_t i = 0; i < 2; ++i) {
    frames[i]->setEnabled(chosen == i);
    if (chosen != i) frames[i]->lower();
  }
  // The first visit to the cycling panel selects a property so that its fields have something to
  // show. Later visits keep the user's choice.
  if (chosen == cycleIndex && ui->cboCycleProp->currentIndex() == -1) SetListIndex("cboCycleProp", 0);
}

// --- the controls as the rules see them ------------------------------------

QWidget* frmProps::Control(std::string_view name) const { return controls_.value(Name(name), nullptr); }

// An unknown name gives empty text rather than an error. This lets RefreshFormValues walk whole
// arrays by number even where the form has no such box.
std::string frmProps::Text(std::string_view name) const {
  QWidget* w = Control(name);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text().toStdString();
  if (auto* list = qobject_cast<QComboBox*>(w))
    return list->currentIndex() < 0 ? std::string() : list->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
  return {};
}

void frmProps::SetText(std::string_view name, std::string_view text) {
  QWidget* w = Control(name);
  const QString t = Name(text);
  // The scope has to be alive while the text is set, because change handlers run inside the call
  // and txtVelt_Change asks CodeIsEditing(). Combo boxes are not handled here; they are set
  // through SetListIndex.
  CodeEdit edit(this);
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    SetFieldText(box, t);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(t);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(t);
  }
}

int32_t frmProps::ListIndex(std::string_view name) const {
  auto* list = ControlAs<QComboBox>(name);
  return list ? list->currentIndex() : -1;
}

void frmProps::SetListIndex(std::string_view name, int32_t index) {
  auto* list = ControlAs<QComboBox>(name);
  if (!list) return;
  // Clearing the selection is handled here, and any other index goes to the free function.
  if (index == -1) {
    list->setCurrentIndex(-1);
    return;
  }
  // The nerx:: prefix is needed because the member of the same name hides the free function. The
  // same holds for CheckValue, SetCheckValue and the property-set calls below.
  nerx::SetListIndex(list, index);
}

int32_t frmProps::ListCount(std::string_view name) const {
  auto* list = ControlAs<QComboBox>(name);
  return list ? list->count() : 0;
}

void frmProps::ClickList(std::string_view name) {
  // Qt emits nothing when a list is set to the row it already shows. Raising the signal by hand
  // runs the handlers again for an unchanged row.
  if (auto* list = ControlAs<QComboBox>(name)) emit list->currentIndexChanged(list->currentIndex());
}

int32_t frmProps::CheckValue(std::string_view name) const {
  auto* box = ControlAs<QCheckBox>(name);
  // A missing box reads as 0, the same as an unchecked one.
  return box ? nerx::CheckValue(box) : 0;
}

void frmProps::SetCheckValue(std::string_view name, int32_t value) {
  if (auto* box = ControlAs<QCheckBox>(name)) nerx::SetCheckValue(box, value);
}

// --- property sets ---------------------------------------------------------

void frmProps::ResetPropsToFactory() { nerx::ResetPropsToFactory(*this); }
void frmProps::LoadPropsFromRegistry() { nerx::LoadPropsFromRegistry(*this); }
bool frmProps::SavePropsToRegistry() { return nerx::SavePropsToRegistry(*this); }
void frmProps::TransferDisplaySettings(int32_t operation) { nerx::TransferDisplaySettings(*this, operation); }

void frmProps::ApplyThemeRecord(std::string_view record) {
  // The color part of a theme is passed in as a callback. cboTheme_Click hands over the same 20
  // and 30, so a theme looks the same whether it is applied from here or from the list; keep the
  // two calls equal.
  nerx::ApplyThemeRecord(*this, record, [this](std::string_view r) { ApplyColorPreset(r, 20, 30); });
}

// --- engine view -----------------------------------------------------------

void frmProps::RefreshFormValues() {
  // values_ is a snapshot and does not follow later edits, so this must run before code that reads
  // it, as in InitPropsForm and cmdVideo_Click. The texts are copied unchecked and may be empty or
  // outside their range.
  for (size_t i = 0; i < values_.txtVelt.size(); ++i) values_.txtVelt[i] = Text(ControlName("txtVelt", int32_t(i)));
  values_.txtBlendMult = Text("txtBlendMult");
  for (size_t i = 0; i < values_.txtColorProps.size(); ++i) {
    values_.txtColorProps[i] = Text(ControlName("txtColorProps", int32_t(i)));
  }
  for (size_t i = 0; i < values_.txtFilterRGB.size(); ++i) {
    values_.txtFilterRGB[i] = Text(ControlName("txtFilterRGB", int32_t(i)));
  }
  for (size_t i = 0; i < values_.txtDesktopBlend.size(); ++i) {
    values_.txtDesktopBlend[i] = Text(ControlName("txtDesktopBlend", int32_t(i)));
  }
  // Lists are stored as row numbers, with -1 for no selection.
  values_.cboVeltColor = ListIndex("cboVeltColor");
  values_.cboVeltBright = ListIndex("cboVeltBright");
  values_.cboEmitPattern = ListIndex("cboEmitPattern");
  values_.cboFilterEffect = ListIndex("cboFilterEffect");
  values_.chkBrightCycle = CheckValue("chkBrightCycle");
  values_.chkVeltStereo = CheckValue("chkVeltStereo");
  values_.chkCycleProps = CheckValue("chkCycleProps");
}

void frmProps::ShowFormFilterMask() {
  // Only the filter mask travels back from the snapshot to the controls; the other values go one
  // way.
  for (size_t i = 0; i < values_.txtFilterRGB.size(); ++i) {
    SetText(ControlName("txtFilterRGB", int32_t(i)), values_.txtFilterRGB[i]);
  }
}

// --- fields: key and focus events ------------------------------------------

void frmProps::OnFieldKeyDown(QLineEdit* box, std::function<bool(int32_t)> handler) {
  if (!box) return;
  // A box has one handler of each kind, so registering again replaces the earlier one.
  keyDown_.insert(box, std::move(handler));
  box->installEventFilter(this);
}

void frmProps::OnFieldLostFocus(QLineEdit* box, std::function<void()> handler) {
  if (!box) return;
  lostFocus_.insert(box, std::move(handler));
  // Effect boxes are registered here and in OnFieldKeyDown. Installing the same filter object
  // twice does not deliver an event twice, so neither handler runs double.
  box->installEventFilter(this);
}

// Also called directly by cmdAccept_Click for the focused control. Controls that are not line
// edits, or that have no handler, are ignored.
void frmProps::RunLostFocus(QWidget* control) {
  auto* box = qobject_cast<QLineEdit*>(control);
  if (!box) return;
  auto it = lostFocus_.find(box);
  if (it != lostFocus_.end() && it.value()) it.value()();
}

bool frmProps::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (const int32_t code = ArrowKeyCode(key->key())) {
      auto it = keyDown_.find(box);
      // Returning true swallows the arrow key, so the box does not also act on it. If the handler
      // declines, the key goes on as usual.
      if (it != keyDown_.end() && it.value() && it.value()(code)) return true;
    }
    // The low and high cycle values take decimals only for a property
    // whose fields are longer than five characters.
    if (box == ui->txtCycleProps_0 || box == ui->txtCycleProps_1) {
      const QString t = key->text();
      const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
      // Only printable characters and Backspace (8) are checked. Combinations with Ctrl, Alt or
      // Meta pass through, so shortcuts such as copy and paste keep working.
      if (plain && !t.isEmpty() && (t[0].unicode() >= 32 || t[0].unicode() == 8)) {
        const char32_t c = t[0].unicode();
        // The limit of the low box decides for both boxes: at 5 only digits are accepted, at 6
        // decimals are allowed. The decimal check is also given the current and the selected text,
        // because a key replaces the selection.
        const bool ok = TypingLimit(ui->txtCycleProps_0) < 6
                            ? AcceptDigitKey(c)
                            : AcceptDecimalKey(box->text().toStdString(), box->selectedText().toStdString(), c);
        if (!ok) {
          Beep();
          return true;
        }
      }
    }
  } else if (box && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A window losing the activation or a popup opening is no move of the
    // focus to another control.
    if (!suppressLostFocus_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      RunLostFocus(box);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// A QMainWindow has no default or cancel button of its own, so Enter and Escape are forwarded
// here. Keys that the focused child handles itself do not arrive. Both keys are consumed even when
// the button cannot be clicked.
void frmProps::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (ui->cmdAccept->isEnabled() && ui->cmdAccept->isVisible()) ui->cmdAccept->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    if (cancelButton_ && cancelButton_->isEnabled() && cancelButton_->isVisible()) cancelButton_->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// --- closing ---------------------------------------------------------------

void frmProps::Unload() {
  // close() runs closeEvent before it returns, so the flag covers exactly that call. Clearing it
  // afterwards is possible because the deletion is deferred with deleteLater.
  unloadFromCode_ = true;
  close();
  unloadFromCode_ = false;
}

void frmProps::closeEvent(QCloseEvent* event) {
  // The close is not refused here; a failed save has already stopped cmdAccept_Click before
  // Unload. The signal comes last because its receiver schedules the deletion of the window.
  Form_QueryUnload(unloadFromCode_);
  Form_Unload();
  event->accept();
  emit unloaded();
}

void frmProps::Form_QueryUnload(bool fromCode) {
  // Any close not from code stops a running preview.
  if (!fromCode) G_bCancel = true;
}

void frmProps::Form_Unload() {
  // The position goes under the same key that PreparePropsWindow restores it from.
  ShowMouseCursor();
  platform::SaveFormPlacement(this, "General\\Main");
  platform::WinHelp(this, G_sHelpFile, platform::kHelpQuit, 0);
}

// --- buttons and menus -----------------------------------------------------

void frmProps::cmdAccept_Click() {
  // The field being edited is left first, so its clamp has run before the
  // save (the focus change alone does not reach a field of an inactive window).
  QWidget* focused = focusWidget();
  if (focused && focused != ui->cmdAccept) RunLostFocus(focused);
  // Moving the focus makes the field lose it and would run its handler a second time. The flag
  // blocks that, since the handler has just been called directly.
  suppressLostFocus_ = true;
  ui->cmdAccept->setFocus(Qt::OtherFocusReason);
  suppressLostFocus_ = false;
  QApplication::processEvents();
  // A store that refuses the save keeps the window and its edits.
  if (!SavePropsToRegistry()) return;
  Unload();
}

void frmProps::cmdDismiss_Click() { Unload(); }

void frmProps::cmdHueProps_Click(int32_t index) { SelectPropsPanel(index); }

// 1 is the row of "Cycle Property Settings" in the list filled by FormLoad; it has to follow if
// the rows are reordered.
void frmProps::cboExtras_Click() { ShowExtrasFrame(1); }

void frmProps::cmdSetThemes_Click() {
  RunLink(CurrentPropsLinks().showAdvanced, this);
  // The advanced window may have changed the hue-wheel divisions.
  RefreshHuePreview([this] { DrawHueCone(); });
}

void frmProps::cmdVideo_Click() {
  // A recording runs themes, which overwrite the cycled properties; the
  // window keeps showing and saving the user's.
  const auto min = G_aCycleMin;
  // These are full copies, not references, so whatever the recording writes to the globals cannot
  // reach them.
  const auto max = G_aCycleMax;
  const auto frames = G_aCycleFrames;
  // The snapshot is refreshed first so that code started by the link sees the edits now in the
  // window, saved or not.
  RefreshFormValues();
  RunLink(CurrentPropsLinks().showVideo, this);
  G_aCycleMin = min;
  G_aCycleMax = max;
  G_aCycleFrames = frames;
}

void frmProps::mnuFileArray_Click(int32_t index) {
  if (RunLink(CurrentPropsLinks().fileMenuCommand, this, int(index))) return;
  // Without the template window, Exit still closes the window unsaved.
  if (index == 5) Unload();
}

void frmProps::mnuEditArray_Click(int32_t index) {
  // Item 1 is a separator, so only 0 and 2 do anything. "No" is the default button of the
  // question, which keeps a stray Enter from discarding the settings.
  if (index == 0) {
    const int32_t answer = MsgBox(
        "Reset Factory Settings Confirmation\r\n\r\nDo you really want to reset the properties back to the factory "
        "settings?",
        kMbYesNo | kMbQuestion | kMbDefaultButton2, "Nerx Veltrane", this);
    if (answer == kIdYes) ResetPropsToFactory();
  } else if (index == 2) {
    cmdSetThemes_Click();
  }
}

void frmProps::mnuHelpArray_Click(int32_t index) { RunLink(CurrentPropsLinks().helpMenuCommand, this, int(index)); }

// --- effect fields ---------------------------------------------------------

void frmProps::txtVelt_Change(int32_t index) {
  auto* box = ControlAs<QLineEdit>(ControlName("txtVelt", index));
  auto* spin = ControlAs<QScrollBar>(ControlName("spnVelt", index));
  if (!box || !spin) return;
  const auto v = EffectSpinnerValue(index, box->text().toStdString());
  // This branch needs a visible window; during loading the particle count takes the ordinary path
  // below.
  if (index == 2 && isVisible()) {
    // While the user types a particle count its spinner stays; a count set
    // by code (a theme, a template, a reset) moves it silently, so the next
    // spinner click steps from the count shown.
    if (CodeIsEditing() && v) SetSpinnerValue(spin, *v);
    return;
  }
  // A value outside the spinner's range is left for the clamp on leaving the field. If the range
  // were 10 to 100 and the user typed 50, the first "5" would otherwise push the spinner to 10,
  // and spnVelt_Change would write "10" over the typing.
  if (!v || *v < spin->minimum() || *v > spin->maximum()) return;
  spin->setValue(*v);
}

bool frmProps::txtVelt_KeyDown(int32_t index, int32_t keyCode) {
  auto* box = ControlAs<QLineEdit>(ControlName("txtVelt", index));
  if (!box) return false;
  const auto text = EffectArrowText(index, box->text().toStdString(), keyCode);
  // An arrow key is consumed even when there is no new text, so the caret does not move; other
  // keys are passed on.
  if (!text) return keyCode == kKeyUp || keyCode == kKeyDown;
  SetText(ControlName("txtVelt", index), *text);
  return true;
}

void frmProps::txtVelt_LostFocus(int32_t index) {
  const EffectField* f = FindEffectField(index);
  auto* box = ControlAs<QLineEdit>(ControlName("txtVelt", index));
  if (!f || !box) return;
  {
    // The inner block ends the scope before the spinner is synchronized below. The clamp uses the
    // field's own whole-number limits rather than the spinner's.
    CodeEdit edit(this);
    ClampTextBox(box, kClampWhole, float(f->lowest), float(f->highest));
  }
  // Typing a particle count does not move its spinner, so the spinner catches up here. A count
  // beyond the spinner's range stays in the box and the spinner keeps its place.
  if (index == 2) {
    auto* spin = ui->spnVelt_2;
    const auto v = EffectSpinnerValue(2, box->text().toStdString());
    if (v && *v >= spin->minimum() && *v <= spin->maximum()) spin->setValue(*v);
  }
}

void frmProps::spnVelt_Change(int32_t index) {
  auto* spin = ControlAs<QScrollBar>(ControlName("spnVelt", index));
  if (!spin) return;
  // Setting the text runs txtVelt_Change, which converts it back with EffectSpinnerValue. The two
  // conversions have to agree, or one click would move the spinner again.
  SetText(ControlName("txtVelt", index), EffectTextForSpinner(index, spin->value()));
}

void frmProps::chkVeltStereo_Click() {
  // Only the controls are disabled; their texts stay, and RefreshFormValues still copies them.
  const bool enabled = CheckValue("chkVeltStereo") == 1;
  for (const char* name : {"lblVelt_20", "lblVelt_21", "txtVelt_20", "txtVelt_21", "spnVelt_20", "spnVelt_21"}) {
    if (QWidget* w = Control(name)) w->setEnabled(enabled);
  }
}

// --- theme and cycling fields ----------------------------------------------

void frmProps::cboTheme_Click() {
  // The handler is tied to an index change, so it runs when code selects a theme as well as when
  // the user does.
  ThemeListClicked(*this, [this](std::string_view r) { ApplyColorPreset(r, 20, 30); });
}

void frmProps::chkCycleThemes_Click() { EnablePropControls(); }

void frmProps::chkCycleProps_Click() { EnableCycleControls(CheckValue("chkCycleProps") == 1); }

void frmProps::cboCycleProp_Click() { ShowCycleProp(); }

void frmProps::txtCycleProps_LostFocus(int32_t index) {
  // The edit is filed under the property selected at this moment, so it has to be stored before
  // cboCycleProp moves to another row. With no property selected the row passed is -1.
  StoreCycleEdit(ControlAs<QLineEdit>(ControlName("txtCycleProps", index)), ListIndex("cboCycleProp"));
}

// --- the single instance ---------------------------------------------------

frmProps* OpenPropertiesWindow() { return g_instance.data(); }

frmProps* ShowPropertiesWindow() {
  // The window has no parent to delete it, so the unloaded connection below is what frees it.
  // While an instance exists, a further call only shows it again and brings it to the front.
  if (!g_instance) {
    auto* form = new frmProps();
    g_instance = form;
    // Deleted once control is back in the event loop that closed it, so no
    // handler of the window is still running.
    QObject::connect(form, &frmProps::unloaded, form, &QObject::deleteLater);
  }
  g_instance->show();
  g_instance->raise();
  g_instance->activateWindow();
  return g_instance.data();
}

}  // namespace nerx
