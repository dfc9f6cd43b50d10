/*
 * Runs a modal chooser for opening or saving one file, where a drive list feeds a folder list and
 * the folder list feeds a file list through signals wired in the constructor. ShowFileDialog shows
 * the order of calls: FormLet stores the request, Form_Load fills the window from it, and exec
 * runs it. OK and a double click both end in AcceptFileChoice, which sets the result and closes
 * only after the check and the optional action succeed.
 */
#include "config/frmFileIO.h"

#include <QShowEvent>
#include <QTimer>

#include "config/fields_qt.h"
#include "config/file_choice.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/settings.h"
#include "engine/template_file.h"
#include "platform/file_lists_qt.h"
#include "platform/help_qt.h"
#include "platform/placement_qt.h"
#include "ui_frmFileIO.h"

namespace nerx {

namespace {

// Form_Load restores the window position from this section and done saves it there. The remembered
// drive and folder live in a different section, "Template".
constexpr const char* kPlacementSection = "General\\Template";

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

frmFileIO::frmFileIO(QWidget* parent) : QDialog(parent), ui(new Ui::frmFileIO) {
  ui->setupUi(this);
  SelectAllOnFocus(ui->txtFile);
  InstallHelpKey(this);
  connect(ui->drvTemp, &platform::DriveList::driveChanged, this, [this](const QString& drive) {
    ui->dirTemp->SetPath(platform::DriveCurrentFolder(drive, ui->drvTemp->Drives()));
  });
  connect(ui->dirTemp, &platform::DirList::pathChanged, this,
          [this](const QString& path) { ui->filTemp->SetPath(path); });
  // Row n of cboTypes shows a description and row n of cboFilter holds its pattern. The bound is
  // needed while Form_Load fills them: Qt selects row 0 on the first addItem, when cboFilter is
  // still empty.
  connect(ui->cboTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0 && index < ui->cboFilter->count()) ui->filTemp->SetPattern(ui->cboFilter->itemText(index));
  });
  connect(ui->filTemp, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item) ui->txtFile->setText(item->text());
  });
  // Clicking the row that is already current raises no currentItemChanged, so this handler is what
  // puts its name back after the user has typed over it.
  connect(ui->filTemp, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ui->txtFile->setText(item->text()); });
  connect(ui->filTemp, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { AcceptFileChoice(); });
  connect(ui->cmdOK, &QPushButton::clicked, this, [this] { AcceptFileChoice(); });
  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { reject(); });
  connect(ui->cmdHelp, &QPushButton::clicked, this,
          [this] { platform::WinHelp(this, G_sHelpFile, platform::kHelpContext, 500); });
}

frmFileIO::~frmFileIO() { delete ui; }

// Call this before Form_Load, which reads the title and the file types. Clearing the result keeps
// an earlier acceptance from being reported for the new request.
void frmFileIO::FormLet(bool bOpen, bool bAction, const std::string& sTitle, const std::string& sFileTypes,
                        const std::string& sFileExtension) {
  open_ = bOpen;
  action_flag_ = bAction;
  title_ = sTitle;
  fileTypes_ = sFileTypes;
  extension_ = sFileExtension;
  accepted_ = false;
  fullFileName_.clear();
}

void frmFileIO::Form_Load() {
  loaded_ = true;
  platform::RestoreFormPlacement(this, kPlacementSection);
  // The client area ends 5 pixels below the file-name box.
  setFixedSize(width(), ui->txtFile->geometry().bottom() + 1 + 5);
  setWindowTitle(Q(title_));

  ui->drvTemp->Fill();
  const std::string drive = ReadSettingText("Template", "Path_Drive", "");
  const std::string folder = ReadSettingText("Template", "Path_Dir", "");
  // A drive or folder that is gone is skipped; the lists stay where they are.
  if (!drive.empty()) ui->drvTemp->SetDrive(Q(drive));
  // The folder comes after the drive because a drive change resets the folder list through the
  // driveChanged handler.
  if (!folder.empty()) ui->dirTemp->SetPath(Q(folder));
  ui->filTemp->SetPath(ui->dirTemp->Path());

  // Description and pattern items, each followed by "|".
  ui->cboTypes->clear();
  ui->cboFilter->clear();
  const QStringList parts = Q(fileTypes_).split(QLatin1Char('|'));
  // "A|*.a|B|*.b|" splits into five parts, the last one empty. The loop takes the pairs at 0 and 2
  // and stops at 4, since 5 < 5 is false; an empty text gives one part and no rows.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    ui->cboTypes->addItem(parts[i]);
    ui->cboFilter->addItem(parts[i + 1]);
  }
  if (ui->cboFilter->count() > 0) {
    // Row 0 is normally selected by now, so this call raises no signal and the pattern has to be
    // set directly.
    ui->cboTypes->setCurrentIndex(0);
    ui->filTemp->SetPattern(ui->cboFilter->itemText(0));
  }
  ui->txtFile->setFocus();
}

void frmFileIO::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
  ui->txtFile->setFocus();
}

// Accept, reject and the close button all pass through here, so the position is saved after a
// cancel too.
void frmFileIO::done(int result) {
  platform::SaveFormPlacement(this, kPlacementSection);
  QDialog::done(result);
}

void frmFileIO::FocusFileName() {
  ui->txtFile->setFocus();
  ui->txtFile->selectAll();
}

void frmFileIO::AcceptFileChoice() {
  const FileChoice choice = CheckFileChoice(open_, ui->dirTemp->Path().toStdString(),
                                            ui->txtFile->text().toStdString(), extension_);
  if (!choice.accepted) {
    MsgBox(choice.message, kMbInformation, "Nerx Veltrane", this);
    FocusFileName();
    return;
  }
  // A load or save that fails keeps the window open and changes nothing:
  // neither the current template nor the remembered folder.
  if (action_flag_ && action_ && !action_(choice.fullPath)) {
    const std::string message = open_ ? "The template could not be read.\r\n\r\n" + choice.fullPath
                                      : "The template could not be saved.\r\n\r\n" + choice.fullPath;
    MsgBox(message, kMbExclamation, "Nerx Veltrane", this);
    FocusFileName();
    return;
  }
  // The result is set before accept() because ShowFileDialog reads it as soon as exec returns.
  accepted_ = true;
  fullFileName_ = choice.fullPath;
  G_sTemplatePath = choice.fullPath;
  WriteSetting("Template", "Path_Drive", ui->drvTemp->Drive().toStdString());
  WriteSetting("Template", "Path_Dir", ui->dirTemp->Path().toStdString());
  accept();
}

std::string ShowFileDialog(QWidget* owner, bool bOpen, bool bAction, const std::string& sTitle,
                           const std::string& sFileTypes, const std::string& sFileExtension,
                           frmFileIO::TemplateAction action) {
  frmFileIO dialog(owner);
  dialog.FormLet(bOpen, bAction, sTitle, sFileTypes, sFileExtension);
  dialog.SetTemplateAction(std::move(action));
  dialog.Form_Load();
  dialog.exec();
  return dialog.Accepted() ? dialog.FullFileName() : std::string();
}

}  // namespace nerx
