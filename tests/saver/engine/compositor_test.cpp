/*
 * Sets the blend, desktop, filter and message globals, calls zDX8_BlendBlit_Surface or
 * FadeOutFrames, and compares what the fakes recorded: the kernel chosen, its factor or intensity,
 * and the buffer and rectangle of each blit. The recorders (kernels, factors, intensities,
 * frameWeights, blitter.blits) grow from call to call, so a test that checks single frames clears
 * them first. Run mode 1 draws to the saver window and can mix in the desktop; modes 0 and 2 draw
 * to the canvas target. The overlay tests build on the same fixture and add a recording message
 * plotter.
 */
#include "engine/compositor.h"

#include <gtest/gtest.h>

#include "engine/colors.h"
#include "engine/desktop_snapshot.h"
#include "engine/filters.h"
#include "engine/themes.h"
#include "nerxpix.h"
#include "run_fixture.h"

namespace {

using nerx::BlitRect;
using nerx::BlitSurface;

// Gives each test a 64 x 40 canvas, a 1920 x 1080 primary screen and a blend multiplier of 95,
// which reaches the kernel as 95 + 720 = 815.
class CompositorTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    MakeCanvas(64, 40);
    G_lScreenWidthPx = 1920;
    G_lScreenHeightPx = 1080;
    nerx::G_lBlendMult = 95;
  }
  // Keeps the byte count and both buffers in step, so the count alone decides whether the desktop
  // matches the canvas. A match needs three bytes per pixel: 64 * 3 * 40 = 7680.
  void GiveDesktop(int32_t bytes) {
    nerx::G_lDesktopBytes = bytes;
    nerx::G_aDesktopSnapshot.assign(static_cast<size_t>(bytes), 200);
    nerx::G_aDesktopWork.assign(static_cast<size_t>(bytes), 0);
  }
};

// With 100 fade frames, frame 101 is the first at the end level. Frame 51 is half way between 1
// and 101, and its 191 lies about midway between 255 and the end level 128.
TEST(DesktopFade, HalfCosineFromNearFullToThePercentLevel) {
  struct Case {
    int32_t percent, frames, n, expected;
  } cases[] = {
      {0, 100, 1, 253}, {0, 100, 100, 1}, {0, 100, 101, 0},   // fades to nothing
      {50, 0, 0, 128},  {99, 0, 0, 253},  {0, 0, 0, 0},       // no fade: the level at once
      {50, 100, 101, 128}, {50, 100, 51, 191},               // ends at the percent level
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nerx::DesktopFadeIntensity(c.percent, c.frames, c.n), c.expected)
        << c.percent << " " << c.frames << " " << c.n;
  }
}

TEST_F(CompositorTest, KernelAndBuffersPerSurface) {
  // Primary 1920 x 1080 and one monitor on its right.
  G_iMonitorCount = 1;
  // The arrays hold only the monitors beside the primary one, whose size comes from
  // G_lScreenWidthPx and G_lScreenHeightPx. A count of 1 therefore means two screens.
  G_aMonitorLeft = {1920};
  G_aMonitorTop = {0};
  G_aMonitorWidth = {1280};
  G_aMonitorHeight = {1024};
  FakeTarget target(64, 40);
  const BlitRect primary{0, 0, 1920, 1080}, second{1920, 0, 1280, 1024}, oneToOne{0, 0, 64, 40};
  // Blits are matched by buffer address, not by pixels: G_aFrame is the plain frame, G_aFrameOut
  // the one a filter or the desktop mix has written.
  const auto* frame = &nerx::G_aFrame;
  const auto* out = &nerx::G_aFrameOut;
  struct Expected {
    BlitSurface surface;
    const nerx::FrameBuffer* frame;
    BlitRect dst;
  };
  struct Case {
    int32_t runMode, filter, multi;
    const char* kernel;
    std::vector<Expected> blits;
  } cases[] = {
      {1, 0, 0, "BlendPixelRGB32", {{BlitSurface::SaverWindow, frame, primary}, {BlitSurface::SaverWindow, frame, second}}},
      // A filter shows on the primary screen only; the others get the plain frame.
      {1, 1, 0, "BlendPixel32Filter", {{BlitSurface::SaverWindow, out, primary}, {BlitSurface::SaverWindow, frame, second}}},
      {1, 2, 1, "BlendPixel32Filter", {{BlitSurface::SaverWindow, out, primary}}},
      {1, 0, 2, "BlendPixelRGB32", {{BlitSurface::SaverWindow, frame, primary}}},
      {2, 0, 0, "BlendPixelRGB32", {{BlitSurface::CanvasTarget, frame, oneToOne}}},
      {0, 1, 0, "BlendPixel32Filter", {{BlitSurface::CanvasTarget, out, oneToOne}}},
  };
  for (const auto& c : cases) {
    G_lRunMode = c.runMode;
    nerx::G_lFilterMode = c.filter;
    G_iMultiMonitor = static_cast<int16_t>(c.multi);
    nerx::G_oCanvasTarget = &target;
    kernels.clear();
    blitter.blits.clear();
    nerx::zDX8_BlendBlit_Surface(-1, -1);
    EXPECT_EQ(kernels, (std::vector<std::string>{c.kernel})) << c.runMode << " " << c.filter;
    // The loop below indexes both lists, so a differing count has to end the test here.
    ASSERT_EQ(blitter.blits.size(), c.blits.size()) << c.runMode << " " << c.filter << " " << c.multi;
    for (size_t i = 0; i < c.blits.size(); ++i) {
      EXPECT_EQ(blitter.blits[i].surface, c.blits[i].surface);
      EXPECT_EQ(blitter.blits[i].frame, c.blits[i].frame) << c.runMode << " " << c.filter << " blit " << i;
      EXPECT_EQ(blitter.blits[i].dst, c.blits[i].dst);
    }
  }
  // Unlike the other recorders, factors is not cleared in the loop, so its front belongs to the
  // first case.
  EXPECT_EQ(factors.front(), 95 + 720);
}

// A picture larger than all monitors has a canvas of their extent; the blit
// stretches the frame over the whole picture.
TEST_F(CompositorTest, ACanvasSmallerThanItsPictureIsStretchedOverIt) {
  // The canvas stays 64 x 40 while the picture is 20001 x 20001, so a destination taken from the
  // canvas size would fail here.
  FakeTarget target(20001, 20001);
  nerx::G_lBlitWidth = 20001;
  nerx::G_lBlitHeight = 20001;
  for (int32_t runMode : {2, 0}) {
    G_lRunMode = runMode;
    nerx::G_oCanvasTarget = &target;
    blitter.blits.clear();
    nerx::zDX8_BlendBlit_Surface(-1, -1);
    ASSERT_EQ(blitter.blits.size(), 1u) << runMode;
    EXPECT_EQ(blitter.blits[0].dst, (BlitRect{0, 0, 20001, 20001})) << runMode;
  }
  nerx::G_oCanvasTarget = nullptr;
}

// Frames 1 to 100 mix the desktop into G_aFrameOut. From frame 101 the intensity is 0 and the
// plain kernel's G_aFrame is blitted directly.
TEST_F(CompositorTest, DesktopFadesOutOverItsFramesThenThePlainBlendShowsTheFrame) {
  G_lRunMode = 1;
  nerx::G_lDesktopPercent = 0;
  nerx::G_lDesktopFrames = 100;
  GiveDesktop(64 * 3 * 40);
  for (int frame = 1; frame <= 102; ++frame) {
    kernels.clear();
    blitter.blits.clear();
    nerx::zDX8_BlendBlit_Surface(-1, -1);
    ASSERT_EQ(blitter.blits.size(), 1u);
    if (frame <= 100) {
      EXPECT_EQ(kernels.back(), "BlendPixelDeskRGB32Mask") << frame;
      EXPECT_EQ(blitter.blits[0].frame, &nerx::G_aFrameOut);
    } else {
      EXPECT_EQ(kernels.back(), "BlendPixelRGB32") << frame;
      EXPECT_EQ(blitter.blits[0].frame, &nerx::G_aFrame);
    }
  }
  EXPECT_EQ(intensities.front(), 253);
  // The last recorded intensity is 1, not 0: the frames after the fade take the plain path without
  // rescaling the desktop.
  EXPECT_EQ(intensities.back(), 1);
  // Frame and desktop weights add up to 255, so intensity 253 leaves 2 for the frame.
  EXPECT_EQ(frameWeights.front(), 2);
  // The mix starts at the last stored row, the top row on screen.
  EXPECT_EQ(desktopRows.front(), nerx::G_aDesktopWork.data() + 39 * 64 * 3);
  // The working copy is rescaled only when the intensity changes.
  const size_t rescales = intensities.size();
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  EXPECT_EQ(intensities.size(), rescales);
}

// The sizes are one pixel short (7677), one row too many (7872) and empty. Only an exact match may
// be mixed, since the kernel walks the desktop by the canvas's dimensions.
TEST_F(CompositorTest, DesktopOfAnotherSizeIsNeverMixed) {
  G_lRunMode = 1;
  nerx::G_lDesktopPercent = 50;
  for (int32_t bytes : {64 * 3 * 40 - 3, 64 * 3 * 41, 0}) {
    GiveDesktop(bytes);
    kernels.clear();
    nerx::zDX8_BlendBlit_Surface(-1, -1);
    EXPECT_EQ(kernels, (std::vector<std::string>{"BlendPixelRGB32"})) << bytes;
  }
  EXPECT_TRUE(intensities.empty());
  // A forced intensity is the same.
  nerx::zDX8_BlendBlit_Surface(-1, 200);
  EXPECT_EQ(kernels.back(), "BlendPixelRGB32");
}

// A second argument of -1 lets the compositor work out the intensity; 77 is used as it stands and
// leaves the frame a weight of 178. Outside run mode 1 even a forced value is ignored.
TEST_F(CompositorTest, ForcedDesktopIntensityAndOutsideTheSaverNoDesktop) {
  nerx::G_lDesktopPercent = 50;
  GiveDesktop(64 * 3 * 40);
  G_lRunMode = 1;
  nerx::zDX8_BlendBlit_Surface(-1, 77);
  EXPECT_EQ(intensities, (std::vector<int32_t>{77}));
  EXPECT_EQ(frameWeights, (std::vector<int32_t>{255 - 77}));
  G_lRunMode = 0;
  kernels.clear();
  nerx::zDX8_BlendBlit_Surface(-1, 77);
  EXPECT_EQ(kernels, (std::vector<std::string>{"BlendPixelRGB32"}));
}

// The multiplier counts down from 90, not from the 95 of SetUp, and each step is taken before its
// frame is drawn, so the first factor is 85 + 720 = 805.
TEST_F(CompositorTest, ExitFadeFrameCounts) {
  G_lRunMode = 1;
  nerx::FadeOutFrames(16, 5);
  std::vector<int32_t> expected;
  for (int i = 1; i <= 16; ++i) expected.push_back(720 + 90 - 5 * i);
  EXPECT_EQ(factors, expected);  // multipliers 85 down to 10
  EXPECT_EQ(blitter.blits.size(), 16u);

  factors.clear();
  // Sixteen frames are asked for, but 90 - 6 * 15 = 0 ends the fade after the fifteenth; one more
  // step would go negative.
  nerx::FadeOutFrames(16, 6);
  EXPECT_EQ(factors.size(), 15u);  // 90 / 6

  factors.clear();
  nerx::FadeOutFrames(0, 5);
  EXPECT_TRUE(factors.empty());
}

// The desktop climbs from its 50 percent level to 255 while the frame fades. At step i the
// distance left is 50 * 2.55 * (16 - i) / 16, which is 0 at step 16.
TEST_F(CompositorTest, ExitFadeWithDesktopRisesToFullIntensity) {
  G_lRunMode = 1;
  nerx::G_lDesktopPercent = 50;
  GiveDesktop(64 * 3 * 40);
  nerx::FadeOutFrames(16, 5);
  ASSERT_EQ(intensities.size(), 16u);
  EXPECT_EQ(intensities.front(), 135);  // 255 - 50 * 2.55 * 15 / 16 = 135.47
  EXPECT_EQ(intensities.back(), 255);
  // The rise must be strict: an intensity is recorded only when it changes, so a repeated value
  // would also break the count of 16.
  for (size_t i = 1; i < intensities.size(); ++i) EXPECT_GT(intensities[i], intensities[i - 1]);
}

// With the fake gone and a search path that leads nowhere, the kernel cannot be resolved. The call
// must return without blitting, and a second call must do the same.
TEST_F(CompositorTest, AMissingKernelSkipsTheRestOfTheFrame) {
  nerx::lib::BlendPixelRGB32.RemoveFake();
  nerx::LibraryBinder::SetSearchPaths({"/nonexistent/libNerxPix.so"});
  G_lRunMode = 2;
  FakeTarget target(64, 40);
  nerx::G_oCanvasTarget = &target;
  testing::internal::CaptureStderr();
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(blitter.blits.empty());
  // The search paths belong to the binder class, not to the fixture, so without this line they
  // would carry over into later tests.
  nerx::LibraryBinder::SetSearchPaths(nerx::LibraryBinder::DefaultSearchPaths());
}

// Each call breaks one size rule. First the output buffer holds only 10 elements; then, with the
// canvas rebuilt, a pitch of 80 needs 80 * 40 = 3200 elements where 64 * 40 = 2560 are meant.
TEST_F(CompositorTest, BuffersSmallerThanTheCanvasAreNotTouched) {
  G_lRunMode = 1;
  nerx::G_aFrameOut.resize(10);
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  MakeCanvas(64, 40);
  nerx::G_lCanvasPitch = 80;  // rows longer than the buffers hold
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  EXPECT_TRUE(kernels.empty());
  EXPECT_TRUE(blitter.blits.empty());
}

// The message overlay: from the second full-screen frame, clipped to the canvas.
class OverlayTest : public CompositorTest {
 protected:
  void SetUp() override {
    CompositorTest::SetUp();
    G_lRunMode = 1;
    nerx::lib::PlotMessage.InstallFake(
        [this](uint32_t* frame, int32_t pitch, int32_t count, uint32_t colour, const int32_t* xs, const int32_t* ys) {
          // plotted keeps only the latest call's points, whereas colours collects one entry for
          // each call.
          plotted.assign(count, {});
          for (int32_t i = 0; i < count; ++i) plotted[i] = {xs[i], ys[i]};
          colours.push_back(colour);
          ::PlotMessage(frame, pitch, count, colour, xs, ys);  // the real plotter, under the sanitizers too
        });
  }
  // Writes straight into the global arrays without resizing them, so the points must fit their
  // existing capacity.
  void SetPoints(const std::vector<std::pair<int32_t, int32_t>>& points) {
    nerx::G_lMessagePoints = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      nerx::G_aMessageX[i] = points[i].first;
      nerx::G_aMessageY[i] = points[i].second;
    }
  }
  std::vector<std::pair<int32_t, int32_t>> plotted;
  std::vector<uint32_t> colours;
};

// The offset 30 is added to y before clipping: (63, 9) lands on the last row, 39, while (10, 10)
// lands on 40 and is dropped. At the top, -30 becomes row 0 and stays, -31 becomes -1 and goes.
TEST_F(OverlayTest, PointsOutsideTheCanvasAreDropped) {
  nerx::G_tMessage.lFontTOff = 30;
  SetPoints({{0, 0}, {63, 9}, {64, 0}, {-1, 0}, {10, 10}, {5, -31}, {5, -30}});
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  EXPECT_TRUE(plotted.empty());  // the first full-screen frame has no message
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  EXPECT_EQ(plotted, (std::vector<std::pair<int32_t, int32_t>>{{0, 30}, {63, 39}, {5, 0}}));
}

// Of the 200 columns only x = 0 to 63 fit, and with the offset 35 only y = 0 to 4 stay below row
// 40, so 320 of 20000 points remain.
TEST_F(OverlayTest, AMessageLargerThanTheCanvasStaysInsideTheFrame) {
  nerx::G_tMessage.lFontTOff = 35;
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = -100; x < 100; ++x) points.push_back({x, y});
  SetPoints(points);
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  EXPECT_EQ(plotted.size(), 64u * 5u);
}

// The hue advances 3.96 degrees a frame and wraps at 360: the third overlay frame reaches 361.88,
// which becomes 1.88. The 20000 frames make 220 turns, enough for a missing wrap or a drifting sum
// to show.
TEST_F(OverlayTest, HueWalksRoundAndStaysWithinTheWheel) {
  nerx::G_tMessage.lFontHueV = 350;
  nerx::G_tMessage.lFontHInc = 99;
  SetPoints({{1, 1}});
  nerx::zDX8_BlendBlit_Surface(-1, -1);
  for (int frame = 0; frame < 20000; ++frame) {
    nerx::zDX8_BlendBlit_Surface(-1, -1);
    ASSERT_TRUE(nerx::G_tCompositor.messageHue.has_value());
    ASSERT_GE(*nerx::G_tCompositor.messageHue, 0.0);
    ASSERT_LT(*nerx::G_tCompositor.messageHue, 360.0);
  }
  // 350 + 3.96 = 353.96 on the first overlay frame.
  EXPECT_EQ(colours.front(), static_cast<uint32_t>(nerx::HueDegreesToColor(354)));
}

}  // namespace
