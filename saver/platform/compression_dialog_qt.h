// Stands in for avifil32 AVISaveOptions and AVISaveOptionsFree: the system's
// video compression dialog for one stream.
//
// What it does: a modal dialog "Video Compression" listing the encoders of
// the writer's table that this FFmpeg has and that open at the frame size
// (platform/avi_writer_ffmpeg.h), a quality slider 0..100 (off for the
// lossless encoders), "Key Frame Every" n frames and "Data Rate" n KB/sec.
// It starts from the options it is given (an unknown or missing codec
// preselects uncompressed) and on OK writes the choice back: fccType
// "vids", fccHandler the encoder's AVI tag, dwQuality the slider times 100,
// dwFlags 8 (valid) plus 4 and 2 for the two boxes, dwKeyFrameEvery,
// dwBytesPerSecond; dwInterleaveEvery is kept; the block fields are 0.
// OK answers 1, Cancel or the close box 0.
//
// What it cannot do: the codecs' own "Configure..." and "About" dialogs;
// interleaving has no control (there is one stream).
#ifndef NERX_PLATFORM_COMPRESSION_DIALOG_QT_H
#define NERX_PLATFORM_COMPRESSION_DIALOG_QT_H

#include "platform/avi_stream.h"

class QDialog;

namespace nerx::platform {

class QtCompressionChooser : public nerx::CompressionChooser {
 public:
  int32_t ChooseOptions(void* owner, int32_t width, int32_t height, nerx::CompressOptions& options) override;
};
QtCompressionChooser& ProgramCompressionChooser();

}  // namespace nerx::platform

#endif
