// The Welcome window: shown once, on the first start of the properties
// window, over the information windows' gradient and border; its height
// follows the welcome text.
#ifndef NERX_INFO_FRMWELCOME_H
#define NERX_INFO_FRMWELCOME_H

#include "info/decoration_qt.h"

namespace Ui {
class frmWelcome;
}

namespace nerx {

class frmWelcome : public DecoratedDialog {
  Q_OBJECT

 public:
  explicit frmWelcome(QWidget* parent = nullptr);
  ~frmWelcome() override;

  void Form_Load();
  void Form_Activate();
  void cmdDismiss_Click();
  // Shows text in the text label and fits the button and the window to it.
  void FitText(const QString& text);


 protected:
  void showEvent(QShowEvent* event) override;
  void Dismiss() override { cmdDismiss_Click(); }

 private:
  Ui::frmWelcome* ui;
  bool activated_ = false;
};

// The first start's step 2: creates the window, shows it modally and
// releases it.
void ShowWelcomeWindow(QWidget* owner);

}  // namespace nerx

#endif
