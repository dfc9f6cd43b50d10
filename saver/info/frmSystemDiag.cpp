/*
 * Gathers facts about the machine, lets FillDiagnostics turn them into numbered texts and shows
 * each in the text box of that number. The same texts stay in texts_, from which the e-mail report
 * is built. The source of the facts and the program starter are replaceable; a replacement source
 * must be installed before the window is constructed, because the constructor already reads it
 * through Form_Load. The window's placement is restored on loading and saved once on closing.
 */
#include "info/frmSystemDiag.h"

#include <sys/utsname.h>
#include <unicode/uloc.h>

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSysInfo>
#include <cstdio>
#include <utility>

#include "core/globals.h"
#include "info/info_widgets_qt.h"
#include "platform/help_qt.h"
#include "platform/links_qt.h"
#include "platform/placement_qt.h"
#include "ui_frmSystemDiag.h"

namespace nerx {

namespace {

// Held inside a function so that it is built at first use, whatever the order of static
// initialisation.
FactsSource& InstalledFacts() {
  static FactsSource source = [](QWidget* window) { return MachineFacts(window); };
  return source;
}

ProgramStarter& InstalledStarter() {
  static ProgramStarter starter{
      [](const std::string& path) { return QProcess::startDetached(QString::fromStdString(path), {}); },
      [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }};
  return starter;
}

QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  // Changed for display only; texts_ keeps the original line ends for the report.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

}  // namespace

FactsSource SetDiagnosticsFactsSource(FactsSource source) {
  // Returns the previous source, so a caller can put it back afterwards.
  return std::exchange(InstalledFacts(), std::move(source));
}
ProgramStarter SetProgramStarter(ProgramStarter starter) { return std::exchange(InstalledStarter(), std::move(starter)); }

DiagnosticsFacts MachineFacts(QWidget* window) {
  DiagnosticsFacts f = FactsFromGlobals();
  QScreen* screen = window ? window->screen() : nullptr;
  f.bitsPerPixel = screen ? screen->depth() : 0;
  utsname u{};
  if (uname(&u) == 0) {
    f.kernelRelease = u.release;
    f.architecture = u.machine;
  }
  f.osName = QSysInfo::prettyProductName().toStdString();
  QFile cpu(QStringLiteral("/proc/cpuinfo"));
  // Reads at most 1 MiB. If the file cannot be opened, cpuInfo stays as FactsFromGlobals left it.
  if (cpu.open(QIODevice::ReadOnly)) f.cpuInfo = cpu.read(1 << 20).toStdString();
  // The Windows locale identifier of the user's locale, as ICU maps it;
  // "C" and other unknown locales have none.
  const uint32_t lcid = uloc_getLCID(QLocale::system().name().toUtf8().constData());
  if (lcid != 0) {
    char hex[16];
    // Eight digits with leading zeros: 0x409 becomes "00000409".
    std::snprintf(hex, sizeof hex, "%08X", lcid);
    f.localeId = hex;
  }
  return f;
}

frmSystemDiag::frmSystemDiag(QWidget* parent) : QDialog(parent), ui(new Ui::frmSystemDiag) {
  ui->setupUi(this);
  SetPointSize(this, 8.25);
  setFixedSize(size());
  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { cmdDismiss_Click(); });
  connect(ui->cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
  connect(ui->cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
  connect(ui->cmdSendEmail, &QPushButton::clicked, this, [this] { cmdSendEmail_Click(); });
  Form_Load();
}

frmSystemDiag::~frmSystemDiag() {
  Form_Unload();
  delete ui;
}

void frmSystemDiag::Form_Load() {
  platform::RestoreFormPlacement(this, "General\\SystemDiag");
  ui->lblRegInfo->setText(QString::fromUtf8(kRegInfoText));
  const FactsSource& source = InstalledFacts();
  // An empty function may be installed; the globals alone then supply the facts.
  ShowFields(FillDiagnostics(source ? source(this) : FactsFromGlobals()));
}

void frmSystemDiag::ShowFields(const DiagnosticsFields& fields) {
  for (const auto& [n, field] : fields) {
    // Stored before the box is looked up, so a text without a box still reaches the report.
    texts_[n] = field.text;
    const QString name = QStringLiteral("txtDiagnostics_%1").arg(n);
    QWidget* box = nullptr;
    if (auto* line = findChild<QLineEdit*>(name)) {
      line->setText(DisplayText(field.text));
      // Shows the beginning of a text too long for its box.
      line->setCursorPosition(0);
      box = line;
    } else if (auto* multi = findChild<QPlainTextEdit*>(name)) {
      multi->setPlainText(DisplayText(field.text));
      box = multi;
    }
    if (box && field.marked) {
      QPalette p = box->palette();
      p.setColor(QPalette::Base, QColor(255, 0, 0));
      box->setPalette(p);
    }
  }
}

void frmSystemDiag::Form_Unload() {
  // Reached from done() and again from the destructor; the first call saves. The destructor covers
  // a window deleted without being closed.
  if (unloaded_) return;
  unloaded_ = true;
  platform::SaveFormPlacement(this, "General\\SystemDiag");
}

void frmSystemDiag::done(int result) {
  // Saved before QDialog::done hides the window, while its placement is still that of a visible
  // one.
  Form_Unload();
  QDialog::done(result);
}

void frmSystemDiag::cmdDismiss_Click() { accept(); }

void frmSystemDiag::cmdHelp_Click() { platform::WinHelp(this, G_sHelpFile, platform::kHelpContext, 550); }

void frmSystemDiag::cmdSysInfo_Click() { LaunchSystemInfo(InstalledStarter(), this); }

void frmSystemDiag::cmdSendEmail_Click() {
  platform::OpenLink(nullptr, DiagnosticsMailLink(DiagnosticsReport(texts_)));
}

void ShowSystemDiagWindow(QWidget* owner) {
  auto* form = new frmSystemDiag(owner);
  form->exec();
  delete form;
}

}  // namespace nerx
