/*
 * Checks reading and writing of uncompressed bitmap files, and the file test they go with.
 * MakeBitmap builds a valid file in memory, and the reader tests write it to a temporary folder,
 * either as it is or with one field damaged. ReadBitmapFile fills both headers and the pixel rows,
 * and BitmapPixelView then describes how those rows are laid out. The writer is checked by reading
 * its file back.
 */
#include "engine/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/files.h"
#include "temp_folder.h"

namespace {

using namespace nerx;
using nerxtest::TempFolder;

// Writes the low byte first, the byte order of bitmap files, whatever the machine uses.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bitmap file of width x height at bits per pixel with an info header of
// headerSize bytes; pixel byte i of row r (as stored) is r * 16 + i.
std::vector<uint8_t> MakeBitmap(int32_t width, int32_t height, uint16_t bits, uint32_t headerSize = 40) {
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and are stored
  // as 12.
  const int64_t rowBytes = BitmapRowBytes(width, bits);
  // A negative height marks rows stored from the top down, and the number of rows is its absolute
  // value.
  const int32_t rows = height < 0 ? -height : height;
  // The pixels follow the 14-byte file header and the info header, so a longer header moves them
  // back.
  const uint32_t offset = 14 + headerSize;
  std::vector<uint8_t> b(offset + static_cast<size_t>(rowBytes * rows), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, headerSize);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 34, static_cast<uint32_t>(rowBytes * rows));
  // The pattern makes each row start with a known byte, 0 for the first and 16 for the second, so
  // a wrong offset or stride shows up.
  for (int32_t r = 0; r < rows; ++r)
    for (int64_t i = 0; i < rowBytes; ++i) b[offset + r * rowBytes + i] = static_cast<uint8_t>(r * 16 + i);
  return b;
}

TEST(ReadBitmapFile, AcceptsWhatItCanLayOut) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t width, height;
    int bytesPerPixel;
    int64_t stride;
    bool bottomUp;
  } cases[] = {
      {"24-bit, rows padded from 9 to 12 bytes", MakeBitmap(3, 2, 24), 3, 2, 3, 12, true},
      {"32-bit top-down", MakeBitmap(2, -3, 32), 2, 3, 4, 8, false},
      {"a longer header version", MakeBitmap(4, 2, 24, 124), 4, 2, 3, 12, true},
  };
  TempFolder dir;
  for (auto& c : cases) {
    // The image size field is not trusted.
    Put32(c.bytes, 34, 0xFFFFFFFFu);
    const std::string path = dir / "good.bmp";
    nerxtest::WriteBytes(path, c.bytes);
    BmpFileHeader fh;
    BmpInfoHeader ih;
    std::vector<uint8_t> rows;
    ASSERT_TRUE(ReadBitmapFile(path, fh, ih, rows)) << c.name;
    const PixelView v = BitmapPixelView(ih, rows);
    EXPECT_EQ(v.width, c.width) << c.name;
    EXPECT_EQ(v.height, c.height) << c.name;
    EXPECT_EQ(v.bytesPerPixel, c.bytesPerPixel) << c.name;
    EXPECT_EQ(v.stride, c.stride) << c.name;
    EXPECT_EQ(v.bottomUp, c.bottomUp) << c.name;
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.stride * c.height)) << c.name;
    // Read from the pixel offset, not from the end of the 40-byte header.
    EXPECT_EQ(rows[0], 0) << c.name;
    // The second stored row starts one stride on. For the 3-pixel case that is byte 12, not 9.
    EXPECT_EQ(rows[static_cast<size_t>(c.stride)], 16) << c.name;
  }
}

// Each edit spoils a single property of a valid 3 x 2 file of 24 bits. The huge widths and heights
// must be refused by comparing them with the file's length, and the most negative height has no
// positive counterpart in 32 bits.
TEST(ReadBitmapFile, RefusesHeadersItCannotLayOut) {
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    Edit edit;
  } cases[] = {
      {"no BM", [](auto& b) { b[1] = 'A'; }},
      {"a 12-byte core header", [](auto& b) { Put32(b, 14, 12); }},
      {"an info header longer than the file", [](auto& b) { Put32(b, 14, 4000); }},
      {"16 bits", [](auto& b) { Put16(b, 28, 16); }},
      {"8 bits with a palette", [](auto& b) { Put16(b, 28, 8); }},
      {"run-length compression", [](auto& b) { Put32(b, 30, 1); }},
      {"bit fields", [](auto& b) { Put32(b, 30, 3); }},
      {"width 0", [](auto& b) { Put32(b, 18, 0); }},
      {"negative width", [](auto& b) { Put32(b, 18, static_cast<uint32_t>(-3)); }},
      {"height 0", [](auto& b) { Put32(b, 22, 0); }},
      {"the most negative height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
      {"pixel offset inside the headers", [](auto& b) { Put32(b, 10, 20); }},
      {"pixel offset past the end", [](auto& b) { Put32(b, 10, 0x7FFFFFF0u); }},
      {"one byte short of the last row", [](auto& b) { b.pop_back(); }},
      {"a width the file cannot hold", [](auto& b) { Put32(b, 18, 0x7FFFFFFFu); }},
      {"a height the file cannot hold", [](auto& b) { Put32(b, 22, 0x7FFFFFFFu); }},
      {"shorter than both headers", [](auto& b) { b.resize(40); }},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    // Built anew for each case, so edits do not add up.
    std::vector<uint8_t> bytes = MakeBitmap(3, 2, 24);
    c.edit(bytes);
    const std::string path = dir / "bad.bmp";
    nerxtest::WriteBytes(path, bytes);
    BmpFileHeader fh;
    BmpInfoHeader ih;
    // Starts with content, so an empty vector afterwards shows that a failed read clears it.
    std::vector<uint8_t> rows(5, 1);
    EXPECT_FALSE(ReadBitmapFile(path, fh, ih, rows)) << c.name;
    EXPECT_TRUE(rows.empty()) << c.name;
  }
  BmpFileHeader fh;
  BmpInfoHeader ih;
  std::vector<uint8_t> rows;
  EXPECT_FALSE(ReadBitmapFile(dir / "missing.bmp", fh, ih, rows));
  // A folder can exist under the path and still is no bitmap.
  EXPECT_FALSE(ReadBitmapFile(dir.Path(), fh, ih, rows));
  EXPECT_FALSE(ReadBitmapFile("", fh, ih, rows));
}

TEST(WriteBitmap24File, WritesWhatTheReaderReadsBack) {
  TempFolder dir;
  const std::string path = dir / "frame.bmp";
  // 3 x 2, pitch 4; the top byte (0xAB) is not a colour.
  const uint32_t frame[8] = {0xAB112233, 0x00445566, 0x00778899, 0xDEADBEEF,
                             0x00010203, 0x00040506, 0x00070809, 0xDEADBEEF};
  nerxtest::WriteBytes(path, {1, 2, 3});  // an older file is replaced
  ASSERT_TRUE(WriteBitmap24File(path, frame, 3, 2, 4));
  const std::vector<uint8_t> bytes = nerxtest::ReadBytes(path);
  // 14 + 40 bytes of headers, then two rows of 9 bytes padded to 12.
  EXPECT_EQ(bytes.size(), 54u + 2 * 12);

  BmpFileHeader fh;
  BmpInfoHeader ih;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(ReadBitmapFile(path, fh, ih, rows));
  EXPECT_EQ(fh.bfOffBits, 54u);
  EXPECT_EQ(fh.bfSize, bytes.size());
  EXPECT_EQ(ih.biWidth, 3);
  EXPECT_EQ(ih.biHeight, 2);
  EXPECT_EQ(ih.biBitCount, 24);
  EXPECT_EQ(ih.biSizeImage, 24u);
  // Bottom-up: the frame's second row is stored first; blue, green, red.
  const std::vector<uint8_t> expected = {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0,
                                         0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0};
  // The pixel 0x00010203 is stored as 03 02 01. The fourth value of each frame row, 0xDEADBEEF,
  // lies beyond the width of 3 and must not appear, and the padding is zero.
  EXPECT_EQ(rows, expected);

  // Refused in turn: no width, a pitch of 2 that is smaller than the width of 3, and a folder that
  // does not exist.
  EXPECT_FALSE(WriteBitmap24File(dir / "x.bmp", frame, 0, 2, 4));
  EXPECT_FALSE(WriteBitmap24File(dir / "x.bmp", frame, 3, 2, 2));
  EXPECT_FALSE(WriteBitmap24File(dir / "no-such-folder/x.bmp", frame, 3, 2, 4));
}

TEST(FileExists, OnlyReadableRegularFiles) {
  TempFolder dir;
  nerxtest::WriteBytes(dir / "here.txt", {});
  // An empty file counts as existing.
  EXPECT_TRUE(FileExists(dir / "here.txt"));
  EXPECT_FALSE(FileExists(dir / "missing.txt"));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(""));
  // The length keeps the zero byte inside the string. A system call would stop there and look for
  // "bad" instead.
  EXPECT_FALSE(FileExists(std::string("bad\0path", 8)));
}

}  // namespace
