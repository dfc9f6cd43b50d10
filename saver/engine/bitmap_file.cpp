/*
 * Turns bitmap bytes into headers plus a copy of the stored rows, and writes pixel arrays out as
 * 24-bit files. ReadBitmapFile loads the whole file and hands it to ParseBitmap, which checks the
 * layout; BitmapPixelView then describes the copied rows without owning them. BitmapRowBytes gives
 * reader, view and writer the same padded row length, so they agree on where each row starts.
 */
#include "engine/bitmap_file.h"

#include <cstdlib>
#include <fstream>
#include <limits>

#include "core/files.h"

namespace nerx {

namespace {

// Assembling the value from single bytes makes the result independent of the host's byte order and
// of alignment.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int64_t BitmapRowBytes(int64_t width, int64_t bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  // Adding 31 rounds up to whole words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
  // so 12 bytes hold 9 bytes of pixels.
  return (width * bitCount + 31) / 32 * 4;
}

bool ParseBitmap(const uint8_t* bytes, size_t size, BmpFileHeader& fh, BmpInfoHeader& ih,
                 std::vector<uint8_t>& pixels) {
  pixels.clear();
  // The fixed header reads below end at byte 54, so this one test covers them. After a later
  // failure fh and ih may already hold values from the rejected file.
  if (!bytes || size < kBitmapFileHeaderSize + kBitmapInfoHeaderSize) return false;
  fh.bfType = Get16(bytes);
  fh.bfSize = Get32(bytes + 2);
  fh.bfReserved1 = Get16(bytes + 6);
  fh.bfReserved2 = Get16(bytes + 8);
  fh.bfOffBits = Get32(bytes + 10);
  if (fh.bfType != kBitmapMagic) return false;

  const uint8_t* p = bytes + kBitmapFileHeaderSize;
  ih.biSize = Get32(p);
  ih.biWidth = static_cast<int32_t>(Get32(p + 4));
  ih.biHeight = static_cast<int32_t>(Get32(p + 8));
  ih.biPlanes = Get16(p + 12);
  ih.biBitCount = Get16(p + 14);
  ih.biCompression = Get32(p + 16);
  ih.biSizeImage = Get32(p + 20);
  ih.biXPelsPerMeter = static_cast<int32_t>(Get32(p + 24));
  ih.biYPelsPerMeter = static_cast<int32_t>(Get32(p + 28));
  ih.biClrUsed = Get32(p + 32);
  ih.biClrImportant = Get32(p + 36);

  if (ih.biSize < kBitmapInfoHeaderSize) return false;
  if (ih.biBitCount != 24 && ih.biBitCount != 32) return false;
  if (ih.biCompression != 0) return false;
  // The smallest 32-bit height has no positive counterpart, so negating it in BitmapPixelView
  // would overflow.
  if (ih.biWidth <= 0 || ih.biHeight == 0 || ih.biHeight == std::numeric_limits<int32_t>::min()) return false;

  // Summed in 64 bits, because a huge biSize would wrap a 32-bit sum and pass the test.
  const uint64_t headers = uint64_t{kBitmapFileHeaderSize} + ih.biSize;
  if (fh.bfOffBits < headers) return false;  // rows would overlap the headers
  const int64_t rows = std::llabs(static_cast<long long>(ih.biHeight));
  const int64_t rowBytes = BitmapRowBytes(ih.biWidth, ih.biBitCount);
  // Both factors are below 2^34 and 2^31: the product cannot overflow.
  const uint64_t total = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(rows);
  // The offset is tested first so that the subtraction cannot wrap. A 2 by 2 image at 24 bits has
  // 8-byte rows, 16 bytes in total; with offset 54 it needs a file of at least 70 bytes.
  if (fh.bfOffBits > size || total > size - fh.bfOffBits) return false;

  pixels.assign(bytes + fh.bfOffBits, bytes + fh.bfOffBits + total);
  return true;
}

bool ReadBitmapFile(std::string_view path, BmpFileHeader& fh, BmpInfoHeader& ih, std::vector<uint8_t>& pixels) {
  pixels.clear();
  if (!FileExists(path)) return false;
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return false;
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(length));
  // An empty file skips the read and is refused by the size test in ParseBitmap.
  if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
  return ParseBitmap(bytes.data(), bytes.size(), fh, ih, pixels);
}

PixelView BitmapPixelView(const BmpInfoHeader& ih, const std::vector<uint8_t>& pixels) {
  PixelView v;
  if (ih.biWidth <= 0 || ih.biHeight == 0 || ih.biHeight == std::numeric_limits<int32_t>::min() ||
      (ih.biBitCount != 24 && ih.biBitCount != 32))
    return v;
  const int32_t rows = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
  const int64_t rowBytes = BitmapRowBytes(ih.biWidth, ih.biBitCount);
  // On a mismatch the view keeps its null data pointer and zero sizes, which is how a caller can
  // tell.
  if (pixels.size() < static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(rows)) return v;
  // Borrowed from the vector: the view is valid only until pixels is resized or destroyed.
  v.data = pixels.data();
  v.width = ih.biWidth;
  v.height = rows;
  v.bytesPerPixel = ih.biBitCount / 8;
  v.stride = rowBytes;
  v.bottomUp = ih.biHeight > 0;
  return v;
}

bool WriteBitmap24File(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                       int32_t pitch) {
  if (!pixels || width <= 0 || height <= 0 || pitch < width || path.empty()) return false;
  const int64_t rowBytes = BitmapRowBytes(width, 24);
  const uint64_t imageBytes = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height);
  const uint64_t fileBytes = imageBytes + kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
  // The header stores both sizes in 32 bits, so a larger file could not be described.
  if (fileBytes > std::numeric_limits<uint32_t>::max()) return false;

  // Starting from zeros leaves the reserved, compression and colour count fields at 0.
  uint8_t header[kBitmapFileHeaderSize + kBitmapInfoHeaderSize] = {};
  Put16(header, kBitmapMagic);
  Put32(header + 2, static_cast<uint32_t>(fileBytes));
  Put32(header + 10, kBitmapFileHeaderSize + kBitmapInfoHeaderSize);
  uint8_t* info = header + kBitmapFileHeaderSize;
  Put32(info, kBitmapInfoHeaderSize);
  Put32(info + 4, static_cast<uint32_t>(width));
  Put32(info + 8, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 20, static_cast<uint32_t>(imageBytes));
  Put32(info + 24, 3780);  // 96 dots per inch
  Put32(info + 28, 3780);

  std::ofstream out{path, std::ios::binary | std::ios::trunc};
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  // One buffer serves all rows; the padding bytes past width * 3 are never touched and stay 0.
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
  // The source is top-down and the file bottom-up, so the last source row goes first.
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < width; ++x) {
      // Low byte first gives blue, green, red: 0x00112233 is stored as 33 22 11.
      row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(src[x]);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(src[x] >> 16);
    }
    out.write(reinterpret_cast<const char*>(row.data()), rowBytes);
  }
  // Closing flushes the buffered rows, so a late write error shows in the result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace nerx
