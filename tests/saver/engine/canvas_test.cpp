/*
 * These tests drive InitRenderCanvas and LoadPropsInitDX and read the results back from the
 * engine's globals, since neither call is checked through a return value. A fake picture supplies
 * names and a size in pixels; InitRenderCanvas derives the canvas, centre, clip limits, bitmap
 * header and frame buffers from them and reads the run settings out of the store. LoadPropsInitDX
 * runs after it, because it takes the pitch from the canvas width, and then clears the counters,
 * counts the run and hides the cursor. The run mode must be set before either call, as it selects
 * between window and full-screen behaviour.
 */
#include "engine/canvas.h"

#include <string>

#include "engine/colors.h"
#include "engine/perf_counters.h"
#include "engine/props_form.h"
#include "engine/themes.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;

// A picture of a given size that records what the canvas asks of it.
class FakeTarget : public CanvasTarget {
 public:
  // The default pair of names is one that leaves the blending multiplier alone; tests of that
  // setting pass their own names.
  FakeTarget(int32_t w, int32_t h, std::string name = "picPreview", std::string form = "frmPreview")
      : width(w), height(h), name_(std::move(name)), form_(std::move(form)) {}
  std::string TargetName() const override { return name_; }
  std::string FormName() const override { return form_; }
  int32_t ScaleWidthPx() const override { return width; }
  int32_t ScaleHeightPx() const override { return height; }
  void ResizePx(int32_t w, int32_t h) override {
    width = w;
    height = h;
    ++resized;
  }
  // The request is recorded even when the picture refuses it, so a test can tell what the canvas
  // asked for from what it got.
  void WidenPx(int32_t pixels) override {
    widenedBy += pixels;
    if (canWiden) width += pixels;
  }
  void ClearPicture() override { ++cleared; }

  int32_t width, height;
  bool canWiden = true;
  int32_t widenedBy = 0, resized = 0, cleared = 0;

 private:
  std::string name_, form_;
};

// Follows the Win32 ShowCursor convention: the call moves a display counter by one and returns the
// new value, so hiding twice takes two calls to undo.
class CountingCursor : public CursorControl {
 public:
  int32_t ShowCursor(bool show) override { return count += show ? 1 : -1; }
  int32_t count = 0;
};

// Gives each test a 1280 x 1024 screen with the matching resolution list, and a cursor whose
// counter starts at 0.
class CanvasTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    G_lScreenWidthPx = 1280;
    G_lScreenHeightPx = 1024;
    G_aResolutions = ResolutionsForScreen(1280, 1024);
    InstallCursorControl(&cursor);
  }
  void TearDown() override {
    // The cursor is a member of the fixture and dies with it, so the engine must let go of the
    // pointer first.
    InstallCursorControl(nullptr);
    EngineTest::TearDown();
  }
  CountingCursor cursor;
};

TEST_F(CanvasTest, SizesInAWindow) {
  // Widths go up to the next multiple of 4 and to at least 16; heights only have the minimum of
  // 12. A width of 17 asks for 3 more pixels and becomes 20, and -5 asks for 21 to reach 16. The
  // missing height is never requested from the picture, so 10 x 5 records only the 6 pixels of
  // width.
  struct Case {
    int32_t runMode, w, h;
    int32_t canvasW, canvasH, centreX, centreY, widened;
  } const cases[] = {
      {2, 150, 100, 152, 100, 76, 50, 2},
      {0, 150, 100, 152, 100, 76, 50, 2},
      {2, 10, 5, 16, 12, 8, 6, 6},
      {0, 16, 12, 16, 12, 8, 6, 0},
      {0, 17, 13, 20, 13, 10, 6, 3},  // 6.5 rounds to the even 6
      {0, 0, 0, 16, 12, 8, 6, 16},
      {0, -5, -5, 16, 12, 8, 6, 21},
  };
  for (const auto& c : cases) {
    G_lRunMode = c.runMode;
    FakeTarget target(c.w, c.h);
    InitRenderCanvas(target, false, 1.0f, 0);
    const std::string label = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(G_lCanvasWidth, c.canvasW) << label;
    EXPECT_EQ(G_lCanvasHeight, c.canvasH) << label;
    EXPECT_EQ(G_lClipRight, c.canvasW - 1) << label;
    // The two clip limits are not symmetrical: a 152 x 100 canvas clips at column 151 but at row
    // 98.
    EXPECT_EQ(G_lClipBottom, c.canvasH - 2) << label;
    EXPECT_EQ(G_lCenterX, c.centreX) << label;
    EXPECT_EQ(G_lCenterY, c.centreY) << label;
    EXPECT_EQ(target.widenedBy, c.widened) << label;
    EXPECT_EQ(target.resized, 0) << label;
    EXPECT_EQ(target.cleared, 1) << label;
    EXPECT_EQ(G_oCanvasTarget, &target);
    // The scale is the mean of both centres times the focal length and the third argument, both 1
    // here. For 152 x 100 that is (76 + 50) / 2 = 63.
    EXPECT_FLOAT_EQ(G_sngProjScale, (c.centreX + c.centreY) * 0.5f) << label;
    EXPECT_EQ(G_tBmpInfo.biSize, 40u);
    EXPECT_EQ(G_tBmpInfo.biWidth, c.canvasW) << label;
    // A negative height marks a top-down bitmap, so the first entry of the frame is the top-left
    // pixel.
    EXPECT_EQ(G_tBmpInfo.biHeight, -c.canvasH) << label;
    EXPECT_EQ(G_tBmpInfo.biPlanes, 1);
    EXPECT_EQ(G_tBmpInfo.biBitCount, 32);
    EXPECT_EQ(G_tBmpInfo.biCompression, 0u);
    EXPECT_EQ(G_tBmpInfo.biSizeImage, static_cast<uint32_t>(4 * c.canvasW * c.canvasH)) << label;
    // Both buffers hold one entry more than the canvas has pixels: 152 x 100 gives 15201.
    EXPECT_EQ(G_aFrame.size(), static_cast<size_t>(c.canvasW * c.canvasH + 1)) << label;
    EXPECT_EQ(G_aFrameOut.size(), G_aFrame.size()) << label;
  }
}

TEST_F(CanvasTest, FrameHasTheCanvasSizeWhenThePictureCannotBeWidened) {
  FakeTarget target(150, 100);
  target.canWiden = false;
  // Ten non-zero entries stand in for an earlier frame. If the buffer were merely resized, entry 0
  // would keep 0xFFFFFFFF.
  G_aFrame.assign(10, 0xFFu);
  InitRenderCanvas(target, false, 1.0f, 0);
  EXPECT_EQ(G_lCanvasWidth, 152);
  EXPECT_EQ(G_tBmpInfo.biWidth, 152);
  EXPECT_EQ(G_aFrame.size(), 152u * 100u + 1u);
  EXPECT_EQ(G_aFrame[0], 0u);  // zero-filled
}

// A picture (a preview host can have any size) gets a canvas of at most the
// extent of all monitors each way; the blit then covers the whole picture.
TEST_F(CanvasTest, APictureLargerThanAllMonitorsGetsACanvasOfTheirExtent) {
  struct Monitor {
    int32_t left, top, width, height;
  };
  // The extent runs from the smallest left and top to the largest right and bottom edge, primary
  // included. The monitor at -1366, -200 gives 1280 + 1366 = 2646 by 1024 + 200 = 1224, and the
  // width drops to 2644 to stay a multiple of 4. In the 1366 case rounding up would give 1368,
  // beyond the extent, so the canvas takes 1364 while the blit still fills 1366.
  struct Case {
    const char* what;
    std::vector<Monitor> others;  // besides the primary 1280 x 1024
    int32_t runMode, w, h;
    int32_t canvasW, canvasH, blitW, blitH;
  } const cases[] = {
      {"20000 x 20000 host", {}, 2, 20001, 20001, 1280, 1024, 20001, 20001},
      {"the properties preview", {}, 0, 20001, 20001, 1280, 1024, 20001, 20001},
      {"too high only", {}, 2, 1001, 5000, 1004, 1024, 1004, 5000},
      {"the screen's size", {}, 2, 1280, 1024, 1280, 1024, 1280, 1024},
      {"a monitor to the right", {{1280, 0, 1920, 1080}}, 2, 20001, 20001, 3200, 1080, 20001, 20001},
      {"a monitor to the left, above", {{-1366, -200, 1366, 768}}, 2, 20001, 20001, 2644, 1224, 20001, 20001},
      // The width stays a multiple of 4 within the extent.
      {"width not a multiple of 4", {{1280, 0, 86, 100}}, 2, 1366, 500, 1364, 500, 1366, 500},
      {"a monitor without a size", {{1280, 0, 0, 0}}, 2, 20001, 20001, 1280, 1024, 20001, 20001},
  };
  for (const auto& c : cases) {
    G_lRunMode = c.runMode;
    // The count covers only monitors besides the primary one. The four arrays are parallel, so one
    // index must describe the same monitor in all of them, and they are emptied because the
    // globals outlive a case.
    G_iMonitorCount = static_cast<int16_t>(c.others.size());
    G_aMonitorLeft.clear();
    G_aMonitorTop.clear();
    G_aMonitorWidth.clear();
    G_aMonitorHeight.clear();
    for (const Monitor& m : c.others) {
      G_aMonitorLeft.push_back(m.left);
      G_aMonitorTop.push_back(m.top);
      G_aMonitorWidth.push_back(m.width);
      G_aMonitorHeight.push_back(m.height);
    }
    FakeTarget target(c.w, c.h);
    InitRenderCanvas(target, true, 1.0f, 0);
    EXPECT_EQ(G_lCanvasWidth, c.canvasW) << c.what;
    EXPECT_EQ(G_lCanvasHeight, c.canvasH) << c.what;
    EXPECT_EQ(G_lBlitWidth, c.blitW) << c.what;
    EXPECT_EQ(G_lBlitHeight, c.blitH) << c.what;
    EXPECT_EQ(G_lCenterX, c.canvasW / 2) << c.what;
    EXPECT_EQ(G_tBmpInfo.biWidth, c.canvasW) << c.what;
    EXPECT_EQ(G_tBmpInfo.biHeight, -c.canvasH) << c.what;
    EXPECT_EQ(G_aFrame.size(), static_cast<size_t>(c.canvasW) * c.canvasH + 1) << c.what;
    EXPECT_EQ(G_aFrameOut.size(), G_aFrame.size()) << c.what;
  }
  // Without any known screen nothing is capped.
  G_lScreenWidthPx = G_lScreenHeightPx = 0;
  // The last case left one monitor entry in the arrays; a count of 0 is enough to take it out of
  // the calculation.
  G_iMonitorCount = 0;
  FakeTarget target(3000, 2000);
  InitRenderCanvas(target, true, 1.0f, 0);
  EXPECT_EQ(G_lCanvasWidth, 3000);
  EXPECT_EQ(G_lCanvasHeight, 2000);
}

TEST_F(CanvasTest, FullScreenSizeComesFromTheResolutionList) {
  G_lRunMode = 1;
  // Sizes are stored as text, and a nullptr leaves the key unset. Width and height have to match
  // one list entry together; otherwise the canvas falls back to the 1280 x 1024 screen.
  struct Case {
    const char* w;
    const char* h;
    int32_t canvasW, canvasH;
  } const cases[] = {
      {"1000", "700", 1280, 1024},  // not in the list: the screen
      {"800", "600", 800, 600},
      {"1024", "600", 1280, 1024},  // only whole entries count
      {nullptr, nullptr, 1280, 1024},
      {"1600", "1200", 1280, 1024},  // larger than this screen
  };
  for (const auto& c : cases) {
    // Without this the nullptr case would read the 1024 x 600 left by the case before it.
    store.Clear();
    if (c.w) store.Set("DirectX", "DX_WinWidth", c.w);
    if (c.h) store.Set("DirectX", "DX_WinHeight", c.h);
    FakeTarget target(300, 200, "picScreen", "frmSaver");
    InitRenderCanvas(target, false, 1.0f, 0);
    EXPECT_EQ(G_lCanvasWidth, c.canvasW) << (c.w ? c.w : "none");
    EXPECT_EQ(G_lCanvasHeight, c.canvasH) << (c.w ? c.w : "none");
    EXPECT_EQ(target.width, c.canvasW);
    EXPECT_EQ(target.height, c.canvasH);
    // In full screen the picture is made to fit the canvas with a single resize, whereas in a
    // window it is only asked to widen.
    EXPECT_EQ(target.resized, 1);
  }
}

TEST_F(CanvasTest, RunSettings) {
  FakeTarget target(100, 100);
  // With Adv_ZivoCycle at 0 the other two settings are ignored, giving limit 0 and multiplier 1.
  // Otherwise the multiplier is held to 0.1..9.9 and scales a positive limit, 50 * 2 = 100, with
  // the result held to 30000. A negative limit passes through unscaled: -5 stays -5 although the
  // multiplier is 0.1.
  struct Case {
    const char* zivo;
    const char* fpc;
    const char* perf;
    int32_t limit;
    float perfMult;
  } const cases[] = {
      {"0", "500", "2", 0, 1.0f},
      {"1", "50", "2", 100, 2.0f},
      {"1", "-5", "0.01", -5, 0.1f},
      {"1", "40000", "12", 30000, 9.9f},
      {"1", "0", "1.5", 0, 1.5f},
  };
  for (const auto& c : cases) {
    store.Set("Advanced", "Adv_ZivoCycle", c.zivo);
    store.Set("Advanced", "Adv_EffectFPC", c.fpc);
    store.Set("Advanced", "Adv_PerfMult", c.perf);
    InitRenderCanvas(target, false, 1.0f, 0);
    EXPECT_EQ(G_lCycleFrameLimit, c.limit) << c.zivo << " " << c.fpc;
    EXPECT_FLOAT_EQ(G_sngPerfMult, c.perfMult) << c.zivo << " " << c.perf;
  }

  // An empty store shows the defaults.
  store.Clear();
  InitRenderCanvas(target, false, 1.0f, 0);
  EXPECT_EQ(G_sngFocalLength, 1.0f);
  EXPECT_EQ(G_lTimeDelay, 10);
  EXPECT_EQ(G_lCycleFrameLimit, 6000);
  EXPECT_EQ(G_tMessage.sFontName, "Arial");
  EXPECT_EQ(G_tMessage.lFontSize, 12);
  EXPECT_EQ(G_tMessage.lFontHueV, 180);
  EXPECT_EQ(G_tMessage.lFontTOff, 2);
  EXPECT_EQ(G_tMessage.lFontHInc, 10);
  EXPECT_EQ(G_tMessage.lCMinutes, 0);
  EXPECT_EQ(G_tMessage.sText, "");

  // From here on nearly every value lies outside its range, to show the limit it is held to.
  store.Set("Advanced", "FocalLength", "25");
  store.Set("Advanced", "Adv_TimeDelay", "5000");
  store.Set("Advanced", "Adv_FontSize", "8");
  store.Set("Advanced", "Adv_FontHueV", "400");
  store.Set("Advanced", "Adv_FontName", "   ");
  store.Set("Advanced", "Adv_FontTOff", "-4");
  store.Set("Advanced", "Adv_FontHInc", "1000");
  store.Set("Advanced", "Adv_CMinutes", "100000");
  store.Set("Advanced", "Adv_TimeText", " %t ");
  // The blanks are trimmed before the text is cut to 100 characters. Cutting first would leave
  // only 80 letters.
  store.Set("Advanced", "LockMessage", std::string(20, ' ') + std::string(150, 'x'));
  InitRenderCanvas(target, false, 2.0f, 0);
  EXPECT_EQ(G_sngFocalLength, 10.0f);
  EXPECT_EQ(G_lTimeDelay, 999);
  EXPECT_EQ(G_tMessage.lFontSize, 10);
  EXPECT_EQ(G_tMessage.lFontHueV, 359);
  EXPECT_EQ(G_tMessage.sFontName, "   ");  // only the empty text is replaced
  EXPECT_EQ(G_tMessage.lFontTOff, 0);
  EXPECT_EQ(G_tMessage.lFontHInc, 99);
  EXPECT_EQ(G_tMessage.lCMinutes, 60);
  EXPECT_EQ(G_tMessage.sTimeText, " %t ");
  EXPECT_EQ(G_tMessage.sText, std::string(100, 'x'));
  EXPECT_FLOAT_EQ(G_sngProjScale, (50 + 50) * 0.5f * 10.0f * 2.0f);

  // Fixed timing: focal length 1 and 20 ms per frame.
  InitRenderCanvas(target, true, 1.0f, 0);
  // The store still holds 25 and 5000, so these values come from the second argument and override
  // the settings.
  EXPECT_EQ(G_sngFocalLength, 1.0f);
  EXPECT_EQ(G_lTimeDelay, 20);

  // A message is cut by characters, not bytes.
  std::string umlauts;
  // Each of these characters takes two bytes in UTF-8, so 120 of them are 240 bytes and the first
  // 100 are 200 bytes. A cut at 100 bytes would keep only 50.
  for (int i = 0; i < 120; ++i) umlauts += "\xC3\xA4";
  store.Set("Advanced", "LockMessage", umlauts);
  InitRenderCanvas(target, false, 1.0f, 0);
  EXPECT_EQ(G_tMessage.sText, umlauts.substr(0, 200));
}

TEST_F(CanvasTest, HueWheelAndPaletteAreLoaded) {
  store.Set("Advanced", "Adv_HueWheel0", "90");
  FakeTarget target(100, 100);
  InitRenderCanvas(target, false, 1.0f, 0);
  // The wheel has 1024 steps for 360 degrees, so 90 degrees becomes 90 * 1024 / 360 = 256.
  EXPECT_EQ(G_aHueWheelBound[0], 256);
  EXPECT_EQ(G_aBasePalette[0], SwapRedBlue(HueWheelColor(0)));
}

TEST_F(CanvasTest, BlendingMultiplierFromThePropertiesWindow) {
  PropsFormValues form;
  form.txtBlendMult = "150";
  G_pPropsForm = &form;
  // Both the picture's and the form's name count: picPreview takes the text on frmProps but not on
  // frmPreview, and picScreen does not take it even on frmProps. An accepted 150 is held to 100.
  struct Case {
    const char* name;
    const char* formName;
    int32_t blend;
  } const cases[] = {
      {"picPreview", "frmProps", 100},
      {"picVideo", "frmVideo", 100},
      {"picScreen", "frmProps", 95},
      {"picAbout", "frmAbout", 95},
      {"picPreview", "frmPreview", 95},
  };
  for (const auto& c : cases) {
    // Set again for each case, so that 95 afterwards means the multiplier was left untouched.
    G_lBlendMult = 95;
    FakeTarget target(100, 100, c.name, c.formName);
    InitRenderCanvas(target, false, 1.0f, 0);
    EXPECT_EQ(G_lBlendMult, c.blend) << c.name << " on " << c.formName;
  }
  form.txtBlendMult = "72.5";
  FakeTarget target(100, 100, "picPreview", "frmProps");
  InitRenderCanvas(target, false, 1.0f, 0);
  EXPECT_EQ(G_lBlendMult, 72);
}

TEST_F(CanvasTest, PerRunReset) {
  FakeTarget target(150, 100);
  InitRenderCanvas(target, false, 1.0f, 0);
  // Non-zero values make the reset visible; counters that were already 0 would prove nothing.
  G_lMathTime = G_lBlendTime = G_lBlitTime = 5;
  G_lStatsWindowStart = G_lBlitEndTick = G_lStatsTotalMs = G_lStatsFrames = G_lStatsWindows = 7;
  G_sPerfText = "kept";

  G_lRunMode = 0;
  LoadPropsInitDX();
  // The pitch counts pixels, not bytes, which would be 608 for this width.
  EXPECT_EQ(G_lCanvasPitch, 152);
  EXPECT_EQ(G_lPerfBpp, 32);
  EXPECT_EQ(G_lMathTime + G_lBlendTime + G_lBlitTime, 0);
  EXPECT_EQ(G_lStatsWindowStart + G_lBlitEndTick + G_lStatsTotalMs + G_lStatsFrames + G_lStatsWindows, 0);
  EXPECT_EQ(G_sPerfText, "kept");
  // A missing count is read as 0, so the first run stores 1.
  EXPECT_EQ(store.Get("General", "UseCountPreview"), "1");
  EXPECT_EQ(cursor.count, 0);

  G_lRunMode = 1;
  store.Set("General", "UseCountSaver", "2147483647");
  LoadPropsInitDX();
  EXPECT_EQ(cursor.count, -1);
  EXPECT_EQ(store.Get("General", "UseCountSaver"), "2147483647");  // no overflow
  store.Set("General", "UseCountSaver", "4");
  LoadPropsInitDX();
  EXPECT_EQ(store.Get("General", "UseCountSaver"), "5");

  // Run mode 2 counts nothing. The store is cleared first, so a key found afterwards could only
  // have been written by this call.
  G_lRunMode = 2;
  store.Clear();
  LoadPropsInitDX();
  EXPECT_FALSE(store.Get("General", "UseCountPreview").has_value());
  EXPECT_FALSE(store.Get("General", "UseCountSaver").has_value());

  ShowMouseCursor();
  // The count ends at -1 rather than 0: run mode 1 was started twice above, and ShowMouseCursor
  // does not repeat until the counter is back at its start.
  EXPECT_EQ(cursor.count, -1);
  LogError("modCanvas", "anything");  // records nothing
}

}  // namespace
