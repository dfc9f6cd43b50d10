/*
 * Holds the rules of video recording without touching a widget: values are read from a VideoWindow
 * and written back to it. The settings are clamped on loading and again on saving.
 * DispPreviewClick runs a recording in a fixed order: counters and canvas, output file, opening
 * black frames, the effect through SetRecording, closing black frames, end of file. Stop enters
 * the same function while the first call is still running, so the button's caption serves as the
 * state and the frame counters tell whether a run was complete. Playlist position and click depth
 * are kept in two statics.
 */
#include "video/video_rules.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/clock.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/message_box.h"
#include "core/numeric.h"
#include "core/product.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/effect_run.h"
#include "engine/pacing.h"
#include "engine/props_form.h"
#include "engine/template_file.h"
#include "engine/themes.h"
#include "video/avi_output.h"
#include "video/file_io.h"
#include "video/video_window.h"

namespace nerx {

namespace {

constexpr const char* kSection = "Video";
constexpr int32_t kThemeFlagsDefault = 16744427;  // every theme but 3, 5 and 16

int32_t s_themePosition = 0;
int32_t s_clickDepth = 0;

int32_t WholeOf(std::string_view text) {
  const double v = Val(text);
  // The negated range test also catches NaN, which would pass a plain "out of range" comparison;
  // it ends up as INT32_MIN.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return v > 0 ? INT32_MAX : INT32_MIN;
  return RoundToLong(v).value_or(0);
}

// The black-frame count of a box: 0..999, whatever was typed.
int16_t BlackFrames(VideoWindow& window, VideoField field) {
  return static_cast<int16_t>(ClampLong(WholeOf(window.FieldText(field)), 0, kMaxBlackFrames));
}

// The frame-rate list index a stored rate selects; -1 for none.
int32_t FpsIndexOf(const std::string& stored) {
  auto n = ParseLocaleNumber(stored, UserNumberFormat());
  if (!n) return -1;
  auto v = RoundToLong(*n);
  // The index is one below the rate: "24" gives 23, while "0" and "31" select nothing.
  if (!v || *v < 1 || *v > 30) return -1;
  return *v - 1;
}

// Counts the DispPreviewClick calls on the stack. The destructor makes the count right again on
// every way out.
struct ClickDepth {
  ClickDepth() { ++s_clickDepth; }
  ~ClickDepth() { --s_clickDepth; }
};

}  // namespace

int32_t TotalFrames(std::string_view framesText, int32_t captureIndex, std::string_view fpsText) {
  const double n = Val(framesText);
  const double f = Val(fpsText);
  double total = 0;
  // The product is formed in double, so large entries cannot overflow. 10 seconds at 24 give 240
  // and 2 minutes give 2880, before the final clamp; no selected unit gives 0.
  switch (captureIndex) {
    case 0: total = n; break;
    case 1: total = n * f; break;
    case 2: total = n * f * 60; break;
    default: total = 0; break;
  }
  int32_t whole = 0;
  // The range is tested before rounding so that an oversized total ends at the maximum instead of
  // depending on the fallback 0.
  if (total >= 2147483647.0) whole = INT32_MAX;
  else if (total <= -2147483648.0) whole = INT32_MIN;
  else whole = RoundToLong(total).value_or(0);
  // At least one frame, even for empty boxes or a missing frame rate.
  return ClampLong(whole, 1, kMaxTotalFrames);
}

int32_t CalcTotalFrames(VideoWindow& window) {
  const int32_t total = TotalFrames(window.FieldText(VideoField::Frames), window.CaptureIndex(), window.FpsText());
  window.SetTotalFramesCaption("Total Frames:  " + std::to_string(total));
  return total;
}

std::string WidthRoundedUp(std::string_view text) {
  // Rounds up to a multiple of 4: 321 becomes 324 / 4 = 81 and then 324, while 320 becomes 80.75,
  // is cut to 80 and stays 320.
  const double v = Int((Val(text) + 3) / 4) * 4;
  // Clamped first, because converting a double that does not fit the integer type is undefined.
  return LongToText(static_cast<int64_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
}

void FramesLostFocus(VideoWindow& window) {
  // Clamped before counting, so the caption shows the total of the accepted number.
  window.ClampField(VideoField::Frames, 1, kMaxTotalFrames);
  CalcTotalFrames(window);
}

void WidthLostFocus(VideoWindow& window) {
  window.ClampField(VideoField::Width, kMinFrameWidth, kMaxFrameWidth);
  // Clamping, rounding and sizing have to run in this order, as SizeToVideoFrame reads the box
  // again.
  window.SetFieldText(VideoField::Width, WidthRoundedUp(window.FieldText(VideoField::Width)));
  window.SizeToVideoFrame();
}

void HeightLostFocus(VideoWindow& window) {
  window.ClampField(VideoField::Height, kMinFrameHeight, kMaxFrameHeight);
  window.SizeToVideoFrame();
}

void BlackFramesLostFocus(VideoWindow& window, int32_t index) {
  window.ClampField(index == 0 ? VideoField::BlackBegin : VideoField::BlackEnd, 0, kMaxBlackFrames);
}

// Leaves out 300 frames but never goes below 300: 1000 gives 700, 400 gives 300.
int32_t CycleFrameLimit(int32_t total) { return MaxLong(300, total - 300); }

std::string PerThemeFileName(std::string_view widthText, std::string_view heightText, int32_t frames,
                             std::string_view themeName) {
  std::string theme;
  // Colons are dropped and slashes become underscores; the blanks follow below for the whole name.
  // With 320, 240, 360 and "Star/Field: 2" the name ends in _w320_h240_f360_Star_Field_2.AVI.
  for (char c : themeName) {
    if (c == ':') continue;
    theme += c == '/' ? '_' : c;
  }
  std::string name = std::string(product::kName) + "_w" + std::string(widthText) + "_h" + std::string(heightText) +
                     "_f" + std::to_string(frames) + "_" + theme;
  for (char& c : name) {
    if (c == ' ' || c == '/') c = '_';
  }
  return name + ".AVI";
}

std::string JoinVideoPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // The empty test has to come first, since back() on an empty string is undefined. A folder with
  // or without its final slash gives the same path.
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(name);
}

std::string DefaultVideoFolder(const std::string& programFolder, const std::string& moviesFolder) {
  auto writable = [](const std::string& folder) {
    std::error_code ec;
    // The error_code overload keeps an unreadable path from throwing. Creating a file in a
    // directory takes both write and search permission, hence the two access bits.
    return !folder.empty() && std::filesystem::is_directory(folder, ec) && !ec &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
  };
  if (writable(programFolder)) return programFolder;
  if (moviesFolder.empty()) return programFolder;
  const std::string sub = JoinVideoPath(moviesFolder, product::kName);
  std::error_code ec;
  // The result is not examined here: the check below decides, and it covers a folder that existed
  // before as well as one that could not be made.
  std::filesystem::create_directories(sub, ec);
  return writable(sub) ? sub : programFolder;
}

std::string DefaultVideoFileName(std::string_view folder) {
  std::string name = product::kName;
  std::replace(name.begin(), name.end(), ' ', '_');
  return JoinVideoPath(folder, name + "_Video.AVI");
}

void LoadVideoSettings(VideoWindow& window, const std::string& defaultFolder) {
  window.SetCaptureIndex(ReadSettingLong(kSection, "FrameTimeQty", 0));
  window.SetFieldText(VideoField::Frames, ReadSettingText(kSection, "FrameTotal", 360));
  // Has to be set before CalcTotalFrames, which multiplies by the selected rate when the unit is
  // seconds or minutes.
  window.SetFpsIndex(FpsIndexOf(ReadSettingText(kSection, "FrameRate", 24)));
  // Every box as its focus-out would leave it: a stored size beyond the
  // limits would otherwise size the canvas past the video bitmap.
  window.ClampField(VideoField::Frames, 1, kMaxTotalFrames);
  CalcTotalFrames(window);
  window.SetFieldText(VideoField::Width, ReadSettingText(kSection, "ImageWidth", 320));
  window.SetFieldText(VideoField::Height, ReadSettingText(kSection, "ImageHeight", 240));
  window.ClampField(VideoField::Width, kMinFrameWidth, kMaxFrameWidth);
  window.SetFieldText(VideoField::Width, WidthRoundedUp(window.FieldText(VideoField::Width)));
  window.ClampField(VideoField::Height, kMinFrameHeight, kMaxFrameHeight);
  window.SetFieldText(VideoField::BlackBegin, ReadSettingText(kSection, "BlackFramesBegin", 0));
  window.SetFieldText(VideoField::BlackEnd, ReadSettingText(kSection, "BlackFramesEnd", 0));
  window.ClampField(VideoField::BlackBegin, 0, kMaxBlackFrames);
  window.ClampField(VideoField::BlackEnd, 0, kMaxBlackFrames);
  window.SetCycleThemes(ReadSettingLong(kSection, "CycleThemes", 0));

  window.videoFolder = ReadSettingText(kSection, "DefaultDirectory", defaultFolder);
  // The default name is built from the folder, so the folder is read first.
  window.videoFileName = ReadSettingText(kSection, "VideoFilename", DefaultVideoFileName(window.videoFolder));
  window.SetVideoDirText(window.videoFolder);
  window.SetVideoFileText(window.videoFileName);
  // Red marks a file that already exists.
  window.SetVideoFileRed(FileExists(window.videoFileName));
  // Comes last because it takes the size from the boxes, which are clamped and rounded by now.
  window.SizeToVideoFrame();
}

void SaveVideoSettings(VideoWindow& window) {
  // A box may still hold unchecked text if the window closes before its focus-out rule has run.
  // The width is not rounded here; LoadVideoSettings and ReloadFrameSize do that on reading.
  window.ClampField(VideoField::Frames, 1, kMaxTotalFrames);
  window.ClampField(VideoField::Width, kMinFrameWidth, kMaxFrameWidth);
  window.ClampField(VideoField::Height, kMinFrameHeight, kMaxFrameHeight);
  // Clamped to 16 bits before the cast, so a large index cannot wrap.
  WriteSetting(kSection, "FrameTimeQty", static_cast<int16_t>(ClampLong(window.CaptureIndex(), -32768, 32767)));
  WriteSetting(kSection, "FrameTotal", window.FieldText(VideoField::Frames));
  // The rate itself is stored, such as 24, not its index 23; FpsIndexOf turns it back.
  WriteSetting(kSection, "FrameRate", window.FpsText());
  WriteSetting(kSection, "ImageWidth", window.FieldText(VideoField::Width));
  WriteSetting(kSection, "ImageHeight", window.FieldText(VideoField::Height));
  WriteSetting(kSection, "BlackFramesBegin", window.FieldText(VideoField::BlackBegin));
  WriteSetting(kSection, "BlackFramesEnd", window.FieldText(VideoField::BlackEnd));
  WriteSetting(kSection, "CycleThemes", static_cast<int16_t>(window.CycleThemes()));
}

void ReloadFrameSize(VideoWindow& window) {
  window.SetFieldText(VideoField::Width, ReadSettingText(kSection, "ImageWidth", 320));
  window.SetFieldText(VideoField::Height, ReadSettingText(kSection, "ImageHeight", 240));
  window.ClampField(VideoField::Width, kMinFrameWidth, kMaxFrameWidth);
  // Rounding follows the clamp, as in WidthLostFocus, so a reloaded width obeys the same rule as a
  // typed one.
  window.SetFieldText(VideoField::Width, WidthRoundedUp(window.FieldText(VideoField::Width)));
  window.ClampField(VideoField::Height, kMinFrameHeight, kMaxFrameHeight);
  window.SizeToVideoFrame();
}

void RestoreVideoDefaults(VideoWindow& window) {
  const std::string nl = "\r\n";
  const std::string text = "Confirm Restore Defaults" + nl + nl + "Restoring the Video Default settings will reset" +
                           nl + "the Video Capture properties and will also clear" + nl +
                           "any of previously setup Video Compression properties." + nl +
                           "This can be necessary if you are experiencing problems" + nl +
                           "when attempting to select the Video Compression type." + nl + nl +
                           "Are you sure you want to Restore Defaults?";
  // Anything but Yes leaves the window and the compression options as they are.
  if (MsgBox(text, kMbYesNo | kMbQuestion, product::kName, window.Owner()) != kIdYes) return;
  window.SetCaptureIndex(0);
  // Index 23 is 24 frames a second, the default that LoadVideoSettings uses too.
  window.SetFpsIndex(23);
  window.SetFieldText(VideoField::Frames, "360");
  window.SetFieldText(VideoField::Width, "320");
  window.SetFieldText(VideoField::Height, "240");
  window.SetFieldText(VideoField::BlackBegin, "0");
  window.SetFieldText(VideoField::BlackEnd, "0");
  CalcTotalFrames(window);
  window.SizeToVideoFrame();
  ClearCompressOptions();
}

bool SelectVideoFile(VideoWindow& window, clsFileIO& dialog) {
  dialog.DefaultExt = "AVI";
  dialog.DlgTitle = "Choose a filename to save AVI to...";
  dialog.Filter = "AVI Files|*.avi";
  // Any value but -1 makes the dialog use the owner set on the next line.
  dialog.OwnerHwnd = 0;
  dialog.owner = window.Owner();
  // The dialog works on a copy, so a cancelled one leaves the window's file name alone.
  std::string file = window.videoFileName;
  if (!dialog.ShowSaveFileDialog(file, "")) return false;
  window.videoFileName = file;
  // Read only after a confirmed dialog, when InitDirectory holds the folder of the chosen file.
  window.videoFolder = dialog.InitDirectory;
  WriteSetting(kSection, "VideoFilename", window.videoFileName);
  window.SetVideoDirText(window.videoFolder);
  window.SetVideoFileText(window.videoFileName);
  window.SetVideoFileRed(FileExists(window.videoFileName));
  return true;
}

std::string NextVideoTheme(bool first) {
  const int32_t flags = ClampLong(ReadSettingLong("Advanced", "Adv_ThemeFlags", kThemeFlagsDefault), 0, 16777215);
  std::vector<int32_t> playlist;
  for (int32_t j = 0; j < 24; ++j) {
    // Bit j stands for theme j + 1. The default lacks 4 + 16 + 32768, that is bits 2, 4 and 15,
    // which leaves out themes 3, 5 and 16.
    if (flags & (1 << j)) playlist.push_back(j + 1);
  }
  const int32_t files = ClampLong(ReadSettingLong("Advanced", "Adv_TempFileCount", 0), 0, 9999);
  // Template k is entered as -1 - k to keep it apart from the positive theme numbers. Entry -3 is
  // template 2 and is read from Adv_TempFile0002.
  for (int32_t k = 0; k < files; ++k) playlist.push_back(-1 - k);
  if (playlist.empty()) playlist.push_back(1);

  // The list is rebuilt on each call and only the position is kept. With three entries the fourth
  // call returns an empty name, which ends the caller's loop.
  s_themePosition = first ? 0 : s_themePosition + 1;
  if (s_themePosition < 0 || s_themePosition >= static_cast<int32_t>(playlist.size())) return {};
  const float m = ReadSettingSingle("Advanced", "Adv_PerfMult", 1);
  const int32_t entry = playlist[static_cast<size_t>(s_themePosition)];
  if (entry > 0) {
    LoadEffectSettings(entry, m);
    return ThemeName(entry);
  }
  char key[32];
  std::snprintf(key, sizeof key, "Adv_TempFile%04d", static_cast<int>(-1 - entry));
  const std::string file = ReadSettingText("Advanced", key, "");
  if (file.empty()) return {};
  std::string folder = ReadSettingText("Advanced", "Adv_TempDirectory", "");
  // Both kinds of slash are accepted as an ending, so no second separator is added.
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  // A template that cannot be read leaves the settings in effect.
  LoadTemplateIntoRegistry(folder + file, false);
  LoadEffectSettings(0, m);
  return file;
}

void WriteBlackFrames(int16_t count) {
  // A count of 0 writes nothing. The wider loop variable could pass even the largest 16-bit count
  // without overflowing.
  for (int32_t i = 1; i <= count; ++i) zDX8_BlendBlit_Surface(-1, -1);
}

void SetRecording(bool recording, bool cycling) {
  G_bCancel = false;
  VideoWindow* window = CurrentVideoWindow();
  // This also changes the caption, by which DispPreviewClick tells a Stop click from a start.
  if (window) window->ShowRecording(recording, recording ? kStopRecordingCaption : kBeginRecordingCaption);
  if (!recording) {
    // Set on the way out, so a caller that wants to go on has to clear it, as the theme loop's
    // ending does.
    G_bCancel = true;
    return;
  }
  if (window && window->Preview()) {
    InitRenderCanvas(*window->Preview(), false, 1.0f, 0);
    LoadPropsInitDX();
  }
  G_lCycleFrameCount = 0;
  // Without a window the total counts as 1, which gives the minimum limit of 300.
  G_lCycleFrameLimit = CycleFrameLimit(window ? CalcTotalFrames(*window) : 1);
  if (cycling) {
    RunEffect(0);
  } else {
    RunEffectFromForm();
  }
}

// Both parts are needed: the click alone is already on the stack before the file has been opened.
bool VideoRecordingRunning() { return s_clickDepth > 0 && AviFileOpen(); }

void DispPreviewClick(VideoWindow& window) {
  // Only the outermost call clears and reports failures. A nested Stop must leave them for the
  // call it interrupts.
  const bool outer = s_clickDepth == 0;
  ClickDepth depth;
  if (outer) ResetVideoFailure();
  const int16_t b0 = BlackFrames(window, VideoField::BlackBegin);
  const int16_t b1 = BlackFrames(window, VideoField::BlackEnd);

  if (window.RecordCaption() == kBeginRecordingCaption) {
    G_lVideoFps = window.FpsIndex() + 1;
    G_lVideoFrameNo = 0;
    // The count is without black frames; these are added around the effect. With 360 frames, 10
    // before and 5 after, the target goes from 360 to 370 and finally to 375.
    G_lVideoFrames = CalcTotalFrames(window);
    G_bRecording = 1;
    G_lRunMode = 0;
    if (CanvasTarget* preview = window.Preview()) {
      InitRenderCanvas(*preview, false, 1.0f, 0);
      LoadPropsInitDX();
    }
    G_bVideoCycle = window.CycleThemes() == 1 ? -1 : 0;

    if (!G_bVideoCycle) {
      // The opening black frames already go through the recording's own
      // colour filter: the one in effect may be whatever another window
      // left (filling the properties window's filter list selects each).
      if (G_pPropsForm) LoadEffectSettingsFromForm(*G_pPropsForm);
      if (OpenAviFile(true)) {
        G_lVideoStartTick = GetTickCount();
        // Raised before writing, so the target already includes the black frames when the effect
        // starts.
        G_lVideoFrames += b0;
        WriteBlackFrames(b0);
        SetRecording(true, false);
        // Equal counters mean that the effect ran to its end. A run that ended early gets no
        // closing black frames.
        if (G_lVideoFrameNo == G_lVideoFrames && !VideoWriteFailed()) {
          G_lVideoFrames += b1;
          WriteBlackFrames(b1);
          FinishVideoFile(true, window.videoFileName);
        }
      }
    } else {
      std::string name = NextVideoTheme(true);
      // Kept apart because G_lVideoFrames is changed for each theme and has to start from the same
      // base again.
      const int32_t total = G_lVideoFrames;
      G_bCancel = false;
      if (!name.empty()) {
        bool ok = OpenAviFile(true);
        while (!name.empty() && ok && !G_bCancel && !VideoWriteFailed()) {
          // The name carries the length of the finished file, black frames included: 360 + 10 + 5
          // gives _f375.
          const std::string file = PerThemeFileName(window.FieldText(VideoField::Width),
                                                    window.FieldText(VideoField::Height), total + b0 + b1, name);
          window.SetVideoFileText(file);
          const std::string path = JoinVideoPath(window.videoFolder, file);
          G_lVideoStartTick = GetTickCount();
          G_lVideoFrameNo = 0;
          G_lVideoFrames = total + b0;
          WriteBlackFrames(b0);
          SetRecording(true, true);
          if (G_lVideoFrameNo == G_lVideoFrames && !VideoWriteFailed()) {
            G_lVideoFrames += b1;
            WriteBlackFrames(b1);
            FinishVideoFile(false, path);
            // Leaves before another theme is loaded or another file is opened.
            if (VideoWriteFailed()) break;
            // A flag still set would end the loop before the next theme.
            G_bCancel = false;
            name = NextVideoTheme(false);
            if (!name.empty()) ok = OpenAviFile(false);
          }
        }
        SetRecording(false, false);
        // SetRecording(false, ...) has just set the flag, so it is cleared after that call and not
        // before.
        G_bCancel = false;
        if (!VideoWriteFailed()) window.Beep();
      }
    }
  }

  // A nested Stop click skips the block above because of the caption and ends the file here. A
  // starting click that comes back with the Stop caption still showing does so as well.
  if (window.RecordCaption() == kStopRecordingCaption) FinishVideoFile(true, window.videoFileName);

  if (outer && VideoWriteFailed()) {
    // Reported once, after the frame loop has returned.
    const std::string text = VideoFailureText();
    // The text is fetched before the reset, and the failure is cleared before the box opens.
    ResetVideoFailure();
    MsgBox(text, kMbInformation, product::kName, window.Owner());
  }
}

void ResetVideoSequencer() {
  s_themePosition = 0;
  // Belongs between clicks: with a click still on the stack, its destructor would take the count
  // to -1, and the next click would not count as the outermost.
  s_clickDepth = 0;
}

}  // namespace nerx
