// Stands in for the types of avifil32 the recording uses: the compression
// options record (AVICOMPRESSOPTIONS), the stream header (AVISTREAMINFO), one
// AVI file with one compressed video stream, and the compression dialog
// (AVISaveOptions), as interfaces without any library behind them. The
// program implements them over FFmpeg (platform/avi_writer_ffmpeg.h) and Qt
// (platform/compression_dialog_qt.h); tests install fakes.
// Cannot: more than one stream per file, or the codecs' own settings dialogs.
#ifndef NERX_PLATFORM_AVI_STREAM_H
#define NERX_PLATFORM_AVI_STREAM_H

#include <cstdint>
#include <string>

namespace nerx {

// AVICOMPRESSOPTIONS: eleven 32-bit fields. The two block addresses are
// process-local and never stored (written as 0).
struct CompressOptions {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwKeyFrameEvery = 0;
  uint32_t dwQuality = 0;
  uint32_t dwBytesPerSecond = 0;
  uint32_t dwFlags = 0;
  uint32_t lpFormat = 0;
  uint32_t cbFormat = 0;
  uint32_t lpParms = 0;
  uint32_t cbParms = 0;
  uint32_t dwInterleaveEvery = 0;
  bool operator==(const CompressOptions&) const = default;
};

// dwFlags bits.
constexpr uint32_t kCompressKeyFrames = 4;
constexpr uint32_t kCompressDataRate = 2;
constexpr uint32_t kCompressInterleave = 1;
constexpr uint32_t kCompressValid = 8;
// Four-character codes as little-endian numbers.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kStreamTypeVideo = FourCC('v', 'i', 'd', 's');    // 1935960438
constexpr uint32_t kHandlerUncompressed = FourCC('D', 'I', 'B', ' '); // 541215044

// AVISTREAMINFO as it is filled here; every other field is 0.
struct StreamInfo {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;
  uint32_t dwSuggestedBufferSize = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // rcFrame
};

// One AVI file with one video stream (avifil32's file, stream and
// compressed stream). Calls come in this order: OpenFile, CreateStream,
// MakeCompressedStream, SetFormat, WriteFrame..., and Close after any of
// them. Every call returns false on failure.
class VideoStreamWriter {
 public:
  virtual ~VideoStreamWriter() = default;
  // The file at path exists already (made exclusively by the caller) and is
  // written from its start.
  virtual bool OpenFile(const std::string& path) = 0;
  virtual bool CreateStream(const StreamInfo& info) = 0;
  virtual bool MakeCompressedStream(const CompressOptions& options) = 0;
  // The input format: a 40-byte BITMAPINFOHEADER.
  virtual bool SetFormat(const uint8_t* bitmapInfo, int32_t size) = 0;
  // One bottom-up 24-bit frame of size bytes as sample number sample.
  virtual bool WriteFrame(int32_t sample, const uint8_t* bits, int32_t size) = 0;
  // Releases the streams and the file: the encoder drained, the index and
  // trailer written, the file closed and flushed to disk. False when any of
  // it failed; the writer is released either way. Without an open file: true.
  virtual bool Close() = 0;
};

// The compression dialog (AVISaveOptions for one stream of width x height).
class CompressionChooser {
 public:
  virtual ~CompressionChooser() = default;
  // Shows the choice starting from options; 1 when the user confirmed (the
  // choice is then in options), anything else when cancelled.
  virtual int32_t ChooseOptions(void* owner, int32_t width, int32_t height, CompressOptions& options) = 0;
};

}  // namespace nerx

#endif
