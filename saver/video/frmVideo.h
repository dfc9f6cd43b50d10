// The video window: the recording settings of section "Video", the picture
// the recording is rendered into at exactly the frame size, the start and
// stop button of the recording and its progress, and the usage agreement
// that covers the settings until the user has agreed once.
//
// The rules live in video/video_rules.h, video/avi_output.h and
// video/eula.h; this class gives them the controls (VideoWindow) and
// places the controls. The recording runs inside the start button's click
// handler; Stop, Esc and the close box run nested inside it, and the window
// closes only once that handler has returned.
#ifndef NERX_VIDEO_FRMVIDEO_H
#define NERX_VIDEO_FRMVIDEO_H

#include <QDialog>

#include "video/video_window.h"

namespace Ui {
class frmVideo;
}
class QLineEdit;

namespace nerx {

namespace platform {
class FrameView;
}

class frmVideo : public QDialog, public VideoWindow {
  Q_OBJECT

 public:
  explicit frmVideo(QWidget* parent = nullptr);
  ~frmVideo() override;

  void Form_Load();
  void Form_Unload();
  void SizeToVideoFrame() override;

  void cmdDispPreview_Click();
  void cmdClose_Click();
  void cmdHelp_Click();
  void cmdRestoreDefaults_Click();
  void cmdSelectFile_Click();
  void chkAgree_Click();
  void cmdAgree_Click();
  void cmdEULA_Click();

  // Esc clicks the window's current Cancel button (Close, Stop, or the
  // EULA text's Close).
  void reject() override;
  void done(int result) override;

  // VideoWindow
  std::string FieldText(VideoField field) const override;
  void SetFieldText(VideoField field, const std::string& text) override;
  void ClampField(VideoField field, int32_t lowest, int32_t highest) override;
  int32_t CaptureIndex() const override;
  void SetCaptureIndex(int32_t index) override;
  int32_t FpsIndex() const override;
  void SetFpsIndex(int32_t index) override;
  std::string FpsText() const override;
  int32_t CycleThemes() const override;
  void SetCycleThemes(int32_t value) override;
  void SetTotalFramesCaption(const std::string& text) override;
  void SetFrameStatus(const std::string& text) override;
  void SetVideoDirText(const std::string& text) override;
  void SetVideoFileText(const std::string& text) override;
  void SetVideoFileRed(bool red) override;
  std::string RecordCaption() const override;
  void ShowRecording(bool recording, const std::string& caption) override;
  CanvasTarget* Preview() override;
  void* Owner() override { return this; }
  void Beep() override;

  platform::FrameView* PreviewView() const { return picPreview_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class CancelButton { Close, Record, Eula };
  QLineEdit* Box(VideoField field) const;
  void FormResize();
  void ShowAgreementPanel();
  void SyncPanels();

  Ui::frmVideo* ui;
  platform::FrameView* picPreview_ = nullptr;
  CancelButton cancel_ = CancelButton::Close;
  int clickDepth_ = 0;
  bool closeRequested_ = false;
  bool unloaded_ = false;
};

// The properties window's "Create Video Files...": creates the window,
// shows it modally without owner and releases it.
void ShowVideoWindow(QWidget* owner = nullptr);

}  // namespace nerx

#endif
