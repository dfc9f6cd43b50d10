// AVX2 form of the 24-bit frame conversion: eight pixels at a time are masked,
// lose their fourth byte and leave as 24 contiguous bytes.
#include "blend_scalar.h"
#include "vector_paths.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#define NERX_AVX2 __attribute__((target("avx2")))

namespace nerxpix {

NERX_AVX2 void CopyRGBtoBMPAvx2(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                                int32_t rows, int32_t mode, uint32_t mask, int32_t bits) {
  if (rows <= 0 || width <= 0) return;
  const size_t w = static_cast<uint32_t>(width);
  const size_t h = static_cast<uint32_t>(rows);
  if (mode < 0 || mode > 2) {
    // An unknown mode never reads the source and repeats the black it starts with.
    std::memset(destination, 0, w * h * 3);
    return;
  }
  {
    // Converting in place (or into the source's rows) only matches the
    // reference when done pixel by pixel in its order.
    const ptrdiff_t span = static_cast<ptrdiff_t>(h - 1) * sourcePitch;
    const uintptr_t s = reinterpret_cast<uintptr_t>(source);
    const uintptr_t sFirst = s + static_cast<uintptr_t>(span < 0 ? span * 4 : 0);
    const uintptr_t sEnd = s + static_cast<uintptr_t>((span > 0 ? span : 0) * 4) + w * 4;
    if (BytesOverlap(reinterpret_cast<const void*>(sFirst), sEnd - sFirst, destination, w * h * 3)) {
      CopyRGBtoBMPScalar(source, destination, width, sourcePitch, rows, mode, mask, bits);
      return;
    }
  }
  const bool blueFirst = bits == 32;
  const __m256i pack = blueFirst ? _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                                    0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)
                                 : _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,  //
                                                    2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
  for (size_t row = 0; row < h; ++row) {
    const uint32_t* src = source + static_cast<ptrdiff_t>(row) * sourcePitch;
    uint8_t* dst = destination + (h - 1 - row) * w * 3;
    size_t x = 0;
    for (; x + 8 <= w; x += 8) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
      if (mode == 1) {
        v = _mm256_and_si256(v, m);
      } else if (mode == 2) {
        v = _mm256_xor_si256(v, m);
      }
      const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pack), join);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x * 3), _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x * 3 + 16), _mm256_extracti128_si256(packed, 1));
    }
    for (; x < w; ++x) {
      uint32_t value = src[x];
      if (mode == 1) {
        value &= mask;
      } else if (mode == 2) {
        value ^= mask;
      }
      uint8_t* out = dst + x * 3;
      out[0] = static_cast<uint8_t>(blueFirst ? value : value >> 16);
      out[1] = static_cast<uint8_t>(value >> 8);
      out[2] = static_cast<uint8_t>(blueFirst ? value >> 16 : value);
    }
  }
}

}  // namespace nerxpix
