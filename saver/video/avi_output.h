// Writing the video files: a temporary AVI file with one video stream whose
// input is the 24-bit bitmap of the frame size, compressed with the options
// the user picks in the compression dialog (remembered in section "Video"),
// then moved over the final file.
//
// The file format and the codecs are behind VideoStreamWriter, the dialog
// behind CompressionChooser (platform/avi_stream.h; over FFmpeg and Qt in the
// program, fakes in tests). The window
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

#include "platform/avi_stream.h"

namespace nerx {

class VideoWindow;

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
