// The full-screen saver window and its run ("/S").
//
// RunSaver shows frmSaver frameless and always on top over the primary
// screen, or spanning every monitor from the primary screen's top-left
// corner, hides the cursor, grabs keyboard and mouse, and plays theme after
// theme in DisplayEffects until the stop flag is set. A key, a click or the
// fourth large mouse movement closes the window (app/saver_rules.h); the
// close fades the frame out and ends the loop. The window is hidden, not
// deleted, by its close: it is deleted by RunSaver once its loop has ended.
#ifndef NERX_APP_FRMSAVER_H
#define NERX_APP_FRMSAVER_H

#include <QWidget>
#include <cstdint>

#include "app/saver_rules.h"
#include "platform/frame_view_qt.h"

namespace nerx {

// The caption a second "/S" looks for.
inline constexpr const char* kSaverWindowCaption = "ZIVO:Nerx Veltrane 3.2";

class frmSaver : public platform::FrameSurface {
  Q_OBJECT

 public:
  frmSaver();
  ~frmSaver() override;

  // The run loop: hooks the window, reads the exit and capture switches,
  // prepares the run, then selects and runs themes until G_bCancel.
  void DisplayEffects();

  // The render target (sized by the renderer; the frame is shown on the
  // window itself) and the surface of the on-screen message.
  platform::FrameView* picScreen;
  QWidget* picMessage;

  // Key, click and mouse-exit rules with the window's mouse state.
  SaverInput input;
  // Closes actually carried out (tests).
  int closesAccepted = 0;

  void Form_KeyDown(int32_t keyCode);
  void Form_KeyPress(char32_t character);
  void Form_MouseDown();
  void Form_MouseMove(float x, float y);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CloseSaver();
  void Capture(SaverKeyAction action);
};

// The Windows virtual-key code of a Qt key (keypad digits 96..105).
int32_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Places the saver window: spanning all monitors (G_iMonitorsRight x
// G_iMonitorsBottom from the primary screen's top-left) when there are
// further monitors and Adv_MultiMonitor is not 2, else over the primary screen.
QRect SaverWindowGeometry(const QRect& primaryScreen);

// The full-screen run; returns when it has ended (the caller ends the program).
void RunSaver();

}  // namespace nerx

#endif
