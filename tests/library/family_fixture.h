// Helpers shared by the tests of the family's effect engines.
#ifndef NERX_TESTS_FAMILY_FIXTURE_H
#define NERX_TESTS_FAMILY_FIXTURE_H

#include "internal.h"
#include "nerxpix.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace family_test {

// Cone palette whose colour names its entry: blue = level, green = row & 255,
// red = row >> 8 (rows 0..1023).
inline std::vector<uint32_t> TaggedPalette() {
  std::vector<uint32_t> p(65536);
  for (uint32_t i = 0; i < p.size(); ++i) p[i] = ((i >> 6) >> 8) << 16 | ((i >> 6) & 255u) << 8 | (i & 63u);
  return p;
}
inline uint32_t RowOf(uint32_t c) { return ((c >> 16) & 255u) << 8 | ((c >> 8) & 255u); }
inline uint32_t LevelOf(uint32_t c) { return c & 255u; }
// Is c an entry of the tagged palette (rather than, say, a flash colour)?
inline bool IsTagged(uint32_t c) { return LevelOf(c) < 64 && RowOf(c) < 1024; }

// The whole random state of the library, so a test can replay a run.
struct RandomState {
  std::vector<int32_t> table;
  uint32_t intCursor, unitCursor, peekCursor, fill;
  static RandomState Take() {
    using namespace nerxpix;
    RandomState s{std::vector<int32_t>(RandomArray, RandomArray + kRandomTableSize), RandIntCursor,
                  RandUnitCursor, RandPeekCursor, RandFillState};
    return s;
  }
  void Restore() const {
    using namespace nerxpix;
    std::memcpy(RandomArray, table.data(), sizeof(int32_t) * kRandomTableSize);
    RandIntCursor = intCursor, RandUnitCursor = unitCursor, RandPeekCursor = peekCursor, RandFillState = fill;
  }
};

// A frame of width x height pixels followed by guard pixels that no export
// may touch; the frame starts dark grey so that any point of brightness
// above 3 shows.
struct GuardedFrame {
  static constexpr uint32_t kBackground = 0x00010101;
  int32_t width, height;
  std::vector<uint32_t> pixels;
  GuardedFrame(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * (h + 4), 0) {
    Clear();
  }
  void Clear() {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i < Area() ? kBackground : 0;
  }
  size_t Area() const { return static_cast<size_t>(width) * height; }
  uint32_t* data() { return pixels.data(); }
  bool GuardIntact() const {
    for (size_t i = Area(); i < pixels.size(); ++i)
      if (pixels[i] != 0) return false;
    return true;
  }
  int32_t LitCount() const {
    int32_t n = 0;
    for (size_t i = 0; i < Area(); ++i) n += pixels[i] != kBackground;
    return n;
  }
};

inline float Rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace family_test

#endif
