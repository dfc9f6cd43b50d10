/*
 * Connects the video code to its surroundings: the stream writer, compression chooser and file
 * dialogs are handed over as pointers, and two callbacks lead the compositor to WriteVideoFrame
 * and the properties window to ShowVideoWindow.
 */
#include "video/video_links_qt.h"

#include "config/props_links.h"
#include "engine/compositor.h"
#include "platform/avi_writer_ffmpeg.h"
#include "platform/compression_dialog_qt.h"
#include "platform/file_dialog_qt.h"
#include "video/avi_output.h"
#include "video/file_io.h"
#include "video/frmVideo.h"

namespace nerx {

void InstallVideoLinks() {
  InstallVideoStreamWriter(&platform::ProgramAviWriter());
  InstallCompressionChooser(&platform::ProgramCompressionChooser());
  InstallFileDialogs(&platform::ProgramFileDialogs());
  G_tCompositorHooks.writeVideoFrame = [] { WriteVideoFrame(); };
  CurrentPropsLinks().showVideo = [](QWidget* owner) { ShowVideoWindow(owner); };
}

}  // namespace nerx
