/*
 * Builds the recording dialog and hands its controls to the video rules, which call back through
 * the VideoWindow overrides near the end. The constructor wires the signals and registers the
 * window; Form_Load must follow before the window is shown, because it fills the lists that the
 * stored settings select from. Focus leaving a number box runs that box's rule, which can resize
 * picture and window through SizeToVideoFrame. Closing goes through Form_Unload, which saves once,
 * and waits while clickDepth_ shows a recording click still on the stack. cancel_ holds what Esc
 * means at the moment.
 */
#include "video/frmVideo.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPalette>
#include <QStandardPaths>

#include "config/fields_qt.h"
#include "config/field_rules.h"
#include "core/globals.h"
#include "core/numeric.h"
#include "core/product.h"
#include "engine/canvas.h"
#include "platform/frame_view_qt.h"
#include "platform/help_qt.h"
#include "platform/placement_qt.h"
#include "platform/system_qt.h"
#include "ui_frmVideo.h"
#include "video/avi_output.h"
#include "video/eula.h"
#include "video/file_io.h"
#include "video/video_rules.h"

namespace nerx {

namespace {

// Sizes in pixels of the designed layout (15 twips to the pixel).
constexpr int kPicLeft = 8, kPicTop = 82;
constexpr int kMinClientWidth = 420, kMinClientHeight = 240;  // 6300 x 3600 twips

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

frmVideo::frmVideo(QWidget* parent) : QDialog(parent), ui(new Ui::frmVideo) {
  ui->setupUi(this);
  picPreview_ = new platform::FrameView(QStringLiteral("picPreview"), QStringLiteral("frmVideo"), ui->fraPreview);
  picPreview_->move(kPicLeft, kPicTop);
  picPreview_->setFixedSize(320, 240);

  for (QLineEdit* box : {ui->txtFrames, ui->txtWidth, ui->txtHeight, ui->txtBlackFrames_0, ui->txtBlackFrames_1}) {
    FilterDigitKeys(box);
    SelectAllOnFocus(box);
    // The window filters these boxes' events itself, so eventFilter sees them lose focus and can
    // run their rules.
    box->installEventFilter(this);
  }
  SetTypingLimit(ui->txtFrames, 6);
  SetTypingLimit(ui->txtWidth, 4);
  SetTypingLimit(ui->txtHeight, 4);
  SetTypingLimit(ui->txtBlackFrames_0, 3);
  SetTypingLimit(ui->txtBlackFrames_1, 3);
  // The folder and file boxes show the button face, as read-only boxes do.
  for (QLineEdit* box : {ui->txtVideoDir, ui->txtVideoFile}) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    box->setPalette(p);
  }

  // activated fires on a user's choice, not when code sets the index. Code that changes a list
  // therefore has to call CalcTotalFrames itself, as LoadVideoSettings and RestoreVideoDefaults
  // do.
  connect(ui->cboCapture, &QComboBox::activated, this, [this] { CalcTotalFrames(*this); });
  connect(ui->cboFPS, &QComboBox::activated, this, [this] { CalcTotalFrames(*this); });
  connect(ui->cmdDispPreview, &QPushButton::clicked, this, &frmVideo::cmdDispPreview_Click);
  connect(ui->cmdClose, &QPushButton::clicked, this, &frmVideo::cmdClose_Click);
  connect(ui->cmdHelp, &QPushButton::clicked, this, &frmVideo::cmdHelp_Click);
  connect(ui->cmdRestoreDefaults, &QPushButton::clicked, this, &frmVideo::cmdRestoreDefaults_Click);
  connect(ui->cmdSelectFile, &QPushButton::clicked, this, &frmVideo::cmdSelectFile_Click);
  connect(ui->chkAgree, &QCheckBox::clicked, this, &frmVideo::chkAgree_Click);
  connect(ui->cmdAgree, &QPushButton::clicked, this, &frmVideo::cmdAgree_Click);
  connect(ui->cmdEULA, &QPushButton::clicked, this, &frmVideo::cmdEULA_Click);
  // SetRecording finds the window through this registration; the destructor withdraws it.
  SetVideoWindow(this);
}

frmVideo::~frmVideo() {
  // The picture is a child widget and is destroyed after this body has run, so a canvas target
  // still pointing at it has to be dropped here.
  if (G_oCanvasTarget == picPreview_) G_oCanvasTarget = nullptr;
  // Cleared only while it still names this window, so that a window registered later keeps its
  // place.
  if (CurrentVideoWindow() == this) SetVideoWindow(nullptr);
  delete ui;
}

QLineEdit* frmVideo::Box(VideoField field) const {
  switch (field) {
    case VideoField::Frames: return ui->txtFrames;
    case VideoField::Width: return ui->txtWidth;
    case VideoField::Height: return ui->txtHeight;
    case VideoField::BlackBegin: return ui->txtBlackFrames_0;
    case VideoField::BlackEnd: return ui->txtBlackFrames_1;
  }
  // Reached only for a value outside the enumeration; callers use the pointer without a null
  // check.
  return ui->txtFrames;
}

void frmVideo::Form_Load() {
  setWindowTitle(QStringLiteral("%1 Video Creation").arg(QString::fromUtf8(product::kName)));
  ui->cmdRestoreDefaults->setText(QStringLiteral("Restore Defaults:\n(If Video Compression fails)"));
  platform::RestoreFormPlacement(this, "General\\Video");

  ui->cboCapture->clear();
  ui->cboCapture->addItems(
      {QStringLiteral("Frames of Animation:"), QStringLiteral("Seconds of Animation:"), QStringLiteral("Minutes of Animation:")});
  // Qt selects the first entry when items are added to an empty combo box. Clearing that leaves
  // the choice to LoadVideoSettings, where "none" is a possible result.
  ClearListSelection(ui->cboCapture);
  ui->cboFPS->clear();
  // Entry i stands at index i - 1, so 24 frames a second is index 23. FpsIndexOf and
  // DispPreviewClick count on this offset.
  for (int i = 1; i <= 30; ++i) ui->cboFPS->addItem(QString::number(i));
  ClearListSelection(ui->cboFPS);

  const std::string movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString();
  // Comes before the agreement check because loading ends in SizeToVideoFrame; ShowAgreementPanel
  // then replaces that window size with its own.
  LoadVideoSettings(*this, DefaultVideoFolder(platform::ProgramFolder().toStdString(), movies));
  // AVIFileInit: FFmpeg needs no set-up.

  const bool agreed = EulaAgreed();
  ui->cmdEULA->setVisible(agreed);
  ui->cmdHelp->setVisible(agreed);
  ui->fraProps->setVisible(agreed);
  ui->fraPreview->setVisible(agreed);
  ui->fraVideoEULA->setVisible(!agreed);
  if (!agreed) ShowAgreementPanel();
  SyncPanels();
}

void frmVideo::ShowAgreementPanel() {
  QGroupBox* f = ui->fraVideoEULA;
  f->setGeometry(ui->fraProps->x(), ui->fraProps->y(), f->width(), 356);  // 5340 twips
  resize(width(), f->y() + f->height() + 5);
  FormResize();
  // From here each control is placed from the one before: the text takes the frame's height less
  // its own top, the button and 12 pixels, the check box goes below the text, and the button lines
  // up with the check box. Changing the order would use stale positions.
  ui->txtEULA->resize(ui->txtEULA->width(), f->height() - ui->txtEULA->y() - ui->cmdAgree->height() - 12);
  ui->chkAgree->move(ui->chkAgree->x(), ui->txtEULA->y() + ui->txtEULA->height() + 8);
  ui->cmdAgree->move(ui->cmdAgree->x(), ui->chkAgree->y() - 3);
  ui->txtEULA->setPlainText(Q(BuildEulaText(true)));
  // Close is placed in window coordinates, hence the frame's own offset is added to positions
  // inside the frame.
  ui->cmdClose->move(f->x() + f->width() - ui->cmdClose->width() - 10,
                     f->y() + ui->txtEULA->y() + ui->txtEULA->height() + 5);
  QWidget::setTabOrder(ui->cmdAgree, ui->cmdClose);
}

// Restore Defaults sits on the window beside the settings frame and goes
// with it.
void frmVideo::SyncPanels() {
  // isHidden reports an explicit hide. isVisible would be false for everything while Form_Load
  // runs, as the window itself is not shown yet.
  ui->cmdRestoreDefaults->setVisible(!ui->fraProps->isHidden());
  ui->cmdRestoreDefaults->raise();
  ui->cmdClose->raise();
  ui->cmdHelp->raise();
  ui->cmdEULA->raise();
}

void frmVideo::Form_Unload() {
  // The close box can lead here twice: from closeEvent directly, and through done, because
  // QDialog::closeEvent calls reject. The flag keeps placement and settings to one write.
  if (unloaded_) return;
  unloaded_ = true;
  platform::SaveFormPlacement(this, "General\\Video");
  SaveVideoSettings(*this);
  // AVIFileExit: nothing to end.
}

void frmVideo::SizeToVideoFrame() {
  // Text without a number counts as 0, and the upper bound keeps the sums below far from integer
  // overflow.
  const int w = std::clamp<int>(RoundToInteger(Val(ui->txtWidth->text().toStdString())).value_or(0), 0, 32767);
  const int h = std::clamp<int>(RoundToInteger(Val(ui->txtHeight->text().toStdString())).value_or(0), 0, 32767);
  picPreview_->setFixedSize(w, h);
  QGroupBox* fp = ui->fraPreview;
  // The frame keeps the picture's left margin on both sides but never gets narrower than 400 or
  // lower than 100. A 640 x 480 picture at (8, 82) gives 656 x 565; a 320 x 240 one gives 400 x
  // 325.
  fp->resize(std::max(400, 2 * picPreview_->x() + w), std::max(100, picPreview_->y() + h + 3));
  resize(2 * fp->x() + fp->width(), fp->y() + fp->height() + 3);
  FormResize();
  // Taken after FormResize, which may have widened the window to its minimum.
  const int closeLeft = width() - ui->cmdClose->width() - 5;
  ui->cmdClose->move(closeLeft, ui->cmdClose->y());
  ui->cmdHelp->move(closeLeft, ui->cmdHelp->y());
  ui->cmdEULA->move(closeLeft, ui->cmdEULA->y());
  // The boxes get the numbers actually used, so text and picture agree.
  SetFieldText(VideoField::Width, std::to_string(w));
  SetFieldText(VideoField::Height, std::to_string(h));
  picPreview_->setFixedSize(w, h);
}

void frmVideo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// Also called after the window's own resizes: a window not yet shown gets
// its resize events only when it is.
void frmVideo::FormResize() {
  if (width() < kMinClientWidth || height() < kMinClientHeight) {
    // On a visible window this comes back in through resizeEvent; the nested call finds both
    // minimums met and does not resize again.
    resize(std::max(width(), kMinClientWidth), std::max(height(), kMinClientHeight));
  }
  ui->fraProps->resize(width() - 2 * ui->fraProps->x(), ui->fraProps->height());
  ui->fraPreview->resize(width() - 2 * ui->fraPreview->x(), ui->fraPreview->height());
  QPushButton* r = ui->cmdRestoreDefaults;
  r->move(width() - r->width() - 9, r->y());
  for (QLineEdit* box : {ui->txtVideoDir, ui->txtVideoFile}) {
    // The boxes stop short of Restore Defaults, which lies over the right end of the settings
    // frame.
    box->resize(ui->fraProps->width() - box->x() - r->width() - 5, box->height());
  }
}

bool frmVideo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == ui->txtFrames) FramesLostFocus(*this);
    else if (watched == ui->txtWidth) WidthLostFocus(*this);
    else if (watched == ui->txtHeight) HeightLostFocus(*this);
    else if (watched == ui->txtBlackFrames_0) BlackFramesLostFocus(*this, 0);
    else if (watched == ui->txtBlackFrames_1) BlackFramesLostFocus(*this, 1);
  }
  // The event is passed on, because the line edit still has its own focus handling to do.
  return QDialog::eventFilter(watched, event);
}

void frmVideo::cmdDispPreview_Click() {
  // Start raises the depth to 1 and stays here for the whole recording. A nested Stop takes it to
  // 2 and back to 1, so only the return of the starting click reaches 0 and carries out a delayed
  // close.
  ++clickDepth_;
  DispPreviewClick(*this);
  --clickDepth_;
  // A close asked for during the recording happens once it has returned.
  if (clickDepth_ == 0 && closeRequested_) {
    closeRequested_ = false;
    cmdClose_Click();
  }
}

void frmVideo::cmdClose_Click() {
  G_bCancel = true;
  done(QDialog::Rejected);
}

void frmVideo::cmdHelp_Click() { platform::WinHelp(this, G_sHelpFile, platform::kHelpContext, 8500); }

void frmVideo::cmdRestoreDefaults_Click() { RestoreVideoDefaults(*this); }

void frmVideo::cmdSelectFile_Click() { SelectVideoFile(*this, G_oFileIO()); }

void frmVideo::chkAgree_Click() { ui->cmdAgree->setEnabled(ui->chkAgree->isChecked()); }

void frmVideo::cmdAgree_Click() {
  // The answer is stored before the panels change, so the next Form_Load goes straight to the
  // settings.
  StoreEulaAgreed();
  ui->cmdHelp->setVisible(true);
  ui->fraProps->setVisible(true);
  ui->fraPreview->setVisible(true);
  ui->fraVideoEULA->setVisible(false);
  ui->cmdClose->move(width() - ui->cmdClose->width() - 5, 10);  // Top 150 twips
  ui->cmdHelp->move(ui->cmdClose->x(), ui->cmdHelp->y());
  ui->cmdEULA->move(ui->cmdClose->x(), 69);  // Top 1040 twips
  ui->cmdEULA->setVisible(true);
  // The agreement panel had given the window its own size, so the stored frame size is applied
  // again.
  ReloadFrameSize(*this);
  SyncPanels();
}

void frmVideo::cmdEULA_Click() {
  ui->chkAgree->setVisible(false);
  ui->cmdAgree->setVisible(false);
  QGroupBox* f = ui->fraVideoEULA;
  // A toggle: with the text showing, the settings come back; otherwise the text covers the area
  // from the top of the settings to the bottom of the preview, and the same button becomes its
  // Close.
  if (!f->isHidden()) {
    ui->fraProps->setVisible(true);
    ui->cmdEULA->move(ui->cmdEULA->x(), 69);
    ui->cmdEULA->setVisible(true);
    ui->cmdEULA->setText(QStringLiteral("EULA..."));
    cancel_ = CancelButton::Close;
  } else {
    f->setGeometry(ui->fraProps->x(), ui->fraProps->y(), ui->fraProps->width(),
                   ui->fraPreview->y() + ui->fraPreview->height() - ui->fraProps->y());
    ui->txtEULA->setGeometry(ui->txtEULA->x(), 20, f->width() - 2 * ui->txtEULA->x(), f->height() - 20 - 4);
    ui->txtEULA->setPlainText(Q(BuildEulaText(false)));
    f->raise();
    ui->fraProps->setVisible(false);
    ui->cmdEULA->move(ui->cmdEULA->x(), 4);
    ui->cmdEULA->raise();
    ui->cmdEULA->setText(QStringLiteral("Close"));
    cancel_ = CancelButton::Eula;
  }
  // Both branches only switch the settings frame; the visibility of the rest is derived from it,
  // so text and settings never show together.
  const bool props = !ui->fraProps->isHidden();
  ui->cmdClose->setVisible(props);
  ui->cmdHelp->setVisible(props);
  ui->fraPreview->setVisible(props);
  f->setVisible(!props);
  SyncPanels();
  if (!props) ui->cmdEULA->raise();
}

void frmVideo::reject() {
  // The base reject is not called, so Esc has only the effect of the matching button, and none
  // while that button is disabled or, for the EULA and Close, hidden.
  switch (cancel_) {
    case CancelButton::Record:
      if (ui->cmdDispPreview->isEnabled()) cmdDispPreview_Click();
      break;
    case CancelButton::Eula:
      if (!ui->cmdEULA->isHidden() && ui->cmdEULA->isEnabled()) cmdEULA_Click();
      break;
    case CancelButton::Close:
      if (!ui->cmdClose->isHidden() && ui->cmdClose->isEnabled()) cmdClose_Click();
      break;
  }
}

void frmVideo::closeEvent(QCloseEvent* event) {
  if (clickDepth_ > 0) {
    // The close box while recording: Stop first; the window goes once the
    // recording's handler has returned (it is still on the stack).
    event->ignore();
    closeRequested_ = true;
    // The caption is tested because the same button starts recordings: with the start caption
    // showing, this click would begin another one inside the first.
    if (RecordCaption() == kStopRecordingCaption) cmdDispPreview_Click();
    return;
  }
  G_bCancel = true;
  Form_Unload();
  QDialog::closeEvent(event);
}

void frmVideo::done(int result) {
  // Same delay as in closeEvent, for callers that end the dialog directly; cmdDispPreview_Click
  // repeats the close at depth 0.
  if (clickDepth_ > 0) {
    closeRequested_ = true;
    if (RecordCaption() == kStopRecordingCaption) cmdDispPreview_Click();
    return;
  }
  Form_Unload();
  QDialog::done(result);
}

// --- the controls for the rules --------------------------------------------

std::string frmVideo::FieldText(VideoField field) const { return Box(field)->text().toStdString(); }
// The nerx:: prefix is needed, since the member of the same name hides the free function.
void frmVideo::SetFieldText(VideoField field, const std::string& text) { nerx::SetFieldText(Box(field), Q(text)); }
void frmVideo::ClampField(VideoField field, int32_t lowest, int32_t highest) {
  ClampTextBox(Box(field), kClampWhole, static_cast<float>(lowest), static_cast<float>(highest));
}
// -1 when nothing is selected, which TotalFrames counts as no frames and raises to 1.
int32_t frmVideo::CaptureIndex() const { return ui->cboCapture->currentIndex(); }
void frmVideo::SetCaptureIndex(int32_t index) { SetListIndex(ui->cboCapture, index); }
int32_t frmVideo::FpsIndex() const { return ui->cboFPS->currentIndex(); }
void frmVideo::SetFpsIndex(int32_t index) { SetListIndex(ui->cboFPS, index); }
std::string frmVideo::FpsText() const { return ui->cboFPS->currentText().toStdString(); }
int32_t frmVideo::CycleThemes() const { return CheckValue(ui->chkCycleThemes); }
void frmVideo::SetCycleThemes(int32_t value) { SetCheckValue(ui->chkCycleThemes, value); }
void frmVideo::SetTotalFramesCaption(const std::string& text) { ui->lblTotalFrames->setText(Q(text)); }
void frmVideo::SetFrameStatus(const std::string& text) {
  QString t = Q(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ui->lblFrameStatus->setText(t);
  // repaint draws at once; a normal update would wait for the event loop while the recording keeps
  // this thread busy.
  ui->lblFrameStatus->repaint();
}
void frmVideo::SetVideoDirText(const std::string& text) { ui->txtVideoDir->setText(Q(text)); }
void frmVideo::SetVideoFileText(const std::string& text) {
  ui->txtVideoFile->setText(Q(text));
  ui->txtVideoFile->repaint();
}
void frmVideo::SetVideoFileRed(bool red) {
  QPalette p = ui->txtVideoFile->palette();
  p.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
  ui->txtVideoFile->setPalette(p);
}
std::string frmVideo::RecordCaption() const { return ui->cmdDispPreview->text().toStdString(); }

void frmVideo::ShowRecording(bool recording, const std::string& caption) {
  ui->cmdDispPreview->setText(Q(caption));
  cancel_ = recording ? CancelButton::Record : CancelButton::Close;
  // The button for start and stop is left out, as it must stay usable during a recording. The
  // element type is spelled out because the pointers have different types.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->cmdHelp, ui->cmdEULA, ui->cmdClose, ui->cmdSelectFile, ui->cboCapture, ui->txtFrames, ui->cboFPS,
           ui->txtWidth, ui->txtHeight, ui->chkCycleThemes, ui->txtBlackFrames_0, ui->txtBlackFrames_1,
           ui->cmdRestoreDefaults}) {
    w->setEnabled(!recording);
  }
}

CanvasTarget* frmVideo::Preview() { return picPreview_; }
void frmVideo::Beep() { nerx::Beep(); }

void ShowVideoWindow(QWidget* owner) {
  (void)owner;  // shown without owner, as the properties window asks
  auto* form = new frmVideo(nullptr);
  // Called here since the constructor does not load anything; the window is deleted only after
  // exec has returned.
  form->Form_Load();
  form->exec();
  delete form;
}

}  // namespace nerx
