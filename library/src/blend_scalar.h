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
void MultDesktopIntensityScalar(uint8_t* bytes, int32_t length, int32_t factor);
void CopyRGBtoBMPScalar(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                        int32_t rows, int32_t mode, uint32_t mask, int32_t bits);

}  // namespace nerxpix

#endif
