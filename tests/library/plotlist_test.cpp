#include "internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace nerxpix;

namespace {

// A palette whose every entry tells its row and level apart: blue = level,
// green = row & 255, red = row >> 8 (so brightness differs from entry to entry).
std::vector<uint32_t> TaggedPalette() {
  std::vector<uint32_t> p(65536);
  for (uint32_t i = 0; i < p.size(); ++i) p[i] = ((i >> 6) >> 8) << 16 | ((i >> 6) & 255u) << 8 | (i & 63u);
  return p;
}

int32_t Brightness(uint32_t c) { return static_cast<int32_t>((c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255)); }

std::vector<PlotRecord> Records() { return {PlotList, PlotList + PlotListCursor}; }

}  // namespace

TEST(PlotListAdd, UnsignedBoundsTestAndOffset) {
  BeginPlotFrame(100, 10, 8, nullptr);
  struct Case { int32_t x, y; bool kept; } cases[] = {
      {0, 0, true},   {9, 7, true},   {-1, 0, false},        {0, -1, false},
      {10, 0, false}, {0, 8, false},  {INT32_MIN, 3, false}, {3, INT32_MIN, false},
      {INT32_MAX, 0, false}, {5, 3, true},
  };
  for (const Case& c : cases) {
    const uint32_t before = PlotListCursor;
    PlotListAdd(c.x, c.y, 0x123456, 77);
    ASSERT_EQ(PlotListCursor - before, c.kept ? 1u : 0u) << c.x << "," << c.y;
    if (c.kept) {
      const PlotRecord& r = PlotList[before];
      EXPECT_EQ(r.offset, c.y * 100 + c.x);
      EXPECT_EQ(r.brightness, 77);  // colour comes before brightness in the arguments
      EXPECT_EQ(r.colour, 0x123456);
    }
  }
}

TEST(PlotListAdd, DropsRecordsBeyondCapacity) {
  BeginPlotFrame(4, 4, 4, nullptr);
  for (uint32_t n = 0; n < kPlotListCapacity; ++n) PlotListAdd(1, 1, 5, 5);
  ASSERT_EQ(PlotListCursor, kPlotListCapacity);
  for (int n = 0; n < 300; ++n) PlotListAdd(2, 2, 9, 9);  // would reach past the list
  EXPECT_EQ(PlotListCursor, kPlotListCapacity);
  EXPECT_EQ(PlotList[kPlotListCapacity - 1].colour, 5);
  BeginPlotFrame(4, 4, 4, nullptr);
  EXPECT_EQ(PlotListCursor, 0u);
}

TEST(PlotBrightest, StrictlyBrighterWinsAndTheFirstOfEqualsStays) {
  // 4x3 frame; (0,0) brightness 200, everything else black.
  std::vector<uint32_t> frame(12, 0);
  frame[0] = 0x00404048;  // 0x48 + 0x40 + 0x40 = 200
  BeginPlotFrame(4, 4, 3, nullptr);
  PlotListAdd(0, 0, 0x00C80000, 200);  // equal to the pixel: pixel stays
  PlotListAdd(1, 0, 0x00646464, 300);  // first of two equals wins
  PlotListAdd(1, 0, 0x0000C864, 300);
  PlotListAdd(2, 1, 0x00010000, 1);    // any light beats black
  PlotListAdd(3, 2, 0x00000101, 2);    // brighter record later at the same pixel
  PlotListAdd(3, 2, 0x00030303, 9);
  PlotListAdd(3, 2, 0x00000202, 4);    // a dimmer record after it loses
  PlotBrightest(frame.data(), PlotListCursor);
  std::vector<uint32_t> expected(12, 0);
  expected[0] = 0x00404048;
  expected[1] = 0x00646464;
  expected[6] = 0x00010000;
  expected[11] = 0x00030303;
  EXPECT_EQ(frame, expected);
}

TEST(PlotBrightest, OriginShiftsEveryRecordAndAnEmptyListWritesNothing) {
  std::vector<uint32_t> frame(5 * 6, 0x00010101);
  const std::vector<uint32_t> untouched = frame;
  BeginPlotFrame(5, 3, 3, nullptr);
  PlotBrightest(frame.data() + 2 * 5 + 1, PlotListCursor);
  EXPECT_EQ(frame, untouched);
  PlotListAdd(0, 0, 0x00FFFFFF, 765);
  PlotListAdd(2, 2, 0x00FFFFFF, 765);
  PlotBrightest(frame.data() + 2 * 5 + 1, PlotListCursor);
  EXPECT_EQ(frame[2 * 5 + 1], 0x00FFFFFFu);  // (0,0) lands on column 1, row 2
  EXPECT_EQ(frame[4 * 5 + 3], 0x00FFFFFFu);
  // A stale cursor past the list is held to the capacity.
  PlotBrightest(frame.data() + 2 * 5 + 1, kPlotListCapacity + 1000);
}

TEST(PaletteLookup, HueWrapsAndLevelIsTheColumn) {
  const std::vector<uint32_t> palette = TaggedPalette();
  BeginPlotFrame(1, 1, 1, palette.data());
  const std::pair<int32_t, uint32_t> cases[] = {{0, 0}, {5, 5}, {1023, 1023}, {1024 + 7, 7}, {-1, 1023}, {-1024, 0}};
  for (const auto& [hue, row] : cases) EXPECT_EQ(PaletteLookup(hue, 17), palette[row * 64 + 17]) << hue;
}

TEST(PlotGlowDot, RecordCountBySize) {
  const std::vector<uint32_t> palette = TaggedPalette();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The thresholds are doubles: 0.9f lies below 0.9, while 0.8f .. 0.1f lie
  // above theirs, and 0.5f is exactly 0.5.
  struct Case { float size; uint32_t records; } cases[] = {
      {1.0f, 1},  {inf, 1},   {0.9f, 3},  {0.85f, 3}, {0.8f, 3},  {0.7f, 5},  {0.6f, 5},
      {0.55f, 9}, {0.5f, 9},  {0.45f, 13}, {0.4f, 13}, {0.35f, 17}, {0.3f, 17}, {0.25f, 21},
      {0.2f, 21}, {0.15f, 25}, {0.1f, 25}, {0.05f, 29}, {0.0f, 29}, {-1.0f, 29}, {nan, 29},
  };
  for (const Case& c : cases) {
    BeginPlotFrame(64, 64, 64, palette.data());
    PlotGlowDot(30, 30, c.size, 64 * 3);
    EXPECT_EQ(PlotListCursor, c.records) << c.size;
  }
}

TEST(PlotGlowDot, RingsInOrderWithTheirLevelsFromTheIndexedRow) {
  const std::vector<uint32_t> palette = TaggedPalette();
  BeginPlotFrame(64, 64, 64, palette.data());
  PlotGlowDot(20, 10, 0.05f, 700 * 64 + 33);  // low six bits are ignored: row 700
  struct Expected { int dx, dy, level; } expected[] = {
      {0, 0, 63},
      {-1, 0, 45}, {1, 0, 45}, {0, -1, 45}, {0, 1, 45},
      {-2, 0, 30}, {2, 0, 30}, {0, -2, 30}, {0, 2, 30},
      {-4, 0, 20}, {4, 0, 20}, {0, -4, 20}, {0, 4, 20},
      {-2, -2, 15}, {-2, 2, 15}, {2, -2, 15}, {2, 2, 15},
      {-6, 0, 10}, {6, 0, 10}, {0, -6, 10}, {0, 6, 10},
      {-4, -4, 0}, {-4, 4, 0}, {4, -4, 0}, {4, 4, 0},
      {-8, 0, 0}, {8, 0, 0}, {0, -8, 0}, {0, 8, 0},
  };
  const std::vector<PlotRecord> records = Records();
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    const Expected& e = expected[i];
    const uint32_t c = palette[700 * 64 + e.level];
    EXPECT_EQ(records[i].offset, (10 + e.dy) * 64 + 20 + e.dx) << i;
    EXPECT_EQ(records[i].colour, static_cast<int32_t>(c)) << i;
    EXPECT_EQ(records[i].brightness, Brightness(c)) << i;
  }
}

TEST(PlotGlowDot, PointsOffTheCanvasAreDroppedOneByOne) {
  const std::vector<uint32_t> palette = TaggedPalette();
  struct Case { int32_t x, y; uint32_t records; } cases[] = {
      {0, 0, 13},          // the centre, the rays to the right and down, (2,2) and (4,4)
      {63, 63, 13},        // mirrored at the far corner
      {-1, 30, 9},         // x + 1, 2, 4, 6, 8 on the row, and the diagonals to the right
      {INT32_MIN, 0, 0},   // a saturated coordinate: neighbours wrap, nothing lands
      {INT32_MAX, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    BeginPlotFrame(64, 64, 64, palette.data());
    PlotGlowDot(c.x, c.y, 0.05f, 0);
    EXPECT_EQ(PlotListCursor, c.records) << c.x << "," << c.y;
  }
}
