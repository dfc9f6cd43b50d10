// Stands in for avifil32 (AVIFileOpen, AVIFileCreateStream,
// AVIMakeCompressedStream, AVIStreamSetFormat, AVIStreamWrite,
// AVIStreamRelease, AVIFileRelease) and for the system's video codecs.
//
// What it does: one AVI file (FFmpeg's AVI muxer) with one video stream at
// time base 1/fps; frames arrive as bottom-up BGR24 bitmaps and are turned
// into the encoder's pixel format by sws_scale from the last row (stride
// -3W); the frame's sample number is its pts; no B-frames, so every frame
// leaves the encoder in order. Closing drains the encoder, writes the index
// and trailer (also for a stopped recording), closes and fsyncs the file and
// reports any error on the way. Nothing is allocated per frame.
// The encoders (those of this table that this FFmpeg has and that open at
// the frame size) take the compression options: quality (dwQuality 0..10000)
// linear onto qscale 31..2 or crf 51..0, none for the lossless ones; key
// frames (flag 4) as gop_size; data rate (flag 2, bytes per second) as
// bit_rate. The codec is named by its AVI tag as a little-endian number
// (fccHandler); 0, "DIB " or an unknown tag is uncompressed.
//
// What it cannot do: the codecs' own configuration dialogs and state
// blocks (lpParms) do not exist; interleaving (one stream) has no effect;
// AVIFileInit/AVIFileExit have nothing to do.
#ifndef NERX_PLATFORM_AVI_WRITER_FFMPEG_H
#define NERX_PLATFORM_AVI_WRITER_FFMPEG_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/avi_stream.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace nerx::platform {

enum class QualityScale { None, QScale, Crf };

struct VideoEncoderInfo {
  const char* name;      // FFmpeg's encoder name
  const char* label;     // what the dialog shows
  QualityScale quality;  // None: lossless, the slider is off
};
// The candidate encoders in the dialog's order (uncompressed first).
const std::vector<VideoEncoderInfo>& VideoEncoderTable();
// The fccHandler of an encoder ("DIB " for uncompressed); 0 when unknown.
uint32_t EncoderHandler(const std::string& name);
// The encoder a handler selects among names; uncompressed for 0 and unknown tags.
std::string EncoderForHandler(uint32_t handler, const std::vector<std::string>& names);
// The encoders of the table this FFmpeg has and that open at width x height.
std::vector<std::string> UsableEncoders(int32_t width, int32_t height);
// The encoder's quality for dwQuality (0..10000): qscale 31..2 or crf 51..0.
int32_t QualityValue(QualityScale scale, uint32_t dwQuality);

class FfmpegAviWriter : public nerx::VideoStreamWriter {
 public:
  FfmpegAviWriter() = default;
  ~FfmpegAviWriter() override;
  FfmpegAviWriter(const FfmpegAviWriter&) = delete;
  FfmpegAviWriter& operator=(const FfmpegAviWriter&) = delete;

  bool OpenFile(const std::string& path) override;
  bool CreateStream(const nerx::StreamInfo& info) override;
  bool MakeCompressedStream(const nerx::CompressOptions& options) override;
  bool SetFormat(const uint8_t* bitmapInfo, int32_t size) override;
  bool WriteFrame(int32_t sample, const uint8_t* bits, int32_t size) override;
  bool Close() override;

  // The encoder in use (after MakeCompressedStream).
  const std::string& EncoderName() const { return encoderName_; }

 private:
  bool Drain();
  void Free();

  std::string path_;
  std::string encoderName_;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* enc_ = nullptr;
  AVStream* stream_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int32_t width_ = 0, height_ = 0, fps_ = 1;
  bool headerWritten_ = false;
  bool failed_ = false;
};

// The writer the program records with.
FfmpegAviWriter& ProgramAviWriter();

}  // namespace nerx::platform

#endif
