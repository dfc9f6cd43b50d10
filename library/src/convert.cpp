// Moving pixels between the 32-bit frame and other layouts: the filtered,
// bottom-up 24-bit rows of a video frame, and the lit pixels of the
// on-screen message.
#include "blend_scalar.h"
#include "internal.h"
#include "nerxpix.h"
#include "vector_paths.h"

#include <cstddef>

namespace nerxpix {

void CopyRGBtoBMPScalar(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                        int32_t rows, int32_t mode, uint32_t mask, int32_t bits) {
  if (rows <= 0 || width <= 0) return;
  const size_t w = static_cast<uint32_t>(width);
  const size_t h = static_cast<uint32_t>(rows);
  const bool blueFirst = bits == 32;
  // An unknown mode repeats the previous pixel's value without reading the
  // source; before the first pixel there is none, so it starts black.
  uint32_t value = 0;
  for (size_t row = 0; row < h; ++row) {
    const uint32_t* src = source + static_cast<ptrdiff_t>(row) * sourcePitch;
    // Bottom-up: the first source row is the last row of the image.
    uint8_t* dst = destination + (h - 1 - row) * w * 3;
    for (size_t x = 0; x < w; ++x) {
      if (mode == 0) {
        value = *src++;
      } else if (mode == 1) {
        value = *src++ & mask;
      } else if (mode == 2) {
        value = *src++ ^ mask;
      }
      const uint8_t blue = static_cast<uint8_t>(value);
      const uint8_t green = static_cast<uint8_t>(value >> 8);
      const uint8_t red = static_cast<uint8_t>(value >> 16);
      dst[0] = blueFirst ? blue : red;
      dst[1] = green;
      dst[2] = blueFirst ? red : blue;
      dst += 3;
    }
  }
}

}  // namespace nerxpix

extern "C" {

NERXPIX_API void CopyRGBtoBMP(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                              int32_t rows, int32_t mode, uint32_t mask, int32_t bits) {
  if (nerxpix::UseAvx2()) return nerxpix::CopyRGBtoBMPAvx2(source, destination, width, sourcePitch, rows, mode, mask, bits);
  nerxpix::CopyRGBtoBMPScalar(source, destination, width, sourcePitch, rows, mode, mask, bits);
}

NERXPIX_API void PlotMessage(uint32_t* frame, int32_t pitch, int32_t count, uint32_t colour, const int32_t* xs,
                             const int32_t* ys) {
  for (int32_t i = 0; i < count; ++i) {
    // The offset wraps like the frame's own 32-bit index arithmetic; a
    // coordinate above or left of the origin gives a negative offset.
    const uint32_t offset = static_cast<uint32_t>(ys[i]) * static_cast<uint32_t>(pitch) + static_cast<uint32_t>(xs[i]);
    frame[static_cast<int32_t>(offset)] = colour;
  }
}

}  // extern "C"
