#include "nerxpix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kFourth = 0xAB000000u;  // a fourth byte no blend may touch

// A frame of w * h pixels, all `fill`, with its fourth bytes set.
std::vector<uint32_t> Frame(int w, int h, uint32_t fill) { return std::vector<uint32_t>(size_t(w) * h, fill | kFourth); }

uint32_t Channel(uint32_t pixel, int channel) { return (pixel >> (8 * channel)) & 0xFFu; }

// A deterministic, busy picture (every byte in use).
std::vector<uint32_t> Busy(int w, int h) {
  std::vector<uint32_t> f(size_t(w) * h);
  uint32_t state = 12345;
  for (uint32_t& p : f) {
    state = state * 1103515245u + 12345u;
    p = state;
  }
  return f;
}

TEST(BlendPixelRGB32, InPlaceRecursionFromOneLitPixel) {
  // The blur reads its left neighbour and the row above after they have been
  // updated in the same pass; a two-buffer blur leaves (2, 2) at 0 in the
  // first case and gives 40 instead of 56 in the second.
  struct Case { int x, y, channel; uint32_t want[5][5]; } cases[] = {
      {1, 1, 0, {{0, 0, 0, 0, 0}, {0, 40, 8, 1, 0}, {0, 8, 3, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}}},
      {2, 2, 2, {{0, 0, 0, 0, 0}, {0, 0, 40, 8, 0}, {0, 40, 56, 12, 0}, {0, 8, 12, 4, 0}, {0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> f = Frame(5, 5, 0);
    f[c.y * 5 + c.x] |= 200u << (8 * c.channel);
    BlendPixelRGB32(f.data(), 5, 5, 820, -4 * 5, 4 * 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        const uint32_t p = f[y * 5 + x];
        EXPECT_EQ(Channel(p, c.channel), c.want[y][x]) << "lit " << c.x << "," << c.y << " at " << x << "," << y;
        EXPECT_EQ(p & ~(0xFFu << (8 * c.channel)), kFourth) << "other bytes at " << x << "," << y;
      }
    }
  }
}

TEST(BlendPixelRGB32, UniformFrames) {
  struct Case { uint32_t level; int32_t factor; uint32_t inside; } cases[] = {
      {100, 819, 99},   // 500 * 819 / 4096 = 99.97, and 99 keeps giving 99
      {100, 820, 100},  // the program's slowest fade keeps the level
      {200, 720, 175},  // 1000 * 720 / 4096 = 175.8 at the first pixel...
      {255, 822, 255},  // the largest factor that stays within a byte
  };
  for (const Case& c : cases) {
    const uint32_t grey = c.level * 0x010101u;
    std::vector<uint32_t> f = Frame(6, 5, grey);
    BlendPixelRGB32(f.data(), 6, 5, c.factor, -4 * 6, 4 * 6);
    const uint32_t first = f[1 * 6 + 1];
    EXPECT_EQ(first, c.inside * 0x010101u | kFourth) << c.level << " " << c.factor;
    if (c.factor != 720) {
      for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x) EXPECT_EQ(f[y * 6 + x], first) << c.factor << " at " << x << "," << y;
    }
  }
  // 823 can wrap: 1275 * 823 >> 12 = 256, whose low byte is 0.
  std::vector<uint32_t> f = Frame(5, 5, 0xFFFFFFu);
  BlendPixelRGB32(f.data(), 5, 5, 823, -20, 20);
  EXPECT_EQ(f[1 * 5 + 1], kFourth);
}

TEST(BlendPixelRGB32, EdgesAndFourthBytesNeverChange) {
  struct Case { int w, h; } cases[] = {{7, 6}, {3, 3}, {2, 5}, {5, 2}, {1, 1}, {9, 0}};
  for (const Case& c : cases) {
    std::vector<uint32_t> f = Busy(c.w, c.h);
    const std::vector<uint32_t> before = f;
    BlendPixelRGB32(f.data(), c.w, c.h, 760, -4 * c.w, 4 * c.w);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const size_t i = size_t(y) * c.w + x;
        EXPECT_EQ(f[i] >> 24, before[i] >> 24) << c.w << "x" << c.h << " at " << x << "," << y;
        const bool edge = x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1;
        if (edge) {
          EXPECT_EQ(f[i], before[i]) << c.w << "x" << c.h << " at " << x << "," << y;
        }
      }
    }
    if (c.w <= 2 || c.h <= 2) {
      EXPECT_EQ(f, before) << c.w << "x" << c.h;
    }
  }
}

TEST(BlendPixel32Filter, OutIsTheMaskedFrameOneRowLower) {
  constexpr int w = 6, h = 5;
  constexpr uint32_t kUntouched = 0x5A5A5A5Au;
  struct Case { int32_t mode; uint32_t mask; } cases[] = {
      {0, 0}, {0, 0x00FF00FFu}, {1, 0x0000FF00u}, {1, 0xFFFFFFFFu}, {2, 0}, {2, 0x00FFFFFFu}, {7, 0x00123456u},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> f = Busy(w, h);
    std::vector<uint32_t> blurred = f;
    BlendPixelRGB32(blurred.data(), w, h, 800, -4 * w, 4 * w);
    std::vector<uint32_t> out(size_t(w) * h, kUntouched);
    BlendPixel32Filter(f.data(), out.data(), w, h, 800, -4 * w, 4 * w, c.mode, c.mask);
    EXPECT_EQ(f, blurred) << "the frame gets the same blur, mode " << c.mode;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t got = out[y * w + x];
        if (x == 0 || x == w - 1 || y == 0 || y == h - 1) {
          EXPECT_EQ(got, kUntouched) << "mode " << c.mode << " at " << x << "," << y;
          continue;
        }
        const uint32_t above = blurred[(y - 1) * w + x];
        const uint32_t want = c.mode == 1 ? (above & c.mask) : (above ^ c.mask);
        EXPECT_EQ(got, want) << "mode " << c.mode << " at " << x << "," << y;
      }
    }
  }
}

// The desktop image: bottom-up 24-bit rows; the kernel gets its last row.
struct Desktop {
  int w, h;
  std::vector<uint8_t> bytes;
  Desktop(int width, int height) : w(width), h(height), bytes(size_t(width) * height * 3) {}
  // (x, r) with r counted from the top of the screen.
  void Set(int x, int r, uint32_t rgb) {
    uint8_t* p = &bytes[(size_t(h - 1 - r) * w + x) * 3];
    p[0] = uint8_t(rgb);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb >> 16);
  }
  const uint8_t* LastRow() const { return &bytes[size_t(h - 1) * w * 3]; }
};

TEST(BlendPixelDeskRGB32Mask, PacksChannelsWithCarries) {
  // rows = 3 visits only row 1, so out row 0 mixes the desktop's top row with
  // frame row 0, which the blur never changes: the packing shows exactly.
  struct Case { uint32_t frame, desk; int32_t weight, mode; uint32_t mask, want; } cases[] = {
      {0x405060, 0x102030, 128, 0, 0, 0x304860},
      {0x405060, 0x102030, 0, 0, 0, 0x102030},          // weight 0: the desktop alone
      {0x0000FF, 0x0000F0, 255, 0, 0, 0x0001EE},        // blue 0x1EE carries into green
      {0x00FF00, 0x00F000, 255, 0, 0, 0x01EE00},        // green carries into red
      {0xFF0000, 0xF00000, 255, 0, 0, 0xEE0000},        // red wraps, nothing above it
      {0xFFFFFF, 0xFFFFFF, 256, 0, 0, 0xFFFFFE},        // 0x1FE, 0x1FF, 0x1FF: two carries, red wraps
      {0x405060, 0x000000, 255, 1, 0x0000FF00u, 0x004F00},  // AND keeps green: 0x50 * 255 >> 8
      {0x405060, 0x000000, 256, 2, 0x00FFFFFFu, 0xBFAF9F},  // XOR inverts
      {0x405060, 0x102030, 255, 9, 0x00FFFFFFu, 0x102030},  // unknown mode: black frame value
  };
  for (const Case& c : cases) {
    constexpr int w = 3, h = 3;
    std::vector<uint32_t> f(w * h, 0);
    f[0 * w + 1] = c.frame | 0xFF000000u;  // the fourth byte must not leak into red's carry
    Desktop d(w, h);
    d.Set(1, 0, c.desk);
    std::vector<uint32_t> out(w * h, 0xEEEEEEEEu);
    BlendPixelDeskRGB32Mask(f.data(), d.LastRow(), out.data(), w, h, 800, c.weight, -4 * w, 4 * w, c.mode, c.mask);
    EXPECT_EQ(out[1], c.want) << std::hex << c.frame << " " << c.desk << " w" << std::dec << c.weight << " mode "
                              << c.mode;
    EXPECT_EQ(out[0], 0xEEEEEEEEu);
    EXPECT_EQ(out[2], 0xEEEEEEEEu);
    for (int i = w; i < w * h; ++i) EXPECT_EQ(out[i], 0xEEEEEEEEu) << i;
  }
}

TEST(BlendPixelDeskRGB32Mask, ZeroWeightShowsTheDesktopsTopRows) {
  constexpr int w = 6, h = 5;
  Desktop d(w, h);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) d.Set(x, r, 0x010000u * (r + 1) + 0x000100u * (x + 1) + 0x5Au);
  for (int32_t mode : {0, 1, 2, 3}) {
    std::vector<uint32_t> f = Busy(w, h);
    std::vector<uint32_t> blurred = f;
    BlendPixelRGB32(blurred.data(), w, h, 780, -4 * w, 4 * w);
    std::vector<uint32_t> out(size_t(w) * h, 0xEEEEEEEEu);
    BlendPixelDeskRGB32Mask(f.data(), d.LastRow(), out.data(), w, h, 780, 0, -4 * w, 4 * w, mode, 0x00FFFFFFu);
    EXPECT_EQ(f, blurred) << "mode " << mode;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool written = y <= h - 3 && x >= 1 && x <= w - 2;
        const uint32_t want = written ? 0x010000u * (y + 1) + 0x000100u * (x + 1) + 0x5Au : 0xEEEEEEEEu;
        EXPECT_EQ(out[y * w + x], want) << "mode " << mode << " at " << x << "," << y;
      }
    }
  }
}

TEST(BlendPixelDeskRGB32Mask, MixesTheBlurredRowAbove) {
  // Over a black desktop with weight 256 out(x, r) is the masked frame pixel
  // (x, r) as this pass left it, red and green and blue only.
  constexpr int w = 7, h = 6;
  Desktop d(w, h);
  struct Case { int32_t mode; uint32_t mask; } cases[] = {{0, 0}, {1, 0x00F0F0F0u}, {2, 0x00FF00FFu}};
  for (const Case& c : cases) {
    std::vector<uint32_t> f = Busy(w, h);
    std::vector<uint32_t> blurred = f;
    BlendPixelRGB32(blurred.data(), w, h, 810, -4 * w, 4 * w);
    std::vector<uint32_t> out(size_t(w) * h, 0);
    BlendPixelDeskRGB32Mask(f.data(), d.LastRow(), out.data(), w, h, 810, 256, -4 * w, 4 * w, c.mode, c.mask);
    for (int r = 0; r <= h - 3; ++r) {
      for (int x = 1; x <= w - 2; ++x) {
        const uint32_t p = blurred[r * w + x];
        const uint32_t s = c.mode == 0 ? p : c.mode == 1 ? (p & c.mask) : (p ^ c.mask);
        EXPECT_EQ(out[r * w + x], s & 0x00FFFFFFu) << "mode " << c.mode << " at " << x << "," << r;
      }
    }
  }
}

TEST(MultDesktopIntensity, ScalesEveryByte) {
  struct Case { int32_t factor; int32_t length; std::vector<uint8_t> in, want; } cases[] = {
      {128, 5, {0, 1, 2, 255, 101}, {0, 0, 1, 127, 50}},
      {256, 3, {0, 77, 255}, {0, 77, 255}},
      {0, 3, {9, 77, 255}, {0, 0, 0}},
      {255, 2, {255, 1}, {254, 0}},
      {300, 2, {255, 100}, {42, 117}},   // above 256 the low byte wraps
      {128, 0, {200, 100}, {200, 100}},  // length 0
      {128, 1, {200, 100}, {100, 100}},  // only length bytes
      {128, -4, {200, 100}, {200, 100}},
  };
  for (Case& c : cases) {
    MultDesktopIntensity(c.in.data(), c.length, c.factor);
    EXPECT_EQ(c.in, c.want) << c.factor << " " << c.length;
  }
}

}  // namespace
