// The recording's cost in the frame loop: the particle kernel, the
// compositor and the pacing at 640 x 480 with the default 10 ms per frame,
// once without and once with a file being written, interleaved in every
// iteration so both halves see the same machine load. The counters give
// frames per second of each half and their ratio (recording / not).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/numeric.h"
#include "core/store.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/effect_run.h"
#include "engine/engine_reset.h"
#include "engine/pacing.h"
#include "engine/resolution_list.h"
#include "engine/themes.h"
#include "platform/avi_writer_ffmpeg.h"
#include "video/avi_output.h"
#include "video/video_rules.h"
#include "video/video_window.h"

namespace {

// A canvas fixed at 640 x 480 that ignores resizing, so both halves compose frames of the same
// size.
class Picture : public nerx::CanvasTarget {
 public:
  std::string TargetName() const override { return "picPreview"; }
  std::string FormName() const override { return "frmVideo"; }
  int32_t ScaleWidthPx() const override { return 640; }
  int32_t ScaleHeightPx() const override { return 480; }
  void ResizePx(int32_t, int32_t) override {}
  void WidenPx(int32_t) override {}
  void ClearPicture() override {}
};

// The video window as the recorder needs it: a 640 x 480 frame.
class BenchWindow : public nerx::VideoWindow {
 public:
  // Width and height match the size Picture reports; every other field reads "0".
  std::string FieldText(nerx::VideoField f) const override {
    return f == nerx::VideoField::Width ? "640" : f == nerx::VideoField::Height ? "480" : "0";
  }
  void SetFieldText(nerx::VideoField, const std::string&) override {}
  void ClampField(nerx::VideoField, int32_t, int32_t) override {}
  int32_t CaptureIndex() const override { return 0; }
  void SetCaptureIndex(int32_t) override {}
  int32_t FpsIndex() const override { return 23; }
  void SetFpsIndex(int32_t) override {}
  std::string FpsText() const override { return "24"; }
  int32_t CycleThemes() const override { return 0; }
  void SetCycleThemes(int32_t) override {}
  void SetTotalFramesCaption(const std::string&) override {}
  void SetFrameStatus(const std::string& t) override { status = t; }
  void SetVideoDirText(const std::string&) override {}
  void SetVideoFileText(const std::string&) override {}
  void SetVideoFileRed(bool) override {}
  std::string RecordCaption() const override { return nerx::kBeginRecordingCaption; }
  void ShowRecording(bool, const std::string&) override {}
  void SizeToVideoFrame() override {}
  // Hands out a pointer to a member, so it is valid only while this window lives.
  nerx::CanvasTarget* Preview() override { return &picture; }
  void* Owner() override { return nullptr; }
  void Beep() override {}
  Picture picture;
  std::string status;
};

// Answers the compression choice without a dialog. The handler must be set before a recording is
// opened, as it starts at 0.
class FixedChoice : public nerx::CompressionChooser {
 public:
  int32_t ChooseOptions(void*, int32_t, int32_t, nerx::CompressOptions& o) override {
    // Clears whatever the caller had in the options, so only the four fields below differ from
    // their defaults.
    o = nerx::CompressOptions{};
    o.fccType = nerx::kStreamTypeVideo;
    o.fccHandler = handler;
    o.dwQuality = 7500;
    o.dwFlags = nerx::kCompressValid;
    return 1;
  }
  uint32_t handler = 0;
};

constexpr int kFramesPerHalf = 25;
// Kept outside the functions because the frame hook's lambda captures nothing, yet must share the
// count with RunFrames.
int s_frames = 0;

// Runs the animation until kFramesPerHalf frames were composed; seconds.
double RunFrames() {
  s_frames = 0;
  // The hook leaves this flag true at the end of each half, so it has to be cleared before the
  // next run.
  G_bCancel = false;
  nerx::G_lCycleFrameCount = 0;
  nerx::LoadEffectSettings(1, 1.0f);
  // The clock starts after the settings are loaded, so only RunEffect is measured.
  const auto t0 = std::chrono::steady_clock::now();
  nerx::RunEffect(0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sets up the engine with a scratch folder, alternates an idle and a recording half in each
// iteration, then undoes the global set-up. encoder names the codec whose handler FixedChoice
// returns.
void BM_RecordingFrameLoop(benchmark::State& state, const char* encoder) {
  nerx::MemoryStore store;
  // Declared after the store, so it is destroyed first, while the store still exists.
  nerx::ScopedStore scoped(&store);
  ResetProgramGlobals();
  nerx::ResetEngineState();
  nerx::ResetVideoOutput();
  BuildResolutionList();
  // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char folder[] = "/tmp/nerx-bench-video-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  BenchWindow window;
  window.videoFolder = folder;
  window.videoFileName = std::string(folder) + "/bench.avi";
  nerx::platform::FfmpegAviWriter writer;
  FixedChoice choice;
  choice.handler = nerx::platform::EncoderHandler(encoder);
  nerx::InstallVideoStreamWriter(&writer);
  nerx::InstallCompressionChooser(&choice);
  nerx::SetVideoWindow(&window);
  // Runs in both halves. Counting follows the write, so the 25th frame is handed over before the
  // cancel flag is raised.
  nerx::G_tCompositorHooks.writeVideoFrame = [] {
    nerx::WriteVideoFrame();
    if (++s_frames >= kFramesPerHalf) G_bCancel = true;
  };
  nerx::G_bRecording = 1;  // a theme's end re-emits instead of returning
  G_lRunMode = 0;
  nerx::InitRenderCanvas(window.picture, false, 1.0f, 0);
  nerx::LoadPropsInitDX();
  nerx::G_lCycleFrameLimit = 0;

  double idle = 0, recording = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    idle += RunFrames();
    // These are set anew before each file. The frame total of 1 << 30 is far above the 25 frames
    // of a half.
    nerx::G_lVideoFps = 24;
    nerx::G_lVideoFrameNo = 0;
    nerx::G_lVideoFrames = 1 << 30;
    // Opening and finishing the file lie outside RunFrames, so they count in the benchmark's own
    // time per iteration but not in the fps counters. A failure leaves the loop, and the clean-up
    // below still runs.
    if (!nerx::OpenAviFile(true)) {
      state.SkipWithError("the recording could not start");
      break;
    }
    recording += RunFrames();
    nerx::FinishVideoFile(false, window.videoFileName);
    frames += kFramesPerHalf;
  }
  // Avoids dividing by zero when the first recording could not start.
  if (idle > 0 && recording > 0) {
    state.counters["fps_idle"] = static_cast<double>(frames) / idle;
    state.counters["fps_recording"] = static_cast<double>(frames) / recording;
    // With 100 frames in 2.0 s idle and 2.5 s recording, the rates are 50 and 40 and the ratio is
    // 0.8.
    state.counters["ratio"] = idle / recording;
  }
  // The writer, chooser and window are locals, so the global pointers to them are cleared before
  // this function returns.
  nerx::G_tCompositorHooks.writeVideoFrame = nullptr;
  nerx::SetVideoWindow(nullptr);
  nerx::InstallVideoStreamWriter(nullptr);
  nerx::InstallCompressionChooser(nullptr);
  nerx::ResetVideoOutput();
  nerx::ResetEngineState();
  std::error_code ec;
  // With an error code, a failed removal does not throw.
  std::filesystem::remove_all(folder, ec);
}

// Four fixed iterations make 4 * 2 * 25 = 200 composed frames per encoder, instead of letting the
// library choose the count.
BENCHMARK_CAPTURE(BM_RecordingFrameLoop, rawvideo, "rawvideo")->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_RecordingFrameLoop, mpeg4, "mpeg4")->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_RecordingFrameLoop, huffyuv, "huffyuv")->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
