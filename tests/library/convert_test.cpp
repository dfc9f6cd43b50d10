/*
 * Checks two library calls: CopyRGBtoBMP, which turns 32-bit pixels into packed three-byte rows
 * stored bottom-up, and PlotMessage, which writes one colour at listed points. The table cases
 * compare the destination with hand-computed bytes, and guard values around or under the output
 * reveal stray writes. One test goes further: it puts a bitmap header in front of converted rows,
 * saves them in a private folder and has an external image reader report the format, size and
 * chosen pixels. That test is skipped when the reader cannot be found.
 */
#include "nerxpix.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// The program has to declare this POSIX global itself; RunAndRead passes it on so that the child
// inherits the environment, PATH included.
extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

// 4 x 2: top row red, bottom row blue, fourth bytes set (they must be dropped).
std::vector<uint32_t> RedOverBlue() {
  return {0xAAFF0000u, 0xAAFF0000u, 0xAAFF0000u, 0xAAFF0000u, 0xAA0000FFu, 0xAA0000FFu, 0xAA0000FFu, 0xAA0000FFu};
}

Bytes Repeat(std::initializer_list<uint8_t> pixel, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), pixel);
  return out;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

TEST(CopyRGBtoBMP, BottomUpRowsInBothByteOrders) {
  const Bytes blueBgr = Repeat({0xFF, 0, 0}, 4), redBgr = Repeat({0, 0, 0xFF}, 4);
  // The expected rows are in memory order, so the row that is lower on screen comes first in each
  // Concat. A bits value of 32 gives blue, green, red; the cases with 24 and 0 give red, green,
  // blue.
  struct Case { int32_t mode; uint32_t mask; int32_t bits; Bytes want; } cases[] = {
      // The first 12 bytes are the bottom row on screen: the blue one.
      {0, 0, 32, Concat(blueBgr, redBgr)},
      {0, 0, 24, Concat(redBgr, blueBgr)},  // red, green, blue order swaps the bytes
      {1, 0x0000FF00u, 32, Bytes(24, 0)},   // neither row has green
      {2, 0x00FFFFFFu, 32, Concat(Repeat({0, 0xFF, 0xFF}, 4), Repeat({0xFF, 0xFF, 0}, 4))},
      {2, 0x00FFFFFFu, 0, Concat(Repeat({0xFF, 0xFF, 0}, 4), Repeat({0, 0xFF, 0xFF}, 4))},
      {1, 0x00FF00FFu, 32, Concat(blueBgr, redBgr)},
      {3, 0x00FFFFFFu, 32, Bytes(24, 0)},  // unknown mode: no previous pixel, so black
      {-1, 0, 24, Bytes(24, 0)},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> src = RedOverBlue();
    // The image takes 4 * 2 * 3 = 24 bytes; the four extra 0xCC bytes are a guard that must
    // survive the call.
    Bytes dst(24 + 4, 0xCC);
    CopyRGBtoBMP(src.data(), dst.data(), 4, 4, 2, c.mode, c.mask, c.bits);
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 24), c.want) << "mode " << c.mode << " bits " << c.bits;
    EXPECT_EQ(Bytes(dst.begin() + 24, dst.end()), Bytes(4, 0xCC)) << "wrote past the image";
  }
}

TEST(CopyRGBtoBMP, GreenOnlyAndMixedPixels) {
  const std::vector<uint32_t> src = {0x00123456u, 0x00ABCDEFu, 0x00FFFFFFu, 0x00000000u};
  // Worked for the first pixel, 0x123456: a plain copy stores 56 34 12, AND with 0x00FF00 leaves
  // 00 34 00, and XOR with 0xFFFFFF gives 0xEDCBA9, stored as A9 CB ED.
  struct Case { int32_t mode; uint32_t mask; Bytes want; } cases[] = {
      {0, 0, {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
      {1, 0x0000FF00u, {0, 0x34, 0, 0, 0xCD, 0, 0, 0xFF, 0, 0, 0, 0}},
      {2, 0x00FFFFFFu, {0xA9, 0xCB, 0xED, 0x10, 0x32, 0x54, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    Bytes dst(12);
    CopyRGBtoBMP(src.data(), dst.data(), 4, 4, 1, c.mode, c.mask, 32);
    EXPECT_EQ(dst, c.want) << "mode " << c.mode;
  }
}

TEST(CopyRGBtoBMP, WiderSourcePitchReadsOnlyTheWidth) {
  // 2 x 3 pixels out of rows of 5; the extra columns are bright and must not show.
  const uint32_t X = 0x00FFFFFFu;
  const std::vector<uint32_t> src = {0x000001u, 0x000002u, X, X, X,
                                     0x000003u, 0x000004u, X, X, X,
                                     0x000005u, 0x000006u, X, X, X};
  Bytes dst(18, 0xCC);
  CopyRGBtoBMP(src.data(), dst.data(), 2, 5, 3, 0, 0, 32);
  // The last source row (5, 6) comes out first, and each small value sits in the blue byte, the
  // first of its three.
  const Bytes want = {5, 0, 0, 6, 0, 0, 3, 0, 0, 4, 0, 0, 1, 0, 0, 2, 0, 0};
  EXPECT_EQ(dst, want);
}

TEST(CopyRGBtoBMP, EmptySizesWriteNothing) {
  const std::vector<uint32_t> src = RedOverBlue();
  struct Case { int32_t width, rows; } cases[] = {{4, 0}, {0, 2}, {-4, 2}, {4, -2}};
  for (const Case& c : cases) {
    Bytes dst(24, 0xCC);
    CopyRGBtoBMP(src.data(), dst.data(), c.width, 4, c.rows, 0, 0, 32);
    EXPECT_EQ(dst, Bytes(24, 0xCC)) << c.width << "x" << c.rows;
  }
}

// Stores the low size bytes of v, lowest first: 54 over four bytes becomes 36 00 00 00. The caller
// must have sized b to hold at + size bytes.
void PutLE(Bytes& b, size_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A 54-byte bitmap header for a bottom-up 24-bit image without padding.
Bytes BitmapHeader(int32_t width, int32_t height) {
  Bytes h(54, 0);
  // Bitmap rows are padded to a multiple of four bytes, so this sum holds only for widths where
  // width * 3 is already one; the width of 8 used below gives 24.
  const uint32_t imageBytes = uint32_t(width) * uint32_t(height) * 3;
  h[0] = 'B';
  h[1] = 'M';
  PutLE(h, 2, 54 + imageBytes, 4);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  PutLE(h, 10, 54, 4);
  PutLE(h, 14, 40, 4);
  PutLE(h, 18, uint32_t(width), 4);
  PutLE(h, 22, uint32_t(height), 4);  // positive: bottom-up
  PutLE(h, 26, 1, 2);
  PutLE(h, 28, 24, 2);
  PutLE(h, 34, imageBytes, 4);
  PutLE(h, 38, 2835, 4);
  PutLE(h, 42, 2835, 4);
  return h;
}

// Runs a program from an argument list (no shell) and returns its output.
bool RunAndRead(const std::vector<std::string>& args, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  // The pointers borrow from args, which must stay unchanged until the spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The result is an error number, not -1 with errno, so anything but zero means that no child was
  // started.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end before reading; otherwise the read loop would never see
  // end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) output->append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, since a child blocked on a full pipe would never
  // exit.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Splits PATH at the colons and tests each folder for an executable of that name. Empty entries
// are skipped, so "/usr/bin::/bin" tries two folders.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

TEST(CopyRGBtoBMP, OpensInAnImageReaderTheRightWayUp) {
  if (!OnPath("identify")) GTEST_SKIP() << "ImageMagick identify is not installed";
  constexpr int w = 8, h = 4;
  // Top row red, second row green, the rest blue; one white pixel top left.
  std::vector<uint32_t> frame(w * h, 0x000000FFu);
  for (int x = 0; x < w; ++x) {
    frame[x] = 0x00FF0000u;
    frame[w + x] = 0x0000FF00u;
  }
  // Set after the loop, which paints this pixel red.
  frame[0] = 0x00FFFFFFu;
  Bytes file = BitmapHeader(w, h);
  Bytes pixels(w * h * 3);
  // With bits at 32 the bytes come out blue first, the order a 24-bit bitmap stores.
  CopyRGBtoBMP(frame.data(), pixels.data(), w, w, h, 0, 0, 32);
  file.insert(file.end(), pixels.begin(), pixels.end());

  // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
  char dir[] = "/tmp/nerx-bmp-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/frame.bmp";
  {
    // The inner scope closes the stream, flushing the file before the reader opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  std::string output;
  const bool ok = RunAndRead({"identify", "-format",
                              "%m %w %h %[pixel:p{0,0}] %[pixel:p{1,0}] %[pixel:p{1,1}] %[pixel:p{1,3}]", path},
                             &output);
  // Cleanup precedes the assertions because ASSERT_TRUE returns on failure; the file goes first,
  // as rmdir removes only empty folders.
  std::remove(path.c_str());
  rmdir(dir);
  ASSERT_TRUE(ok) << output;
  EXPECT_EQ(output, "BMP3 8 4 srgb(255,255,255) srgb(255,0,0) srgb(0,255,0) srgb(0,0,255)");
}

TEST(PlotMessage, WritesEachPointInOrder) {
  constexpr int pitch = 5;
  struct Case {
    int32_t count;
    std::vector<int32_t> xs, ys;
    std::vector<std::pair<int, uint32_t>> written;  // index into the frame from the origin, colour
  } cases[] = {
      {0, {1}, {1}, {}},
      {-3, {1}, {1}, {}},
      {1, {2}, {1}, {{7, 0x00ABCDEFu}}},
      {3, {0, 4, 0}, {0, 2, 3}, {{0, 0x00ABCDEFu}, {14, 0x00ABCDEFu}, {15, 0x00ABCDEFu}}},
      {2, {3, 3}, {1, 1}, {{8, 0x00ABCDEFu}}},                    // same pixel twice
      {2, {-1, 9}, {1, -1}, {{4, 0x00ABCDEFu}, {4, 0x00ABCDEFu}}},  // offsets only: -1 + 5 and 9 - 5
      {1, {1, 2}, {0, 0}, {{1, 0x00ABCDEFu}}},                    // only count entries
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> frame(pitch * 5, 0x11111111u);
    // The origin is one row into the buffer, so points with a negative coordinate still land
    // inside it: (9, -1) gives offset 4, which is frame index 9.
    PlotMessage(frame.data() + pitch, pitch, c.count, 0x00ABCDEFu, c.xs.data(), c.ys.data());
    std::vector<uint32_t> want(pitch * 5, 0x11111111u);
    for (const auto& [index, colour] : c.written) want[pitch + index] = colour;
    EXPECT_EQ(frame, want) << "count " << c.count;
  }
}

}  // namespace
