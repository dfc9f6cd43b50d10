// The rules of the video window and the recording sequencer, over the
// window's controls (video/video_window.h): the total-frame count, the
// number boxes' focus-out, loading and saving section "Video", Restore
// Defaults, the choice of the output file, and the recording itself (one
// file with the properties window's unsaved settings, or one file per theme
// of the playlist), with black frames around each file's animation.
//
// A recording runs nested: the click that starts it stays on the stack
// while the animation runs, and the Stop click, Esc or a close request run
// inside it (the animation lets events through once per frame). They end it
// through G_bCancel.
#ifndef NERX_VIDEO_VIDEO_RULES_H
#define NERX_VIDEO_VIDEO_RULES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace nerx {

class VideoWindow;
class clsFileIO;

inline constexpr const char* kBeginRecordingCaption = "Select Video Compression / Begin Video Recording";
inline constexpr const char* kStopRecordingCaption = "Stop Video Creation";

// Limits of the number boxes.
inline constexpr int32_t kMaxTotalFrames = 108000;
inline constexpr int32_t kMinFrameWidth = 32, kMaxFrameWidth = 1920;
inline constexpr int32_t kMinFrameHeight = 32, kMaxFrameHeight = 1080;
inline constexpr int32_t kMaxBlackFrames = 999;

// The animation frames of one recording: frames in the unit of the list
// index (0 frames, 1 seconds, 2 minutes; any other: none) at the rate read
// from fpsText, rounded half to even, clamped 1..108000.
int32_t TotalFrames(std::string_view framesText, int32_t captureIndex, std::string_view fpsText);
// The same from the window; also writes lblTotalFrames.
int32_t CalcTotalFrames(VideoWindow& window);

// Int((value + 3) / 4) * 4 of a width box's text, as text.
std::string WidthRoundedUp(std::string_view text);

// The focus-out rules of the number boxes.
void FramesLostFocus(VideoWindow& window);
void WidthLostFocus(VideoWindow& window);
void HeightLostFocus(VideoWindow& window);
void BlackFramesLostFocus(VideoWindow& window, int32_t index);

// The theme frame limit of a recording of total animation frames: the
// 300-frame fade ends with the last animation frame.
int32_t CycleFrameLimit(int32_t total);

// The file name of one theme's file: product, frame size, total frames and
// theme name; blanks become "_", ":" are dropped, "/" becomes "_".
std::string PerThemeFileName(std::string_view widthText, std::string_view heightText, int32_t frames,
                             std::string_view themeName);
// folder + "/" (unless it ends with one) + name.
std::string JoinVideoPath(std::string_view folder, std::string_view name);

// The default video folder: the program's folder when it is writable, else
// "Nerx Veltrane" in the user's movies folder (made when missing).
std::string DefaultVideoFolder(const std::string& programFolder, const std::string& moviesFolder);
// The default file: folder, "/", "Nerx_Veltrane_Video.AVI".
std::string DefaultVideoFileName(std::string_view folder);

// Form_Load's settings (after the lists are filled): each box as its
// focus-out would leave it, the folder and file, the total. defaultFolder
// is used when no folder is stored.
void LoadVideoSettings(VideoWindow& window, const std::string& defaultFolder);
// Form_Unload's settings.
void SaveVideoSettings(VideoWindow& window);
// The agreement reads the frame size again.
void ReloadFrameSize(VideoWindow& window);
// Restore Defaults (asks first).
void RestoreVideoDefaults(VideoWindow& window);
// The save dialog for a single-file recording; false when cancelled.
bool SelectVideoFile(VideoWindow& window, clsFileIO& dialog);

// The loaded settings of the first (first) or next playlist entry and its
// name; "" when the playlist is exhausted.
std::string NextVideoTheme(bool first);
// Composes count frames without particles (the compositor records them).
void WriteBlackFrames(int16_t count);
// Idle or recording look; recording also runs one file's animation.
void SetRecording(bool recording, bool cycling);
// cmdDispPreview_Click: start, or stop when recording.
void DispPreviewClick(VideoWindow& window);
// True while a recording's click is on the stack.
bool VideoRecordingRunning();

// Back to the process start (tests): the playlist position.
void ResetVideoSequencer();

}  // namespace nerx

#endif
