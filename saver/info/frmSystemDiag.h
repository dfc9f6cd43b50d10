// The System Diagnostics window: the primary display, operating system,
// processor and monitors, the regional number format and whether the
// settings can be written; it mails the report, starts a System Information
// program when one is registered, and opens its help page.
#ifndef NERX_INFO_FRMSYSTEMDIAG_H
#define NERX_INFO_FRMSYSTEMDIAG_H

#include <QDialog>
#include <functional>
#include <map>
#include <string>

#include "info/system_diag.h"

namespace Ui {
class frmSystemDiag;
}

namespace nerx {

class frmSystemDiag : public QDialog {
  Q_OBJECT

 public:
  explicit frmSystemDiag(QWidget* parent = nullptr);
  ~frmSystemDiag() override;

  void Form_Load();
  void Form_Unload();
  void cmdDismiss_Click();
  void cmdHelp_Click();
  void cmdSysInfo_Click();
  void cmdSendEmail_Click();

  // The texts of the elements as filled.
  const std::map<int, std::string>& FieldTexts() const { return texts_; }

  void done(int result) override;

 private:
  void ShowFields(const DiagnosticsFields& fields);

  Ui::frmSystemDiag* ui;
  std::map<int, std::string> texts_;
  bool unloaded_ = false;
};

// This machine's facts: screen metrics and monitors of the start-up, the
// window's colour depth, kernel, system name, processor, locale.
DiagnosticsFacts MachineFacts(QWidget* window);

// Seams for tests: where the facts come from and how a program starts.
using FactsSource = std::function<DiagnosticsFacts(QWidget* window)>;
FactsSource SetDiagnosticsFactsSource(FactsSource source);
ProgramStarter SetProgramStarter(ProgramStarter starter);

// What the Help menu's ShowSystemDiag opens (through the showSystemDiag
// hook): creates the window, shows it modally, releases it.
void ShowSystemDiagWindow(QWidget* owner = nullptr);

}  // namespace nerx

#endif
