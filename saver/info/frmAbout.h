// The About window: product, version, contact links, small print and
// copyright as shadowed text over the decoration, beside picZIVO in which the
// saver's animation runs for as long as the window is open. The copyright
// notice and the small print open the hidden switches of the performance
// statistics on a double click; "©" opens the Credits window.
//
// The animation runs inside the first show (a zero timer after showEvent):
// every handler of the window runs inside the animation's once-per-frame
// event pass, and OK (Enter, Esc, a close request, Alt+F4) sets G_bCancel so
// that every running level of the animation returns. The caller of exec()
// deletes the window afterwards.
#ifndef NERX_INFO_FRMABOUT_H
#define NERX_INFO_FRMABOUT_H

#include <QLabel>
#include <string>
#include <vector>

#include "info/decoration_qt.h"
#include "platform/frame_view_qt.h"

namespace Ui {
class frmAbout;
}

namespace nerx {

class frmAbout : public DecoratedDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

  // Stores a copy of the credit lines for the Credits window.
  void FormLet(const std::vector<std::string>& credits);
  const std::vector<std::string>& Credits() const { return credits_; }

  void Form_Load();
  void Form_Activate();
  void cmdDismiss_Click();
  void cmdCredits_Click();
  void cmdTellFriend_Click();
  void lblEmail_Click(int index);
  void lblWeb_Click(int index);
  void lblCopy_DblClick(int index);
  void lblSmall_DblClick(int index);


  platform::FrameView* picZIVO;

  // How many animation levels are running now, and how many were started
  // (tests).
  int animationDepth() const { return animationDepth_; }
  int animationsStarted() const { return animationsStarted_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void Dismiss() override { cmdDismiss_Click(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCreditsWindow();
  void RunAboutAnimation();
  QLabel* Label(const char* name, int index) const;

  Ui::frmAbout* ui;
  std::vector<std::string> credits_;
  bool activated_ = false;
  bool dismissed_ = false;
  int animationDepth_ = 0;
  int animationsStarted_ = 0;
};

// What the Help menu's ShowAboutDialog opens (through the showAbout hook):
// builds the credit lines, shows the window modally and releases it.
void ShowAboutWindow(QWidget* owner = nullptr);

}  // namespace nerx

#endif
