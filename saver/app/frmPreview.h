// The preview ("/P <window id>"): the hidden window frmPreview moves its
// picture picPreview into the host window (an X11 window id), sizes it to
// the host, and plays the themes there until the host goes away.
//
// The host is asked of the X server (its size, whether it still exists);
// host 0 ends the preview at its first frame without asking anything, and an
// id that is not a window is never embedded into.
#ifndef NERX_APP_FRMPREVIEW_H
#define NERX_APP_FRMPREVIEW_H

#include <QWidget>

#include "platform/frame_view_qt.h"

namespace nerx {

inline constexpr const char* kPreviewWindowCaption = "ZIVO:Preview Nerx Veltrane 3.2";

class frmPreview : public QWidget {
  Q_OBJECT

 public:
  frmPreview();
  ~frmPreview() override;

  // The load handler: caption, hooks, fit, embed, run; returns when the
  // preview has ended.
  void Form_Load();

  // Sizes picture to the host: one pixel more than the host each way, but
  // never more than the extent of all monitors; 1 x 1 when the host's size
  // cannot be read. False in that case.
  bool FitPreviewToHost(platform::FrameView* picture);
  // The preview's run loop.
  void RunPreviewLoop(platform::FrameView* picture);

  platform::FrameView* picPreview;

 private:
  void EmbedIntoHost();
};

// "/P": loads frmPreview, which runs until the host window goes.
void RunPreview();

}  // namespace nerx

#endif
