// Fakes of the video window, the stream writer and the compression dialog,
// a clean engine and recorder for every test, and ffprobe/ffmpeg read-backs.
#ifndef NERX_TESTS_VIDEO_FIXTURE_H
#define NERX_TESTS_VIDEO_FIXTURE_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../platform/process_helpers.h"
#include "core/clock.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/library_binder.h"
#include "core/message_box.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "core/store.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/engine_reset.h"
#include "engine/pacing.h"
#include "engine/resolution_list.h"
#include "video/avi_output.h"
#include "video/bitmap_header.h"
#include "video/video_rules.h"
#include "video/video_window.h"

extern char** environ;

namespace nerxtest {

// A picture of a fixed size on the video window.
class VideoTarget : public nerx::CanvasTarget {
 public:
  std::string TargetName() const override { return "picPreview"; }
  std::string FormName() const override { return "frmVideo"; }
  int32_t ScaleWidthPx() const override { return w; }
  int32_t ScaleHeightPx() const override { return h; }
  void ResizePx(int32_t nw, int32_t nh) override { w = nw, h = nh; }
  void WidenPx(int32_t p) override { w += p; }
  // Nothing to clear: only the size is modelled, there are no pixels.
  void ClearPicture() override {}
  int32_t w = 320, h = 240;
};

// The window's controls as plain values. ClampField is the whole-number
// clamp of ClampTextBox; SizeToVideoFrame sizes the picture.
class FakeVideoWindow : public nerx::VideoWindow {
 public:
  FakeVideoWindow() {
    fields = {{nerx::VideoField::Frames, "360"}, {nerx::VideoField::Width, "320"}, {nerx::VideoField::Height, "240"},
              {nerx::VideoField::BlackBegin, "0"}, {nerx::VideoField::BlackEnd, "0"}};
  }
  // at throws for a field that has no entry, which is why the constructor fills in the fields;
  // SetFieldText would create one.
  std::string FieldText(nerx::VideoField f) const override { return fields.at(f); }
  void SetFieldText(nerx::VideoField f, const std::string& t) override { fields[f] = t; }
  void ClampField(nerx::VideoField f, int32_t lo, int32_t hi) override {
    const double v = Val(fields[f]);
    // Values beyond 2e9 either way skip the rounding, as they might not fit 32 bits. With limits 1
    // to 1920, "5000000000" goes straight to 1920, while "-5" is rounded and then clamped to 1.
    int32_t n = v > 2e9 ? hi : v < -2e9 ? lo : RoundToLong(v).value_or(lo);
    fields[f] = std::to_string(ClampLong(n, lo, hi));
  }
  int32_t CaptureIndex() const override { return capture; }
  // An index out of range becomes -1, no selection, instead of keeping the old one.
  void SetCaptureIndex(int32_t i) override { capture = (i >= 0 && i <= 2) ? i : -1; }
  int32_t FpsIndex() const override { return fps; }
  void SetFpsIndex(int32_t i) override { fps = (i >= 0 && i < 30) ? i : -1; }
  // The list starts at 1 frame per second, so the text is index + 1: the default index 23 reads
  // "24". No selection gives an empty text.
  std::string FpsText() const override { return fps >= 0 ? std::to_string(fps + 1) : ""; }
  int32_t CycleThemes() const override { return cycle; }
  void SetCycleThemes(int32_t v) override {
    // Unlike the index setters, a bad value is ignored and the old state stays.
    if (v == 0 || v == 1) cycle = v;
  }
  void SetTotalFramesCaption(const std::string& t) override { totalCaption = t; }
  void SetFrameStatus(const std::string& t) override { status = t; }
  void SetVideoDirText(const std::string& t) override { dirText = t; }
  // Keeps every text in order, so tests can look at the last one or at the whole sequence.
  void SetVideoFileText(const std::string& t) override { fileTexts.push_back(t); }
  void SetVideoFileRed(bool r) override { red = r; }
  std::string RecordCaption() const override { return caption; }
  void ShowRecording(bool rec, const std::string& c) override {
    recording = rec;
    caption = c;
    looks.push_back(rec);
  }
  void SizeToVideoFrame() override {
    // Takes the fields as they stand, without limits; a value that cannot be rounded gives size 0.
    target.w = RoundToLong(Val(fields[nerx::VideoField::Width])).value_or(0);
    target.h = RoundToLong(Val(fields[nerx::VideoField::Height])).value_or(0);
    ++sized;
  }
  nerx::CanvasTarget* Preview() override { return &target; }
  void* Owner() override { return nullptr; }
  void Beep() override { ++beeps; }

  std::map<nerx::VideoField, std::string> fields;
  int32_t capture = 0, fps = 23, cycle = 0;
  std::string totalCaption, status, dirText, caption = nerx::kBeginRecordingCaption;
  std::vector<std::string> fileTexts;
  std::vector<bool> looks;
  bool red = false, recording = false;
  int beeps = 0, sized = 0;
  VideoTarget target;
};

// Records what a recording wrote; each call can be made to fail.
class FakeWriter : public nerx::VideoStreamWriter {
 public:
  bool OpenFile(const std::string& p) override {
    calls.push_back("OpenFile");
    path = p;
    return !failOpen;
  }
  bool CreateStream(const nerx::StreamInfo& i) override {
    calls.push_back("CreateStream");
    info = i;
    return true;
  }
  bool MakeCompressedStream(const nerx::CompressOptions& o) override {
    calls.push_back("MakeCompressedStream");
    options = o;
    return true;
  }
  bool SetFormat(const uint8_t* b, int32_t size) override {
    calls.push_back("SetFormat");
    // Copied, because the buffer belongs to the caller and is only lent for the call.
    format.assign(b, b + size);
    return !failFormat;
  }
  bool WriteFrame(int32_t sample, const uint8_t* bits, int32_t size) override {
    samples.push_back(sample);
    frames.emplace_back(bits, bits + size);
    // Runs after the frame is stored and before the result is returned, so the callback's count
    // includes this frame and it can stop the recording from inside the loop.
    if (onFrame) onFrame(static_cast<int>(frames.size()));
    // 0 means never fail. With 7, frames 1 to 6 succeed, and the seventh and any later one fail,
    // though they are still stored.
    return failAtFrame == 0 || static_cast<int>(frames.size()) < failAtFrame;
  }
  bool Close() override {
    calls.push_back("Close");
    ++closes;
    return !failClose;
  }
  std::vector<std::string> calls;
  std::string path;
  nerx::StreamInfo info;
  nerx::CompressOptions options;
  std::vector<uint8_t> format;
  std::vector<int32_t> samples;
  std::vector<std::vector<uint8_t>> frames;
  std::function<void(int)> onFrame;
  bool failOpen = false, failFormat = false, failClose = false;
  int failAtFrame = 0, closes = 0;
};

class FakeChooser : public nerx::CompressionChooser {
 public:
  int32_t ChooseOptions(void*, int32_t w, int32_t h, nerx::CompressOptions& o) override {
    ++shown;
    // Saved before the choice overwrites it, so a test can see which options the recorder passed
    // in.
    seen = o;
    sizes.push_back({w, h});
    // Only answer 1 hands over the choice; with any other answer the caller's options stay
    // untouched.
    if (answer == 1) o = choice;
    return answer;
  }
  int shown = 0;
  int32_t answer = 1;
  // Filled by position, so the values depend on the field order of CompressOptions.
  nerx::CompressOptions seen, choice{nerx::kStreamTypeVideo, nerx::kHandlerUncompressed, 0, 7500, 0, 8, 0, 0, 0, 0, 0};
  std::vector<std::pair<int32_t, int32_t>> sizes;
};

// A clean engine, store, clock and recorder.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resets run before anything is installed, so whatever they clear, the fakes below stay in
    // place.
    ResetProgramGlobals();
    nerx::ResetEngineState();
    nerx::ResetCompositorState();
    nerx::ResetVideoOutput();
    nerx::ResetVideoSequencer();
    SetUserNumberFormat(EnglishNumberFormat());
    BuildResolutionList();
    nerx::InstallClock(&clock);
    nerx::InstallVideoStreamWriter(&writer);
    nerx::InstallCompressionChooser(&chooser);
    nerx::SetVideoWindow(&window);
    // Without this hook the frames that the compositor finishes would not reach the recorder.
    nerx::G_tCompositorHooks.writeVideoFrame = [] { nerx::WriteVideoFrame(); };
    nerx::G_lCycleFrameCount = 0;
    nerx::G_lFadeStep = 0;
  }
  void TearDown() override {
    // The hook is cut first, and the output is reset while the fake writer is still installed;
    // only then are the fakes removed.
    nerx::G_tCompositorHooks.writeVideoFrame = nullptr;
    nerx::ResetVideoOutput();
    nerx::InstallVideoStreamWriter(nullptr);
    nerx::InstallCompressionChooser(nullptr);
    nerx::InstallClock(nullptr);
    nerx::lib::ResetBindings();
    nerx::ResetCompositorState();
    nerx::ResetEngineState();
    ResetProgramGlobals();
  }
  nerx::MemoryStore store;
  // Takes the address of store, so it must be declared after it; members are destroyed in reverse
  // order, which ends the scope before the store goes.
  nerx::ScopedStore scoped{&store};
  nerx::FakeClock clock;
  FakeWriter writer;
  FakeChooser chooser;
  FakeVideoWindow window;
};

// Runs argv (no shell) with the environment changed and returns its
// standard output; exit code in *code.
inline std::string Capture(std::vector<std::string> argv, int* code = nullptr,
                           const std::map<std::string, std::string>& env = {}) {
  // An array and not a pointer to a literal, because mkstemp writes the final name over the X
  // characters.
  char outPath[] = "/tmp/nerx-video-out-XXXXXX";
  const int fd = mkstemp(outPath);
  // In this case *code is not set; the caller sees only the empty output.
  if (fd < 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // An empty standard input keeps a tool from waiting for keys. Standard output goes to a file, so
  // it can grow to any length without being read meanwhile, as a pipe would require.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  auto envStrings = nerxtest::EnvironmentWith(env);
  auto cenv = nerxtest::CArgs(envStrings);
  pid_t pid = 0;
  // Stays -1 if the program cannot be started; that does not read as a normal exit, so *code
  // becomes -1 as well.
  int status = -1;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), cenv.data()) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  close(fd);
  if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string out;
  // Opened anew by name: the child's writes moved the file position it shares with fd, so reading
  // through fd would begin at the end.
  if (FILE* f = fopen(outPath, "rb")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
  }
  unlink(outPath);
  return out;
}

// ffprobe's codec_name, width, height, r_frame_rate and nb_read_frames of
// the first video stream, "|"-separated.
inline std::string Probe(const std::string& path) {
  // Frames are counted by reading the stream, not taken from the header. A three-frame file gives
  // "rawvideo|1920|1080|24/1|3"; the line end is cut off so that tests can compare exactly, and a
  // failed run gives "".
  std::string out = Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                             "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of",
                             "csv=p=0:s=|", path});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Frame n decoded to RGB24, top row first.
inline std::vector<uint8_t> DecodeFrame(const std::string& path, int n) {
  // Counts frames from 0. The comma is escaped because ffmpeg would take it as the start of the
  // next filter; no shell is involved, so one backslash is enough. The result has width x height x
  // 3 bytes, 3072 for 32 x 32, and is empty if there is no such frame.
  std::string out = Capture({"ffmpeg", "-v", "error", "-i", path, "-vf", "select=eq(n\\," + std::to_string(n) + ")",
                             "-vsync", "0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace nerxtest

#endif
