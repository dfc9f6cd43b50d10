#include "video/avi_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/clock.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/library_binder.h"
#include "core/message_box.h"
#include "core/numeric.h"
#include "core/product.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/filters.h"
#include "engine/resolution_list.h"
#include "video/bitmap_header.h"
#include "video/video_rules.h"
#include "video/video_window.h"

namespace nerx {

int32_t G_lVideoFps = 0;
int32_t G_lVideoFrames = 0;
int32_t G_lVideoFrameNo = 0;
uint32_t G_lVideoStartTick = 0;
int16_t G_bVideoCycle = 0;
CompressOptions G_tCompressOptions;

const char* const kCompressOptionKeys[11] = {
    "DefaultParms_cbFormat",         "DefaultParms_cbParms",         "DefaultParms_dwBytesPerSecond",
    "DefaultParms_dwFlags",          "DefaultParms_dwInterleaveEvery", "DefaultParms_dwKeyFrameEvery",
    "DefaultParms_dwQuality",        "DefaultParms_fccHandler",      "DefaultParms_fccType",
    "DefaultParms_lpFormat",         "DefaultParms_lpParms"};

namespace {

VideoStreamWriter* s_writer = nullptr;
CompressionChooser* s_chooser = nullptr;
VideoWindow* s_window = nullptr;

struct OutputState {
  bool open = false;         // the writer holds a file
  std::string tempFile;      // the file being written
  bool failed = false;       // a write, close or rename failed
  std::string failureText;
};
OutputState s_out;

constexpr const char* kSection = "Video";

uint32_t* Field(CompressOptions& o, int i) {
  uint32_t* fields[11] = {&o.cbFormat,         &o.cbParms,         &o.dwBytesPerSecond, &o.dwFlags,
                          &o.dwInterleaveEvery, &o.dwKeyFrameEvery, &o.dwQuality,        &o.fccHandler,
                          &o.fccType,          &o.lpFormat,        &o.lpParms};
  return fields[i];
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsTempName(const std::string& name) {
  const std::string prefix = kVideoTempPrefix, suffix = kVideoTempSuffix;
  return name.size() == prefix.size() + 6 + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A killed recording leaves its temporary file behind; the next one in the
// same folder clears it (only names of the temporary pattern).
void RemoveTempLeftovers(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsTempName(it->path().filename().string()) && it->is_regular_file(ec)) {
      std::error_code rm;
      std::filesystem::remove(it->path(), rm);
    }
  }
}

// A new empty file of the temporary pattern, made exclusively; "" on failure.
std::string MakeTempFile(const std::string& folder) {
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += kVideoTempPrefix;
  pattern += "XXXXXX";
  pattern += kVideoTempSuffix;
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkstemps(buf.data(), static_cast<int>(std::char_traits<char>::length(kVideoTempSuffix)));
  if (fd < 0) return {};
  // mkstemps makes the file private; the video gets the user's usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return std::string(buf.data());
}

void DeleteFile(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

// Releases the writer; true when its close had no error.
bool ReleaseWriter() {
  const bool wasOpen = s_out.open;
  s_out.open = false;
  if (!wasOpen || !s_writer) return true;
  return s_writer->Close();
}

// A failed write: the recording stops, the broken temporary file goes and
// the final file is left alone. Reported once by the sequencer.
void FailRecording(const std::string& text) {
  ReleaseWriter();
  DeleteFile(s_out.tempFile);
  s_out.tempFile.clear();
  if (!s_out.failed) s_out.failureText = text;
  s_out.failed = true;
  G_bCancel = true;
}

bool OpenError() {
  ReleaseWriter();
  DeleteFile(s_out.tempFile);
  s_out.tempFile.clear();
  MsgBox(kVideoErrorText, kMbInformation, product::kName, s_window ? s_window->Owner() : nullptr);
  return false;
}

}  // namespace

void InstallVideoStreamWriter(VideoStreamWriter* writer) { s_writer = writer; }
void InstallCompressionChooser(CompressionChooser* chooser) { s_chooser = chooser; }
VideoStreamWriter* CurrentVideoStreamWriter() { return s_writer; }
void SetVideoWindow(VideoWindow* window) { s_window = window; }
VideoWindow* CurrentVideoWindow() { return s_window; }

void ReadCompressOptions(CompressOptions& options) {
  for (int i = 0; i < 11; ++i) {
    const int32_t v = ReadSettingLong(kSection, kCompressOptionKeys[i], 0);
    uint32_t* f = Field(options, i);
    // The blocks are memory of this process: only the value fields come back.
    if (f == &options.cbFormat || f == &options.cbParms || f == &options.lpFormat || f == &options.lpParms) continue;
    *f = static_cast<uint32_t>(v);
  }
}

void WriteCompressOptions(const CompressOptions& options) {
  CompressOptions o = options;
  o.lpFormat = 0;
  o.lpParms = 0;
  for (int i = 0; i < 11; ++i) WriteSetting(kSection, kCompressOptionKeys[i], int64_t{*Field(o, i)});
}

void ClearCompressOptions() {
  for (int i = 0; i < 11; ++i) WriteSetting(kSection, kCompressOptionKeys[i], 0);
  G_tCompressOptions = CompressOptions{};
}

bool AviFileOpen() { return s_out.open; }
const std::string& VideoTempFile() { return s_out.tempFile; }
bool VideoWriteFailed() { return s_out.failed; }
void ResetVideoFailure() {
  s_out.failed = false;
  s_out.failureText.clear();
}
const std::string& VideoFailureText() { return s_out.failureText; }

bool OpenAviFile(bool askOptions) {
  VideoWindow* window = s_window;
  if (!window || !s_writer) return OpenError();

  // Step 1: a fresh temporary file beside the final file, so the rename
  // that puts it in place never crosses file systems.
  const std::string folder = G_bVideoCycle ? window->videoFolder : FolderOf(window->videoFileName);
  RemoveTempLeftovers(folder);
  s_out.tempFile = MakeTempFile(folder);
  if (s_out.tempFile.empty()) return OpenError();
  s_out.open = true;
  if (!s_writer->OpenFile(s_out.tempFile)) return OpenError();

  // The frame size as the boxes' focus-out leaves it, and the picture and
  // canvas made that size: the conversion writes exactly W x H pixels.
  window->ClampField(VideoField::Width, 32, 1920);
  window->SetFieldText(VideoField::Width, WidthRoundedUp(window->FieldText(VideoField::Width)));
  window->ClampField(VideoField::Height, 32, 1080);
  const int32_t w = RoundToLong(Val(window->FieldText(VideoField::Width))).value_or(320);
  const int32_t h = RoundToLong(Val(window->FieldText(VideoField::Height))).value_or(240);
  window->SizeToVideoFrame();
  if (CanvasTarget* preview = window->Preview();
      preview && (G_oCanvasTarget != preview || G_lCanvasWidth != w || G_lCanvasHeight != h)) {
    InitRenderCanvas(*preview, false, 1.0f, 0);
    LoadPropsInitDX();
  }

  clsBitmap& bitmap = G_oBitmap();
  bitmap.SetupImageProps(w, h);

  StreamInfo info;
  info.fccType = kStreamTypeVideo;
  info.fccHandler = 0;
  info.dwScale = 1;
  info.dwRate = static_cast<uint32_t>(ClampLong(G_lVideoFps, 1, 30));
  info.dwSuggestedBufferSize = static_cast<uint32_t>(bitmap.SizeImage());
  info.right = bitmap.Width();
  info.bottom = bitmap.Height();
  if (!s_writer->CreateStream(info)) return OpenError();

  if (askOptions) ReadCompressOptions(G_tCompressOptions);
  int32_t r = 1;
  if (askOptions && s_chooser) r = s_chooser->ChooseOptions(window->Owner(), w, h, G_tCompressOptions);
  if (r != 1) {
    // Cancelled: nothing is stored, nothing written, no message.
    G_tCompressOptions.lpFormat = G_tCompressOptions.cbFormat = 0;
    G_tCompressOptions.lpParms = G_tCompressOptions.cbParms = 0;
    ReleaseWriter();
    DeleteFile(s_out.tempFile);
    s_out.tempFile.clear();
    return false;
  }
  if (!s_writer->MakeCompressedStream(G_tCompressOptions)) return OpenError();
  if (!s_writer->SetFormat(bitmap.PointerToBitmapInfo(), bitmap.SizeBitmapInfo())) return OpenError();
  if (askOptions) WriteCompressOptions(G_tCompressOptions);
  return true;
}

void WriteVideoFrame() {
  VideoWindow* window = s_window;
  // Only the video window's own recording: other animations (properties
  // preview, About, the saver) run with no file open or another canvas.
  if (!s_out.open || G_lRunMode != 0 || !window || !G_oCanvasTarget || G_oCanvasTarget != window->Preview()) return;

  clsBitmap& bitmap = G_oBitmap();
  const int64_t pixels = int64_t{G_lCanvasPitch} * G_lCanvasHeight;
  if (G_lCanvasWidth != bitmap.Width() || G_lCanvasHeight != bitmap.Height() || G_lCanvasPitch < G_lCanvasWidth ||
      static_cast<int64_t>(G_aFrame.size()) < pixels ||
      static_cast<int64_t>(G_aBitmapBits.size()) < bitmap.SizeImage()) {
    FailRecording(kVideoErrorText);
    return;
  }
  if (!lib::CopyRGBtoBMP(G_aFrame.data(), bitmap.PointerToBits(), G_lCanvasWidth, G_lCanvasPitch, G_lCanvasHeight,
                         G_lFilterMode, static_cast<uint32_t>(G_lFilterMask), G_lBitsPerPixel) ||
      !s_writer->WriteFrame(G_lVideoFrameNo, bitmap.PointerToBits(), bitmap.SizeImage())) {
    FailRecording(kVideoErrorText);
    return;
  }
  if (G_lVideoFrameNo < INT32_MAX) ++G_lVideoFrameNo;
  const int32_t n = G_lVideoFrameNo;
  window->SetFrameStatus(FrameStatusText(n, G_lVideoFrames, G_lVideoFps, TickDiff(GetTickCount(), G_lVideoStartTick)));
  if (n == G_lVideoFrames) G_bCancel = true;
}

void FinishVideoFile(bool showResult, std::string_view finalPath) {
  const bool wasOpen = s_out.open;
  const std::string temp = s_out.tempFile;
  const bool closed = ReleaseWriter();
  if (wasOpen) {
    if (!closed) {
      FailRecording(kVideoErrorText);
    } else if (FileExists(temp)) {
      // rename replaces the final file in one step: the old file stays
      // whole until the new one is complete and in place.
      const std::string target(finalPath);
      if (std::rename(temp.c_str(), target.c_str()) != 0) {
        if (!s_out.failed) {
          s_out.failureText = std::string(kVideoErrorText) + "\r\n\r\nThe video could not be saved as:\r\n" + target +
                              "\r\n\r\nIt was kept as:\r\n" + temp;
        }
        s_out.failed = true;
        G_bCancel = true;
      }
      s_out.tempFile.clear();
    }
  }
  if (showResult) {
    SetRecording(false, false);
    if (VideoWindow* window = s_window) {
      window->SetVideoFileRed(FileExists(window->videoFileName));
      if (!s_out.failed) window->Beep();
    }
  }
}

void CloseAviFile() { ReleaseWriter(); }

std::string FrameStatusText(int32_t n, int32_t planned, int32_t fps, uint32_t elapsedMs) {
  // With no rate selected the time uses the clamped rate (no division by 0).
  fps = ClampLong(fps, 1, 30);
  int64_t w = 0;
  if (n > 0) {
    const double left = elapsedMs * 0.001 * (static_cast<double>(planned) - n) / n;
    w = RoundToLong(std::max(0.0, std::min(left, 2147483647.0))).value_or(0);
  }
  const int64_t m = static_cast<int64_t>(Fix(static_cast<double>(n) / fps / 60));
  const int64_t s = static_cast<int64_t>(Fix((static_cast<double>(n) - static_cast<double>(m) * 60 * fps) / fps));
  auto two = [](int64_t v) {
    std::string t = std::to_string(v);
    return t.size() < 2 ? "0" + t : t;
  };
  return "Frame: " + std::to_string(n) + "  Time (min:sec): " + std::to_string(m) + " : " + two(s) +
         "\r\nEst. Time Left: " + two((w % 86400) / 3600) + ":" + two((w % 3600) / 60) + ":" + two(w % 60);
}

void ResetVideoOutput() {
  if (s_out.open && s_writer) s_writer->Close();
  s_out = OutputState{};
  G_tCompressOptions = CompressOptions{};
  G_lVideoFps = G_lVideoFrames = G_lVideoFrameNo = 0;
  G_lVideoStartTick = 0;
  G_bVideoCycle = 0;
  s_window = nullptr;
}

}  // namespace nerx
