// The render sizes the user can pick: 640 x 480 up to 1600 x 1200 as far as
// the primary screen allows, then the screen size itself when it is larger.
#ifndef NERX_ENGINE_RESOLUTION_LIST_H
#define NERX_ENGINE_RESOLUTION_LIST_H

#include <cstdint>
#include <vector>

struct Resolution {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const Resolution&) const = default;
};

extern std::vector<Resolution> G_aResolutions;
// The renderer's colour depth: always 32 once the list is built.
extern int32_t G_lBitsPerPixel;

// Builds G_aResolutions for the screen G_lScreenWidthPx x G_lScreenHeightPx
// and sets G_lBitsPerPixel.
void BuildResolutionList();
// The list for a given screen size.
std::vector<Resolution> ResolutionsForScreen(int32_t screenWidth, int32_t screenHeight);

#endif
