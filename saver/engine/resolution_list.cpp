/*
 * Derives the selectable render sizes from the screen size and stores them, with the colour depth,
 * in globals.
 */
#include "engine/resolution_list.h"

#include "core/globals.h"

std::vector<Resolution> G_aResolutions;
int32_t G_lBitsPerPixel = 0;

std::vector<Resolution> ResolutionsForScreen(int32_t screenWidth, int32_t screenHeight) {
  static constexpr Resolution kFixed[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  std::vector<Resolution> list{{640, 480}};
  for (const Resolution& r : kFixed) {
    if (screenWidth >= r.Width && screenHeight >= r.Height) list.push_back(r);
  }
  // A 1920 x 1080 screen fails 1600 x 1200 on height, so 1280 x 1024 is last and the screen size
  // follows.
  const Resolution& last = list.back();
  if (screenWidth > last.Width || screenHeight > last.Height) list.push_back({screenWidth, screenHeight});
  return list;
}

void BuildResolutionList() {
  G_lBitsPerPixel = 32;
  G_aResolutions = ResolutionsForScreen(G_lScreenWidthPx, G_lScreenHeightPx);
}
