/*
 * Sizes one pixel buffer for a frame and lays out the matching 40-byte info header by hand, so
 * SetupImageProps has to run before either pointer can be used. The buffer is a global rather than
 * a member, so a second clsBitmap would resize and clear the same bytes.
 */
#include "video/bitmap_header.h"

#include <cstddef>

namespace nerx {

std::vector<uint8_t> G_aBitmapBits;

namespace {

void Put16(std::array<uint8_t, 40>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low half first, low byte first: 320 (0x140) is stored as 40 01 00 00.
void Put32(std::array<uint8_t, 40>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFFu);
  Put16(b, at + 2, v >> 16);
}

}  // namespace

void clsBitmap::SetupImageProps(int32_t lWidth, int32_t lHeight) {
  int64_t image = int64_t{lWidth} * lHeight * 3;
  // Leaving room for 54 header bytes keeps fileSize_ within int32_t: 1920 x 1080 needs 6220800
  // bytes and passes, 30000 x 30000 needs 2700000000 and becomes empty.
  if (lWidth < 0 || lHeight < 0 || image > INT32_MAX - 54) {
    lWidth = 0;
    lHeight = 0;
    image = 0;
  }
  fileType_ = 19778;  // "BM"
  bitOffset_ = 54;    // 14 bytes of file header + 40 of info header
  fileSize_ = static_cast<int32_t>(image) + 54;
  infoSize_ = 40;
  width_ = lWidth;
  height_ = lHeight;  // positive: rows bottom-up
  planes_ = 1;
  bitCount_ = 24;
  sizeImage_ = static_cast<int32_t>(image);

  G_aBitmapBits.assign(static_cast<size_t>(image), 0);

  info_.fill(0);
  Put32(info_, 0, static_cast<uint32_t>(infoSize_));
  Put32(info_, 4, static_cast<uint32_t>(width_));
  Put32(info_, 8, static_cast<uint32_t>(height_));
  Put16(info_, 12, static_cast<uint32_t>(planes_));
  Put16(info_, 14, static_cast<uint32_t>(bitCount_));
  Put32(info_, 16, 0);  // BI_RGB
  Put32(info_, 20, static_cast<uint32_t>(sizeImage_));
  // Resolutions and colour counts stay 0.
  ready_ = true;
}

uint8_t* clsBitmap::PointerToBits() const {
  if (!ready_) return nullptr;
  return G_aBitmapBits.data();
}

const uint8_t* clsBitmap::PointerToBitmapInfo() const { return ready_ ? info_.data() : nullptr; }

clsBitmap& G_oBitmap() {
  static clsBitmap bitmap;
  return bitmap;
}

}  // namespace nerx
