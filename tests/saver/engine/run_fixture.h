// A clean engine, an in-memory store, a fake clock, and fakes of the blitter
// and of the library's frame kernels that record what they received.
#ifndef NERX_TESTS_ENGINE_RUN_FIXTURE_H
#define NERX_TESTS_ENGINE_RUN_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/globals.h"
#include "core/library_binder.h"
#include "core/settings.h"
#include "core/store.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/engine_reset.h"
#include "engine/message.h"
#include "engine/pacing.h"

// One call as the blitter received it. The frame is held by address, so a test can tell which
// buffer was shown, but the pixels seen through it are those of the moment of reading, not of the
// blit.
struct RecordedBlit {
  nerx::BlitSurface surface;
  const nerx::FrameBuffer* frame;
  nerx::BlitRect dst;
};

// Draws nothing and appends each call in order, dropping the target and the two integers before
// the rectangle.
class RecordingBlitter : public nerx::FrameBlitter {
 public:
  void Blit(nerx::BlitSurface surface, nerx::CanvasTarget*, const nerx::FrameBuffer& frame, int32_t, int32_t,
            const nerx::BlitRect& dst) override {
    blits.push_back({surface, &frame, dst});
  }
  std::vector<RecordedBlit> blits;
};

// A picture of a fixed size.
class FakeTarget : public nerx::CanvasTarget {
 public:
  FakeTarget(int32_t w, int32_t h) : w_(w), h_(h) {}
  std::string TargetName() const override { return "picPreview"; }
  std::string FormName() const override { return "frmPreview"; }
  int32_t ScaleWidthPx() const override { return w_; }
  int32_t ScaleHeightPx() const override { return h_; }
  // Resizing changes only the two stored numbers, which the next ScaleWidthPx and ScaleHeightPx
  // return.
  void ResizePx(int32_t w, int32_t h) override { w_ = w, h_ = h; }
  void WidenPx(int32_t p) override { w_ += p; }
  void ClearPicture() override {}

 private:
  int32_t w_, h_;
};

// Base for tests that run frames. SetUp resets the shared state before installing the clock,
// blitter and kernel fakes, so nothing set by an earlier test leaks in.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramGlobals();
    nerx::ResetEngineState();
    nerx::ResetCompositorState();
    nerx::ResetMessageState();
    nerx::lib::ResetBindings();
    SetUserNumberFormat(EnglishNumberFormat());
    nerx::InstallClock(&clock);
    nerx::InstallFrameBlitter(&blitter);
    nerx::G_lCycleFrameCount = 0;
    nerx::G_lFadeStep = 0;
    // The fakes capture this and append to the fixture's vectors, so they may not be called once
    // the fixture is gone; TearDown resets the bindings for that reason.
    nerx::lib::BlendPixelRGB32.InstallFake([this](uint32_t*, int32_t, int32_t, int32_t f, int32_t, int32_t) {
      kernels.push_back("BlendPixelRGB32");
      factors.push_back(f);
    });
    nerx::lib::BlendPixel32Filter.InstallFake(
        [this](uint32_t*, uint32_t*, int32_t, int32_t, int32_t f, int32_t, int32_t, int32_t, uint32_t) {
          kernels.push_back("BlendPixel32Filter");
          factors.push_back(f);
        });
    // Adds to kernels and factors like the two blends above, but frameWeights and desktopRows grow
    // only here. Their index therefore counts calls of this kernel, not entries in kernels.
    nerx::lib::BlendPixelDeskRGB32Mask.InstallFake([this](uint32_t*, const uint8_t* last, uint32_t*, int32_t,
                                                          int32_t, int32_t f, int32_t weight, int32_t, int32_t,
                                                          int32_t, uint32_t) {
      kernels.push_back("BlendPixelDeskRGB32Mask");
      factors.push_back(f);
      frameWeights.push_back(weight);
      desktopRows.push_back(last);
    });
    // Leaves no entry in kernels; its calls show only in intensities.
    nerx::lib::MultDesktopIntensity.InstallFake(
        [this](uint8_t*, int32_t, int32_t factor) { intensities.push_back(factor); });
  }
  void TearDown() override {
    // The clock and blitter are members of this fixture, so the engine has to let go of them
    // before they are destroyed.
    nerx::InstallClock(nullptr);
    nerx::InstallFrameBlitter(nullptr);
    nerx::InstallMessageRasterizer(nullptr);
    nerx::lib::ResetBindings();
    nerx::ResetCompositorState();
    nerx::ResetMessageState();
    nerx::ResetEngineState();
    ResetProgramGlobals();
  }
  // A canvas of w * h with both buffers, pitch = width.
  void MakeCanvas(int32_t w, int32_t h) {
    nerx::G_lCanvasWidth = w;
    nerx::G_lCanvasHeight = h;
    nerx::G_lCanvasPitch = w;
    // Each buffer has one element more than the canvas has pixels: 4 x 3 gives 13. Widening before
    // the multiplication keeps a large product from overflowing 32 bits.
    nerx::G_aFrame.assign(static_cast<size_t>(w) * h + 1, 0);
    nerx::G_aFrameOut.assign(static_cast<size_t>(w) * h + 1, 0);
  }
  nerx::MemoryStore store;
  // Declared after store, so it is destroyed first and never refers to a dead store.
  nerx::ScopedStore scoped{&store};
  nerx::FakeClock clock;
  RecordingBlitter blitter;
  std::vector<std::string> kernels;
  std::vector<int32_t> factors, frameWeights, intensities;
  std::vector<const uint8_t*> desktopRows;
};

#endif
