#include "internal.h"
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace nerxpix;

namespace {

// The library's table, cursors and generator as they are right after load.
class RandomTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fill(std::begin(RandomArray), std::end(RandomArray), 0);
    RandIntCursor = RandUnitCursor = RandPeekCursor = 0;
    RandFillState = 1;
  }
  static std::vector<int32_t> Table() { return {std::begin(RandomArray), std::end(RandomArray)}; }
};

// Reference generator: the n-th value (1-based) after the initial state 1.
std::vector<int32_t> GeneratorValues(uint32_t count) {
  std::vector<int32_t> out;
  uint32_t state = 1;
  for (uint32_t i = 0; i < count; ++i) {
    state = state * 214013u + 2531011u;
    out.push_back(static_cast<int32_t>((state >> 16) & 32767u));
  }
  return out;
}

}  // namespace

TEST_F(RandomTable, EveryDrawIsZeroBeforeTheFirstFill) {
  // Two full turns of every cursor, so the wraps are covered as well.
  for (uint32_t n = 0; n < 2 * kRandomTableSize; ++n) {
    ASSERT_EQ(RandInt(), 0);
    ASSERT_EQ(RandUnit(), 0.0);
    ASSERT_EQ(RandPeek(), 0);
  }
  const std::vector<int32_t> table = Table();
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](int32_t v) { return v == 0; }));
}

TEST_F(RandomTable, FillTakesTheGeneratorSequenceAndARefillContinuesIt) {
  InitRandomArray();
  const std::vector<int32_t> values = GeneratorValues(2 * kRandomTableSize);
  // The well-known first values of this generator with seed 1.
  const int32_t first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(RandomArray[i], first[i]) << i;
  EXPECT_EQ(Table(), std::vector<int32_t>(values.begin(), values.begin() + kRandomTableSize));

  RandInt();
  RandPeek();
  InitRandomArray();
  EXPECT_EQ(Table(), std::vector<int32_t>(values.begin() + kRandomTableSize, values.end()));
  // The cursors survive a refill.
  EXPECT_EQ(RandIntCursor, 1u);
  EXPECT_EQ(RandPeekCursor, 1u);
  EXPECT_EQ(RandUnitCursor, 0u);
}

TEST_F(RandomTable, FirstPassReturnsTheFilledValuesThenWrapsWithTheXor) {
  InitRandomArray();
  const std::vector<int32_t> filled = Table();
  for (uint32_t n = 1; n < kRandomTableSize; ++n) ASSERT_EQ(RandInt(), filled[n]) << n;
  // The 16,384th draw wraps to entry 0, which the first draw changed.
  EXPECT_EQ(RandInt(), filled[0] ^ filled[1]);
  EXPECT_EQ(RandIntCursor, 0u);
  EXPECT_EQ(RandomArray[kRandomTableSize - 1], filled[kRandomTableSize - 1] ^ (filled[0] ^ filled[1]));
  // Second pass: entry 1 was XORed with entry 2 on the second draw of the first pass.
  EXPECT_EQ(RandInt(), filled[1] ^ filled[2]);
}

TEST_F(RandomTable, UnitDrawHasItsOwnCursorAndScalesBy2ToTheMinus15) {
  InitRandomArray();
  const std::vector<int32_t> filled = Table();
  EXPECT_EQ(RandInt(), filled[1]);
  // The unit cursor is still at 0: it XORs entry 0 again (undoing the integer
  // draw's change) and returns entry 1 scaled.
  EXPECT_EQ(RandUnit(), filled[1] / 32768.0);
  EXPECT_EQ(RandomArray[0], filled[0]);
  EXPECT_EQ(RandUnit(), filled[2] / 32768.0);
  double lowest = 1.0, highest = 0.0;
  for (uint32_t n = 0; n < 3 * kRandomTableSize; ++n) {
    const double u = RandUnit();
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_GE(lowest, 0.0);
  EXPECT_LT(highest, 1.0);
}

TEST_F(RandomTable, UnitCursorWrapsFromTheLastEntryToTheFirst) {
  InitRandomArray();
  const std::vector<int32_t> filled = Table();
  for (uint32_t n = 1; n < kRandomTableSize; ++n) ASSERT_EQ(RandUnit(), filled[n] / 32768.0) << n;
  EXPECT_EQ(RandUnitCursor, kRandomTableSize - 1);
  EXPECT_EQ(RandUnit(), (filled[0] ^ filled[1]) / 32768.0);
  EXPECT_EQ(RandUnitCursor, 0u);
  EXPECT_EQ(RandIntCursor, 0u);
}

TEST_F(RandomTable, PeekReadsConsecutiveEntriesAndChangesNothing) {
  InitRandomArray();
  const std::vector<int32_t> filled = Table();
  EXPECT_EQ(RandPeek(), filled[1]);
  RandInt();  // changes entry 0 only
  EXPECT_EQ(RandPeek(), filled[2]);
  std::vector<int32_t> expected = filled;
  expected[0] = filled[0] ^ filled[1];
  EXPECT_EQ(Table(), expected);
  for (uint32_t n = 3; n < kRandomTableSize; ++n) RandPeek();
  EXPECT_EQ(RandPeekCursor, kRandomTableSize - 1);
  EXPECT_EQ(RandPeek(), expected[0]);  // wraps from 16,383 to 0
  EXPECT_EQ(RandPeekCursor, 0u);
}

TEST_F(RandomTable, DrawsStayFifteenBitOverManyPasses) {
  InitRandomArray();
  int32_t highest = 0;
  for (uint32_t n = 0; n < 8 * kRandomTableSize; ++n) highest = std::max({highest, RandInt(), RandPeek()});
  const std::vector<int32_t> table = Table();
  EXPECT_LE(highest, 32767);
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](int32_t v) { return v >= 0 && v <= 32767; }));
}
