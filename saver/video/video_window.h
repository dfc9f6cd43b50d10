// The controls of the video window (frmVideo) as the recording rules see
// them. frmVideo implements this over its widgets; tests implement it over
// plain values. The window's own values (folder, file name) live here too.
#ifndef NERX_VIDEO_VIDEO_WINDOW_H
#define NERX_VIDEO_VIDEO_WINDOW_H

#include <cstdint>
#include <string>

namespace nerx {

class CanvasTarget;

// The number boxes.
enum class VideoField { Frames, Width, Height, BlackBegin, BlackEnd };

class VideoWindow {
 public:
  virtual ~VideoWindow() = default;

  virtual std::string FieldText(VideoField field) const = 0;
  virtual void SetFieldText(VideoField field, const std::string& text) = 0;
  // ClampTextBox, whole numbers.
  virtual void ClampField(VideoField field, int32_t lowest, int32_t highest) = 0;

  // cboCapture and cboFPS list indexes (-1: none selected), cboFPS's text.
  virtual int32_t CaptureIndex() const = 0;
  virtual void SetCaptureIndex(int32_t index) = 0;
  virtual int32_t FpsIndex() const = 0;
  virtual void SetFpsIndex(int32_t index) = 0;
  virtual std::string FpsText() const = 0;
  // chkCycleThemes: 0 or 1.
  virtual int32_t CycleThemes() const = 0;
  virtual void SetCycleThemes(int32_t value) = 0;

  virtual void SetTotalFramesCaption(const std::string& text) = 0;
  // lblFrameStatus, redrawn at once.
  virtual void SetFrameStatus(const std::string& text) = 0;
  virtual void SetVideoDirText(const std::string& text) = 0;
  // txtVideoFile, redrawn at once.
  virtual void SetVideoFileText(const std::string& text) = 0;
  virtual void SetVideoFileRed(bool red) = 0;

  // cmdDispPreview's caption.
  virtual std::string RecordCaption() const = 0;
  // The recording look: cmdDispPreview's caption and which button is the
  // Cancel button, and the settings controls, Help, EULA and Close disabled
  // (recording) or enabled.
  virtual void ShowRecording(bool recording, const std::string& caption) = 0;

  // Sizes the picture, the frame and the window to the frame size in the
  // width and height boxes.
  virtual void SizeToVideoFrame() = 0;
  // picPreview: the render target of a recording.
  virtual CanvasTarget* Preview() = 0;
  // The window as the owner of a dialog (a QWidget* in the program).
  virtual void* Owner() = 0;
  virtual void Beep() = 0;

  // The window's values: the video folder (DefaultDirectory) and the file
  // of a single-file recording (VideoFilename).
  std::string videoFolder;
  std::string videoFileName;
};

}  // namespace nerx

#endif
