// Trail kernels: the in-place blur and fade that turns plotted points into
// trails, the colour-filtered and desktop-mixed copies of the shown picture,
// and the scaling of the desktop copy.
#include "blend_scalar.h"
#include "internal.h"
#include "nerxpix.h"
#include "vector_paths.h"

#include <cstddef>

namespace nerxpix {

namespace {

// Blue, green and red of the pixel at p, in that order, each from itself, its
// left and right neighbours and the two taps. The fourth byte is left alone.
// The blur runs in place on purpose: when a byte is computed, its left
// neighbour and anything the taps reach in the rows above already hold this
// pass's values. That recursion is what gives the trails their look; reading
// the whole previous frame instead would draw a different picture.
inline void BlurPixel(uint8_t* p, ptrdiff_t tapA, ptrdiff_t tapB, uint32_t factor) {
  for (int channel = 0; channel < 3; ++channel) {
    uint8_t* b = p + channel;
    const uint32_t sum = uint32_t{b[tapA]} + b[tapB] + b[-4] + b[4] + b[0];
    // Only bits 12..19 of the product survive, so a signed or unsigned product
    // and shift give the same byte.
    b[0] = static_cast<uint8_t>((sum * factor) >> 12);
  }
}

// Visits rows 1..rows-2 and columns 1..width-2 top to bottom, left to right,
// blurring each pixel and then handing (x, y) to afterPixel, which may read
// the pixels this pass has already finished.
template <typename AfterPixel>
void BlurFrame(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA, int32_t tapB,
               AfterPixel afterPixel) {
  if (rows <= 2 || width <= 2) return;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(frame);
  const size_t w = static_cast<uint32_t>(width);
  const size_t h = static_cast<uint32_t>(rows);
  const uint32_t f = static_cast<uint32_t>(factor);
  for (size_t y = 1; y + 1 < h; ++y) {
    for (size_t x = 1; x + 1 < w; ++x) {
      BlurPixel(bytes + (y * w + x) * 4, tapA, tapB, f);
      afterPixel(x, y);
    }
  }
}

}  // namespace

void BlendPixelRGB32Scalar(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA,
                           int32_t tapB) {
  BlurFrame(frame, width, rows, factor, tapA, tapB, [](size_t, size_t) {});
}

void BlendPixel32FilterScalar(uint32_t* frame, uint32_t* out, int32_t width, int32_t rows, int32_t factor,
                              int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask) {
  const size_t w = static_cast<uint32_t>(width);
  // The pixel above is final for this frame once (x, y) is done, so the masked
  // copy rides along in the same pass, one row lower than the frame.
  BlurFrame(frame, width, rows, factor, tapA, tapB, [=](size_t x, size_t y) {
    const uint32_t above = frame[(y - 1) * w + x];
    out[y * w + x] = mode == 1 ? (above & mask) : (above ^ mask);
  });
}

void BlendPixelDeskRGB32MaskScalar(uint32_t* frame, const uint8_t* desktopLastRow, uint32_t* out, int32_t width,
                                   int32_t rows, int32_t factor, int32_t frameWeight, int32_t tapA, int32_t tapB,
                                   int32_t mode, uint32_t mask) {
  const size_t w = static_cast<uint32_t>(width);
  const uint32_t weight = static_cast<uint32_t>(frameWeight);
  // An unknown mode repeats the previous pixel's value; before the first pixel
  // there is none, so it starts black.
  uint32_t s = 0;
  BlurFrame(frame, width, rows, factor, tapA, tapB, [&](size_t x, size_t y) {
    const size_t r = y - 1;
    const uint32_t pixel = frame[r * w + x];
    if (mode == 0) {
      s = pixel;
    } else if (mode == 1) {
      s = pixel & mask;
    } else if (mode == 2) {
      s = pixel ^ mask;
    }
    // The desktop image is bottom-up: its top row on screen is the last row in
    // memory, and row r lies r rows before it.
    out[r * w + x] = DesktopMixPixel(s, desktopLastRow - r * w * 3 + x * 3, weight);
  });
}

void MultDesktopIntensityScalar(uint8_t* bytes, int32_t length, int32_t factor) {
  const uint32_t f = static_cast<uint32_t>(factor);
  for (int32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((bytes[i] * f) >> 8);
}

}  // namespace nerxpix

extern "C" {

NERXPIX_API void BlendPixelRGB32(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA,
                                 int32_t tapB) {
  if (nerxpix::UseAvx2()) return nerxpix::BlendPixelRGB32Avx2(frame, width, rows, factor, tapA, tapB);
  nerxpix::BlendPixelRGB32Scalar(frame, width, rows, factor, tapA, tapB);
}

NERXPIX_API void BlendPixel32Filter(uint32_t* frame, uint32_t* out, int32_t width, int32_t rows, int32_t factor,
                                    int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask) {
  if (nerxpix::UseAvx2()) return nerxpix::BlendPixel32FilterAvx2(frame, out, width, rows, factor, tapA, tapB, mode, mask);
  nerxpix::BlendPixel32FilterScalar(frame, out, width, rows, factor, tapA, tapB, mode, mask);
}

NERXPIX_API void BlendPixelDeskRGB32Mask(uint32_t* frame, const uint8_t* desktopLastRow, uint32_t* out,
                                         int32_t width, int32_t rows, int32_t factor, int32_t frameWeight,
                                         int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask) {
  if (nerxpix::UseAvx2())
    return nerxpix::BlendPixelDeskRGB32MaskAvx2(frame, desktopLastRow, out, width, rows, factor, frameWeight, tapA,
                                                tapB, mode, mask);
  nerxpix::BlendPixelDeskRGB32MaskScalar(frame, desktopLastRow, out, width, rows, factor, frameWeight, tapA, tapB,
                                         mode, mask);
}

NERXPIX_API void MultDesktopIntensity(uint8_t* bytes, int32_t length, int32_t factor) {
  if (nerxpix::UseAvx2()) return nerxpix::MultDesktopIntensityAvx2(bytes, length, factor);
  nerxpix::MultDesktopIntensityScalar(bytes, length, factor);
}

}  // extern "C"
