/*
 * Checks how a filter index and a mask source become the global filter mode and mask.
 * SelectColorFilter returns the filter's name and writes G_lFilterMode and G_lFilterMask; the
 * source argument decides whether the mask comes from the table, the window's text fields or the
 * store. The store source also loads the two desktop blend values. The window form is an optional
 * pointer, filled when a filter is shown and read when the window is the source.
 */
#include "engine/filters.h"

#include <string>

#include "engine/props_form.h"
#include "engine_fixture.h"

namespace {

using namespace nerx;

using FiltersTest = EngineTest;

TEST_F(FiltersTest, TableNamesModesAndMasks) {
  struct Row {
    const char* name;
    int32_t mode, r, g, b;
  } const rows[16] = {
      {"Normal (Default)", 0, 0, 0, 0},          {"Fire Red", 1, 255, 0, 0},
      {"Alien Green", 1, 0, 255, 0},             {"Pure Blue", 1, 0, 0, 255},
      {"Red & Green", 1, 255, 255, 0},           {"Green & Blue", 1, 0, 255, 255},
      {"Contours / Few Shades", 1, 224, 224, 224}, {"Contours / Many Shades", 1, 240, 240, 240},
      {"Film Negative", 2, 255, 255, 255},       {"Reverse All Red", 2, 255, 0, 0},
      {"Reverse All Blue", 2, 0, 0, 255},        {"Reverse Dark Blue", 2, 0, 0, 31},
      {"Reverse Light Blue", 2, 15, 15, 15},     {"Reverse Bright Colors", 2, 240, 240, 240},
      {"High Contrast Shells", 2, 31, 15, 7},    {"Green Sea Paint", 2, 15, 63, 3},
  };
  PropsFormValues form;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(SelectColorFilter(i, kFilterSourceShow, &form), rows[i].name);
    EXPECT_EQ(G_lFilterMode, rows[i].mode) << i;
    // Red is the high part of the mask: 240, 240, 240 packs to 0xF0F0F0.
    EXPECT_EQ(G_lFilterMask, rows[i].r * 65536 + rows[i].g * 256 + rows[i].b) << i;
    // Showing a filter puts its mask into the window's three fields.
    EXPECT_EQ(form.txtFilterRGB[0], std::to_string(rows[i].r)) << i;
    EXPECT_EQ(form.txtFilterRGB[1], std::to_string(rows[i].g)) << i;
    EXPECT_EQ(form.txtFilterRGB[2], std::to_string(rows[i].b)) << i;
  }
  // 16 is the first index past the table; it and negative ones fall back to entry 0.
  for (int32_t outside : {16, -1, 1000}) {
    EXPECT_EQ(SelectColorFilter(outside, kFilterSourceShow), "Normal (Default)");
    EXPECT_EQ(G_lFilterMode, kFilterNone);
    EXPECT_EQ(G_lFilterMask, 0);
  }
}

TEST_F(FiltersTest, MaskFromTheWindow) {
  PropsFormValues form;
  form.txtFilterRGB = {"12", "300", "abc"};
  EXPECT_EQ(SelectColorFilter(0, kFilterSourceWindow, &form), "Normal (Default)");
  EXPECT_EQ(G_lFilterMode, kFilterNone);  // no filter whatever the fields hold
  // "300" is held to 255 and "abc" counts as 0, so blue adds nothing.
  EXPECT_EQ(G_lFilterMask, 12 * 65536 + 255 * 256);
  form.txtFilterRGB = {"-4", "2.5", "3.5"};
  SelectColorFilter(9, kFilterSourceWindow, &form);
  EXPECT_EQ(G_lFilterMode, kFilterXor);
  // "-4" is held to 0. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(G_lFilterMask, 2 * 256 + 4);
  // Without a window the table mask stays.
  SelectColorFilter(6, kFilterSourceWindow, nullptr);
  EXPECT_EQ(G_lFilterMask, 0xE0E0E0);
}

TEST_F(FiltersTest, MaskAndDesktopBlendFromTheStore) {
  store.Set("DirectX", "DX_FilterMaskR", "300");
  store.Set("DirectX", "DX_FilterMaskG", "0");
  store.Set("DirectX", "DX_FilterMaskB", "-5");
  store.Set("DirectX", "DX_DesktopPercent", "40");
  store.Set("DirectX", "DX_DesktopFrames", "250");
  EXPECT_EQ(SelectColorFilter(8, kFilterSourceRegistry), "Film Negative");
  EXPECT_EQ(G_lFilterMode, kFilterXor);
  // The stored 300, 0 and -5 become 255, 0 and 0 and replace the table's 255, 255, 255.
  EXPECT_EQ(G_lFilterMask, 255 * 65536);
  EXPECT_EQ(G_lDesktopPercent, 40);
  EXPECT_EQ(G_lDesktopFrames, 250);
  // Values outside the window's ranges are held to them.
  store.Set("DirectX", "DX_DesktopPercent", "150");
  store.Set("DirectX", "DX_DesktopFrames", "-7");
  SelectColorFilter(0, kFilterSourceRegistry);
  // The percentage stops at 99, not 100, while the frame count is held to 0 to 999.
  EXPECT_EQ(G_lDesktopPercent, 99);
  EXPECT_EQ(G_lDesktopFrames, 0);
  store.Set("DirectX", "DX_DesktopFrames", "5000");
  SelectColorFilter(0, kFilterSourceRegistry);
  EXPECT_EQ(G_lDesktopFrames, 999);
}

}  // namespace
