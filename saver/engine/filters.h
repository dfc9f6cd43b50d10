// Colour filters: a bitwise operation of every displayed pixel with a fixed
// RGB mask (AND keeps bits, XOR inverts them). Sixteen filters, the first
// being none. The compositor, the captures and the video writer apply the
// current mode and mask.
#ifndef NERX_ENGINE_FILTERS_H
#define NERX_ENGINE_FILTERS_H

#include <cstdint>
#include <string>

namespace nerx {

struct PropsFormValues;

// Filter modes.
constexpr int32_t kFilterNone = 0;
constexpr int32_t kFilterAnd = 1;
constexpr int32_t kFilterXor = 2;

struct ColorFilter {
  const char* name;
  int32_t mode;
  int32_t mask;  // red * 65536 + green * 256 + blue (the frame's byte order)
};
constexpr int32_t kColorFilterCount = 16;
extern const ColorFilter kColorFilters[kColorFilterCount];

// The current filter.
extern int32_t G_lFilterMode;
extern int32_t G_lFilterMask;
// The desktop blend of the run: percent 0..99 and fade frames 0..999.
extern int32_t G_lDesktopPercent;
extern int32_t G_lDesktopFrames;

// Where SelectColorFilter takes the mask from.
constexpr int16_t kFilterSourceShow = 0;      // table mask into the window's fields
constexpr int16_t kFilterSourceWindow = 1;    // mask from the window's fields
constexpr int16_t kFilterSourceRegistry = 2;  // mask and desktop blend from the store

// Sets G_lFilterMode and G_lFilterMask from the filter of index (any index
// outside 0..15 is filter 0) and returns the filter's name. form is the
// properties window's values for sources 0 and 1; without it the mask keeps
// the table value.
std::string SelectColorFilter(int32_t index, int16_t source, PropsFormValues* form = nullptr);

}  // namespace nerx

#endif
