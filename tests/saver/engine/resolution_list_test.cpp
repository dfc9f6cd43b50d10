/*
 * Checks which resolutions are offered for a given screen, first by passing sizes to the function
 * directly, then by setting the screen globals and running the builder that fills the global list.
 */
#include "engine/resolution_list.h"

#include <gtest/gtest.h>

#include "core/globals.h"

namespace {

using List = std::vector<Resolution>;

// Standard sizes appear only if both sides fit, and the screen's own size ends the list: 1024x600
// skips 1024x768 because 768 exceeds 600. A 320x200 screen still gets 640x480.
TEST(ResolutionList, ForTheScreenSizes) {
  struct Case {
    int32_t w, h;
    List expected;
  } cases[] = {
      {800, 600, {{640, 480}, {800, 600}}},
      {1024, 768, {{640, 480}, {800, 600}, {1024, 768}}},
      {1280, 800, {{640, 480}, {800, 600}, {1024, 768}, {1280, 800}}},
      {1024, 600, {{640, 480}, {800, 600}, {1024, 600}}},
      {1600, 1200, {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}},
      {1920, 1200, {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1200}}},
      {1280, 1024, {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}},
      {640, 480, {{640, 480}}},
      {320, 200, {{640, 480}}},
      {1600, 900, {{640, 480}, {800, 600}, {1024, 768}, {1600, 900}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolutionsForScreen(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

TEST(ResolutionList, BuiltFromTheScreenSizeWith32Bits) {
  G_lScreenWidthPx = 1280;
  G_lScreenHeightPx = 800;
  BuildResolutionList();
  EXPECT_EQ(G_lBitsPerPixel, 32);
  EXPECT_EQ(G_aResolutions, (List{{640, 480}, {800, 600}, {1024, 768}, {1280, 800}}));
  // This test has no fixture, so it must restore the globals itself.
  ResetProgramGlobals();
}

}  // namespace
