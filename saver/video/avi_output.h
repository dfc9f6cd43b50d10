// Writing the video files: a temporary AVI file with one video stream whose
// input is the 24-bit bitmap of the frame size, compressed with the options
// the user picks in the compression dialog (remembered in section "Video"),
// then moved over the final file.
//
// The file format and the codecs are behind VideoStreamWriter, the dialog
// behind CompressionChooser (saver/platform/avi_writer_ffmpeg.h and
// compression_dialog_qt.h in the program; tests install fakes). The window
// the recording belongs to is behind VideoWindow (video/video_window.h).
//
// Writing is careful about the user's files: the temporary file is made
// exclusively with a unique name in the final file's folder, and only a file
// that was written, closed and flushed without any error is renamed over the
// final file; a failure deletes the temporary file, keeps the final one and
// stops the recording.
#ifndef NERX_VIDEO_AVI_OUTPUT_H
#define NERX_VIDEO_AVI_OUTPUT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

class VideoWindow;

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

// Installed by the program (nullptr: none; recording then cannot start).
void InstallVideoStreamWriter(VideoStreamWriter* writer);
void InstallCompressionChooser(CompressionChooser* chooser);
VideoStreamWriter* CurrentVideoStreamWriter();

// Recording counters shared with the sequencer.
extern int32_t G_lVideoFps;        // frames per second, cboFPS index + 1
extern int32_t G_lVideoFrames;     // frames the current file is to hold
extern int32_t G_lVideoFrameNo;    // frames written to it so far
extern uint32_t G_lVideoStartTick; // when its frames began
extern int16_t G_bVideoCycle;      // -1: one file per theme

// The options of this process (G_tCompressOptions).
extern CompressOptions G_tCompressOptions;
// The options as stored in section "Video" (eleven "DefaultParms_" keys):
// reading takes the seven value fields and keeps the block fields of
// options; writing writes all eleven in the store's order, the two
// addresses as 0.
void ReadCompressOptions(CompressOptions& options);
void WriteCompressOptions(const CompressOptions& options);
// The key names in the order they are read and written.
extern const char* const kCompressOptionKeys[11];
// Restore Defaults: every key 0 and the options of this process released.
void ClearCompressOptions();

// The temporary file's name pattern (six characters replace the X's).
inline constexpr const char* kVideoTempPrefix = "Nerx_VideoTemp-";
inline constexpr const char* kVideoTempSuffix = ".avi";
inline constexpr const char* kVideoErrorText = "There was an error writing the file.";

// Creates the temporary file and the streams for the window's frame size
// (clamped first, the window resized and the render canvas rebound to it).
// askOptions: shows the compression dialog and stores a confirmed choice
// once the stream is set up. True when frames can be written.
bool OpenAviFile(bool askOptions);
// The compositor's hook: appends the current frame while the video window
// records (run mode 0, a file open, the canvas bound to its picture).
void WriteVideoFrame();
// Closes the file and moves it over finalPath (when nothing failed);
// showResult: the window back to idle and, when the file was saved, a beep.
void FinishVideoFile(bool showResult, std::string_view finalPath);
// Releases the writer; the temporary file stays.
void CloseAviFile();

// True while a file is open.
bool AviFileOpen();
// The temporary file being written ("" when none).
const std::string& VideoTempFile();
// A write, close or rename failed since the last ResetVideoFailure: the
// sequencer reports it once when its frame loop has returned.
bool VideoWriteFailed();
void ResetVideoFailure();
// The message of the last failure (kVideoErrorText, or the rename report).
const std::string& VideoFailureText();

// The progress text after n of planned frames at fps (clamped 1..30), e ms
// after the file's frames began.
std::string FrameStatusText(int32_t n, int32_t planned, int32_t fps, uint32_t elapsedMs);

// The window recordings belong to (set while frmVideo is open).
void SetVideoWindow(VideoWindow* window);
VideoWindow* CurrentVideoWindow();

// Back to the process start (tests): counters, options, failure, window.
void ResetVideoOutput();

}  // namespace nerx

#endif
