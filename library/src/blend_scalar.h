// The plain, in-order forms of the whole-frame kernels. They are the reference
// every faster path of the same kernel must match bit for bit, and what the
// exports run where no faster path applies. Arguments are those of the
// exports in nerxpix.h.
#ifndef NERXPIX_BLEND_SCALAR_H
#define NERXPIX_BLEND_SCALAR_H

#include <cstdint>

namespace nerxpix {

void BlendPixelRGB32Scalar(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA,
                           int32_t tapB);
void BlendPixel32FilterScalar(uint32_t* frame, uint32_t* out, int32_t width, int32_t rows, int32_t factor,
                              int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask);
void BlendPixelDeskRGB32MaskScalar(uint32_t* frame, const uint8_t* desktopLastRow, uint32_t* out, int32_t width,
                                   int32_t rows, int32_t factor, int32_t frameWeight, int32_t tapA, int32_t tapB,
                                   int32_t mode, uint32_t mask);
// One pixel of the desktop mix: the masked frame pixel s (0x00RRGGBB) over
// the desktop pixel at p (bytes blue, green, red). Each channel times the
// weight, kept in the byte above it, then all shifted down together. Sums are
// not clamped: a channel above 255 carries into the next one, and red wraps.
inline uint32_t DesktopMixPixel(uint32_t s, const uint8_t* p, uint32_t weight) {
  const uint32_t d = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
  const uint32_t mixed = (d << 8) + (((s & 0xFFu) * weight) & 0xFF00u) + (((s & 0xFF00u) * weight) & 0xFF0000u) +
                         (((s & 0xFF0000u) * weight) & 0xFF000000u);
  return mixed >> 8;
}

void MultDesktopIntensityScalar(uint8_t* bytes, int32_t length, int32_t factor);
void CopyRGBtoBMPScalar(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                        int32_t rows, int32_t mode, uint32_t mask, int32_t bits);

}  // namespace nerxpix

#endif
