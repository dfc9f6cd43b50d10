// The AVX2 forms of the whole-frame and particle kernels, and the run-time
// choice between them and the in-order scalar forms.
//
// The library is built for baseline x86-64; only the functions of the *_avx2.cpp
// files are compiled for AVX2, and an export calls them only when the CPU has
// AVX2 and the environment does not force the scalar forms
// (NERXPIX_FORCE_SCALAR set to anything but "" or "0", read once per process).
// Every AVX2 form gives the same bytes and floats as its scalar form for every
// input; where its fast layout does not apply (odd taps, tiny frames,
// overlapping buffers) it runs the scalar form itself.
#ifndef NERXPIX_VECTOR_PATHS_H
#define NERXPIX_VECTOR_PATHS_H

#include <cstddef>
#include <cstdint>

namespace nerxpix {

// [a, a + an) and [b, b + bn) share a byte: where buffers overlap, an AVX2
// form runs the scalar form, whose order of reads and writes it cannot keep.
inline bool BytesOverlap(const void* a, size_t an, const void* b, size_t bn) {
  const uintptr_t pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
  return pa < pb + bn && pb < pa + an;
}

// True when the CPU can run the AVX2 forms (ignores the environment).
bool CpuHasAvx2();
// True when a value of NERXPIX_FORCE_SCALAR asks for the scalar forms.
bool ForceScalarRequested(const char* value);
// What the exports use: CpuHasAvx2() and not forced scalar; decided on the
// first call and kept for the life of the process.
bool UseAvx2();

// Same arguments and results as the exports of the same name.
void BlendPixelRGB32Avx2(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA, int32_t tapB);
void BlendPixel32FilterAvx2(uint32_t* frame, uint32_t* out, int32_t width, int32_t rows, int32_t factor,
                            int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask);
void BlendPixelDeskRGB32MaskAvx2(uint32_t* frame, const uint8_t* desktopLastRow, uint32_t* out, int32_t width,
                                 int32_t rows, int32_t factor, int32_t frameWeight, int32_t tapA, int32_t tapB,
                                 int32_t mode, uint32_t mask);
void MultDesktopIntensityAvx2(uint8_t* bytes, int32_t length, int32_t factor);
void CopyRGBtoBMPAvx2(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                      int32_t rows, int32_t mode, uint32_t mask, int32_t bits);
void SetBrightVeltraneAvx2(int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch,
                           int32_t heightBound, uint32_t* frame, const uint32_t* palette, int32_t attractorCount,
                           const float* attractors, int32_t particleCount, float* particles, int32_t startHue,
                           int32_t hueSpread, int32_t brightMult, int32_t hueSource, int32_t levelSource,
                           int32_t levelWrap, float projScale, int32_t glowRadius, int32_t stereoOn,
                           int32_t stereoHue, float stereoSep);

}  // namespace nerxpix

#endif
