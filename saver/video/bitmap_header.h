// clsBitmap: one 24-bit bottom-up bitmap of a given size, and the owner of
// its pixel bytes. The AVI writer keeps one (G_oBitmap): its 40 info bytes
// are the compressed stream's format, its pixel bytes receive every frame.
//
// The info bytes are the BITMAPINFOHEADER laid out little-endian by hand, so
// they are the same on every host. Rows carry no padding: the bitmap is a
// valid DIB only for widths whose rows (width * 3 bytes) are whole 32-bit
// words, which the video window's multiple-of-4 widths are.
#ifndef NERX_VIDEO_BITMAP_HEADER_H
#define NERX_VIDEO_BITMAP_HEADER_H

#include <array>
#include <cstdint>
#include <vector>

namespace nerx {

// The pixel bytes of the last SetupImageProps: width * height * 3 bytes,
// blue, green, red per pixel, last image row first.
extern std::vector<uint8_t> G_aBitmapBits;

class clsBitmap {
 public:
  // Fills the header values for width x height, copies the info header into
  // the info bytes and allocates zeroed pixel bytes. A negative size, or one
  // whose pixel bytes would not fit a Long, describes an empty 0 x 0 bitmap.
  void SetupImageProps(int32_t lWidth, int32_t lHeight);

  int32_t BitCount() const { return bitCount_; }
  int32_t Height() const { return height_; }
  int32_t Width() const { return width_; }
  int32_t Compression() const { return 0; }
  int32_t SizeInfoHeader() const { return infoSize_; }
  int32_t SizeImage() const { return sizeImage_; }
  int32_t Planes() const { return planes_; }
  int32_t ClrImportant() const { return 0; }
  int32_t ClrUsed() const { return 0; }
  int32_t XPPM() const { return 0; }
  int32_t YPPM() const { return 0; }
  int32_t FileType() const { return fileType_; }
  int32_t SizeFileHeader() const { return fileSize_; }
  int32_t BitOffset() const { return bitOffset_; }
  // The first pixel byte and the first info byte; nullptr before the first
  // SetupImageProps. Valid until the next SetupImageProps.
  uint8_t* PointerToBits() const;
  const uint8_t* PointerToBitmapInfo() const;
  // 40 once set up, 0 before.
  int32_t SizeBitmapInfo() const { return ready_ ? static_cast<int32_t>(info_.size()) : 0; }

 private:
  bool ready_ = false;
  int32_t fileType_ = 0, fileSize_ = 0, bitOffset_ = 0;
  int32_t infoSize_ = 0, width_ = 0, height_ = 0, planes_ = 0, bitCount_ = 0, sizeImage_ = 0;
  std::array<uint8_t, 40> info_{};
};

// The writer's bitmap (created on first use).
clsBitmap& G_oBitmap();

}  // namespace nerx

#endif
