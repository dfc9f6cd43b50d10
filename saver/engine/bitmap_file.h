// Bitmap files (".bmp", uncompressed device-independent bitmaps): the reader
// behind ReadBitmapFile and the 24-bit writer of the frame captures.
//
// The reader trusts nothing in the file: it accepts only what it can lay out
// exactly (24 or 32 bits per pixel, no compression, rows padded to 4 bytes,
// bottom-up or top-down) and refuses anything else, so a crafted header can
// neither make it read past the file nor allocate more than the file holds.
//
//   nerx::BmpFileHeader file; nerx::BmpInfoHeader info; std::vector<uint8_t> rows;
//   if (ReadBitmapFile(path, file, info, rows)) {
//     nerx::PixelView view = nerx::BitmapPixelView(info, rows);
//     ...
//   }
#ifndef NERX_ENGINE_BITMAP_FILE_H
#define NERX_ENGINE_BITMAP_FILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

// The 14-byte file header as stored (little-endian).
struct BmpFileHeader {
  uint16_t bfType = 0;  // "BM" = 0x4D42
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;  // where the pixel rows start, from the file's start
};

// The first 40 bytes of the info header (any longer header version begins
// with these fields).
struct BmpInfoHeader {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: rows run top-down
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

constexpr uint16_t kBitmapMagic = 0x4D42;
constexpr uint32_t kBitmapFileHeaderSize = 14;
constexpr uint32_t kBitmapInfoHeaderSize = 40;

// Bytes per stored row: width * bits rounded up to whole 32-bit words.
// Zero for a width or bit count that is not positive.
int64_t BitmapRowBytes(int64_t width, int64_t bitCount);

// A read-only view of pixels whose bytes are blue, green, red (and a fourth
// byte that is ignored): the layout of bitmap rows and of QImage's RGB32.
struct PixelView {
  const uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;  // 3 or 4
  int64_t stride = 0;         // bytes from one stored row to the next
  bool bottomUp = false;      // true: the first stored row is the bottom of the picture
};

// Reads a bitmap file: both headers and the pixel rows as stored (from
// bfOffBits, BitmapRowBytes * |height| bytes). Returns false, with the rows
// emptied, for a missing or unreadable file and for any header it cannot
// lay out: no "BM", an info header under 40 bytes, a width or height of 0,
// a bit count other than 24 and 32, any compression, a pixel offset inside
// the headers, or a file too short for the offset plus the rows. The image
// size field (often 0 or wrong) is not used.
bool ReadBitmapFile(std::string_view path, BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader,
                    std::vector<uint8_t>& pixels);

// The same over bytes in memory (the whole file).
bool ParseBitmap(const uint8_t* bytes, size_t size, BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader,
                 std::vector<uint8_t>& pixels);

// A view over rows that ReadBitmapFile returned for infoHeader.
PixelView BitmapPixelView(const BmpInfoHeader& infoHeader, const std::vector<uint8_t>& pixels);

// Writes a 24-bit bottom-up bitmap file (54-byte header, rows padded to 4
// bytes), replacing an existing file. pixels: height rows top-down of pitch
// elements, 0x00RRGGBB (the frame's order); the top byte is dropped. False
// when the file cannot be written or the sizes are not positive.
bool WriteBitmap24File(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                       int32_t pitch);

}  // namespace nerx

#endif
