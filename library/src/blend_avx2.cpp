// AVX2 forms of the trail kernels and of the desktop scaling.
//
// The blur is a recursion: a byte depends on its already-updated left
// neighbour and on the already-updated byte above it. Along one row nothing
// can run in parallel, but pixel (x, y + k) needs only pixels finished one step
// earlier by the rows above, so a band of eight rows runs as a wavefront: at
// step t, row k works on column t - kLag[k], where the lower four rows run
// kHalfLag columns further behind. Each step's eight pixels are two registers
// of 16-bit channels, rows 0, 2 | 4, 6 in one and 1, 3 | 5, 7 in the other
// (one half of the band per 128-bit lane), so "the pixel above, one step ago"
// is the other register, moved by one slot within its lane; the top row of
// each half takes its row above from memory instead, finished long before.
// The bytes that are not yet updated (the pixel itself, its right neighbour,
// the pixel below) are summed row by row from plain loads, then turned into
// step order by a transpose. The short triangles at both ends of a band, where
// some rows of the wavefront would be outside the row, run one pixel at a
// time in the reference's order, the pixel's channels side by side. The
// filtered or desktop-mixed copy of a pixel is written in the same pass, a
// few chunks after the pixel is final, while it is still in the first-level
// cache.
//
// Sum and product are the reference's integer arithmetic: only bits 12..19 of
// sum * factor survive, and sum < 2^11, so for factors below 4096
// (sum * (factor << 4)) >> 16 is the same byte, and above that the factor's
// upper part adds sum * (factor >> 12) to it.
#include "blend_scalar.h"
#include "vector_paths.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#define NERX_AVX2 __attribute__((target("avx2")))

namespace nerxpix {

namespace {

constexpr size_t kBand = 8;  // rows of one wavefront
constexpr size_t kStep = 8;  // wavefront steps per loaded chunk
// The lower half of the band (rows 4..7) runs this many columns behind the
// upper half: it takes the row above its top row from memory, two chunks
// after that row was stored, so the two halves never wait for each other and
// "the row above, one step ago" stays inside each 128-bit lane.
constexpr size_t kHalfLag = 16;
// At step t, row k of the band works on column t - kLag[k].
constexpr size_t kLag[kBand] = {0, 1, 2, 3, 4 + kHalfLag, 5 + kHalfLag, 6 + kHalfLag, 7 + kHalfLag};
// The first vector step: every row's column is at least 1.
constexpr size_t kFirstStep = kLag[kBand - 1] + 1;
// The copies trail the blur by this many columns, reading the finished pixels
// back from the first-level cache: with a row of 4096 bytes (1024 pixels) and
// frame and out equally placed in their pages, writing them at the blur's own
// columns puts every frame row and every out row the band touches into the
// same cache sets, more than the cache has ways.
constexpr size_t kOutDelay = 48;

// Which multiply the factor needs (see the file comment).
enum class Scale { kSmall, kMasked, kGeneral };

template <Scale kScale>
NERX_AVX2 inline __m256i ScaleSum(__m256i sum, __m256i low, __m256i high, __m256i byteMask) {
  __m256i r = _mm256_mulhi_epu16(sum, low);
  if constexpr (kScale == Scale::kGeneral) r = _mm256_add_epi16(r, _mm256_mullo_epi16(sum, high));
  if constexpr (kScale != Scale::kSmall) r = _mm256_and_si256(r, byteMask);
  return r;
}

// Columns c0..c1 of one row in the reference's order, one pixel at a time:
// its channels as 16-bit lanes, the left neighbour kept in a register (the
// fourth lane carries junk that never reaches a stored byte). w: pixels from a
// pixel to the one below.
template <Scale kScale>
NERX_AVX2 inline void BlurSegment(uint32_t* row, size_t w, size_t c0, size_t c1, uint32_t factor) {
  if (c0 > c1) return;
  const __m128i low = _mm_set1_epi16(static_cast<short>((factor & 0xFFFu) << 4));
  const __m128i high = _mm_set1_epi16(static_cast<short>((factor >> 12) & 0xFFu));
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t* p = row + c0;
  __m128i left = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(static_cast<int>(p[-1])));
  for (size_t c = c0; c <= c1; ++c, ++p) {
    // The pixel and its right neighbour, the pixel above and the one below.
    const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i upDown = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p[-static_cast<ptrdiff_t>(w)])),
                                              _mm_cvtsi32_si128(static_cast<int>(p[w])));
    const __m128i pairs = _mm_add_epi16(_mm_cvtepu8_epi16(raw), _mm_cvtepu8_epi16(upDown));
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(pairs, _mm_bsrli_si128(pairs, 8)), left);
    __m128i r = _mm_mulhi_epu16(sum, low);
    if constexpr (kScale == Scale::kGeneral) r = _mm_add_epi16(r, _mm_mullo_epi16(sum, high));
    if constexpr (kScale != Scale::kSmall) r = _mm_and_si128(r, byteMask);
    left = r;
    const __m128i bytes = _mm_blendv_epi8(_mm_packus_epi16(r, r), raw, fourth);
    p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
  }
}

// Four rows of four 64-bit elements become four columns.
NERX_AVX2 inline void Transpose4x4(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
  const __m256i t0 = _mm256_unpacklo_epi64(a, b);
  const __m256i t1 = _mm256_unpackhi_epi64(a, b);
  const __m256i t2 = _mm256_unpacklo_epi64(c, d);
  const __m256i t3 = _mm256_unpackhi_epi64(c, d);
  a = _mm256_permute2x128_si256(t0, t2, 0x20);
  b = _mm256_permute2x128_si256(t1, t3, 0x20);
  c = _mm256_permute2x128_si256(t0, t2, 0x31);
  d = _mm256_permute2x128_si256(t1, t3, 0x31);
}

// [x0 x1 | x2 x3] (64-bit slots, two lanes) -> [0 x0 | 0 x2]: each odd row
// under the even row below it, within its half of the band.
NERX_AVX2 inline __m256i AboveInLane(__m256i x) { return _mm256_bslli_epi128(x, 8); }

// Four pixels as sixteen 16-bit channels.
NERX_AVX2 inline __m256i Widen4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  return _mm256_cvtepu8_epi16(_mm_set_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1),
                                            static_cast<int>(p0)));
}

// Asks for the cache lines of one block of memory a few at a time, one share
// per wavefront chunk, so that what the next band reads is on its way while
// this band computes.
struct Prefetcher {
  uintptr_t at = 0, end = 0;
  size_t perStep = 0;  // bytes per step, whole cache lines

  void Start(const void* begin, size_t bytes, size_t steps) {
    at = reinterpret_cast<uintptr_t>(begin) & ~uintptr_t{63};
    end = reinterpret_cast<uintptr_t>(begin) + bytes;
    const size_t lines = (end - at + 63) / 64;
    perStep = steps == 0 ? lines * 64 : (lines + steps - 1) / steps * 64;
  }
  NERX_AVX2 void Step() {
    if (at >= end) return;
    const uintptr_t stop = end - at < perStep ? end : at + perStep;
    for (; at < stop; at += 64) _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
  }
};

// Blurs rows y .. y + valid - 1 (valid <= kBand) of the frame. Rows of the
// band beyond the frame are held to its last row, so they read real pixels; what they compute only feeds rows further down, never stored.
// The finished pixels go to out in the same pass (see NoOutput for what it is
// told), kOutDelay columns behind the blur, from the first-level cache.
template <Scale kScale, bool kFull, typename Output>
NERX_AVX2 void BlurBand(uint32_t* frame, size_t w, size_t rows, size_t y, size_t valid, uint32_t factor,
                        const Output& output) {
  uint32_t* rowp[kBand + 2];  // rows y - 1 .. y + kBand
  for (size_t k = 0; k < kBand + 2; ++k) {
    size_t r = y + k - 1;
    if (r > rows - 1) r = rows - 1;
    rowp[k] = frame + r * w;
  }
  uint32_t** band = rowp + 1;  // rowp[k] is the row above band[k]; band[kBand] is the row below
  const size_t chunks = (w - 1 - kFirstStep) / kStep;  // steps kFirstStep .. kFirstStep + 8 * chunks - 1

  // The rows the next band reads for the first time: its rows 1 .. kBand
  // (its row 0 is this band's row below).
  Prefetcher ahead;
  if (y + kBand + 1 < rows) {
    const size_t last = y + 2 * kBand < rows - 1 ? y + 2 * kBand : rows - 1;
    ahead.Start(frame + (y + kBand + 1) * w, (last - y - kBand) * w * 4, chunks);
  }
  // A local copy, so that the compiler knows the frame stores leave it alone.
  auto out = output.Band(y, valid, chunks);
  const size_t outRows = out.rows;

  // Leading triangle: row k up to column kFirstStep - 1 - kLag[k].
  for (size_t k = 0; k < valid; ++k) {
    BlurSegment<kScale>(band[k], w, 1, kFirstStep - 1 - kLag[k], factor);
    if (k < outRows) out.Span(k, 1, kFirstStep - 1 - kLag[k]);
  }

  const __m256i zero = _mm256_setzero_si256();
  const __m256i byteMask = _mm256_set1_epi16(0xFF);
  const __m256i low = _mm256_set1_epi16(static_cast<short>((factor & 0xFFFu) << 4));
  const __m256i high = _mm256_set1_epi16(static_cast<short>((factor >> 12) & 0xFFu));
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i ones = _mm256_set1_epi8(1);

  // The left neighbours of the first step: row k at column kFirstStep - 1 - kLag[k].
  size_t t0 = kFirstStep;
  __m256i even = Widen4(band[0][t0 - 1 - kLag[0]], band[2][t0 - 1 - kLag[2]], band[4][t0 - 1 - kLag[4]],
                        band[6][t0 - 1 - kLag[6]]);
  __m256i odd = Widen4(band[1][t0 - 1 - kLag[1]], band[3][t0 - 1 - kLag[3]], band[5][t0 - 1 - kLag[5]],
                       band[7][t0 - 1 - kLag[7]]);

  for (size_t chunk = 0; chunk < chunks; ++chunk, t0 += kStep) {
    ahead.Step();
    out.Prefetch();
    // Not-yet-updated terms per row: the pixel, its right neighbour, the pixel
    // below; the first row also takes the finished row above. Bytes are
    // widened to 16 bits in the order 0 1 4 5 (lo) and 2 3 6 7 (hi) of the
    // chunk's columns; pairs (pixel, right), and (below, above) in the first
    // row, are summed by a multiply-add with ones on the interleaved bytes.
    __m256i lo[kBand], hi[kBand];
#pragma GCC unroll 8
    for (size_t k = 0; k < kBand; ++k) {
      const uint32_t* at = band[k] + (t0 - kLag[k]);
      const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(band[k + 1] + (t0 - kLag[k])));
      lo[k] = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(cur, right), ones);
      hi[k] = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(cur, right), ones);
      if (k == 0 || k == kBand / 2) {
        // The top row of each half: the finished row above, from memory.
        const __m256i above = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowp[k] + (t0 - kLag[k])));
        lo[k] = _mm256_add_epi16(lo[k], _mm256_maddubs_epi16(_mm256_unpacklo_epi8(below, above), ones));
        hi[k] = _mm256_add_epi16(hi[k], _mm256_maddubs_epi16(_mm256_unpackhi_epi8(below, above), ones));
      } else {
        lo[k] = _mm256_add_epi16(lo[k], _mm256_unpacklo_epi8(below, zero));
        hi[k] = _mm256_add_epi16(hi[k], _mm256_unpackhi_epi8(below, zero));
      }
    }
    // Into step order: even[j] holds rows 0, 2, 4, 6 at step t0 + j, odd[j]
    // rows 1, 3, 5, 7. A row's lo vector holds steps 0 1 4 5, its hi 2 3 6 7.
    __m256i e[kStep], o[kStep];
    e[0] = lo[0], e[1] = lo[2], e[4] = lo[4], e[5] = lo[6];
    e[2] = hi[0], e[3] = hi[2], e[6] = hi[4], e[7] = hi[6];
    o[0] = lo[1], o[1] = lo[3], o[4] = lo[5], o[5] = lo[7];
    o[2] = hi[1], o[3] = hi[3], o[6] = hi[5], o[7] = hi[7];
    Transpose4x4(e[0], e[1], e[4], e[5]);
    Transpose4x4(e[2], e[3], e[6], e[7]);
    Transpose4x4(o[0], o[1], o[4], o[5]);
    Transpose4x4(o[2], o[3], o[6], o[7]);

    // The recursion: left = this register one step ago, above = the other one.
#pragma GCC unroll 8
    for (size_t j = 0; j < kStep; ++j) {
      const __m256i sumEven = _mm256_add_epi16(_mm256_add_epi16(e[j], even), AboveInLane(odd));
      const __m256i sumOdd = _mm256_add_epi16(_mm256_add_epi16(o[j], even), odd);
      even = ScaleSum<kScale>(sumEven, low, high, byteMask);
      odd = ScaleSum<kScale>(sumOdd, low, high, byteMask);
      e[j] = even;
      o[j] = odd;
    }

    // Back to row order (the same transposes), and into the frame with the
    // fourth bytes it had.
    Transpose4x4(e[0], e[1], e[4], e[5]);
    Transpose4x4(e[2], e[3], e[6], e[7]);
    Transpose4x4(o[0], o[1], o[4], o[5]);
    Transpose4x4(o[2], o[3], o[6], o[7]);
    constexpr size_t kLoAt[4] = {0, 1, 4, 5}, kHiAt[4] = {2, 3, 6, 7};
#pragma GCC unroll 8
    for (size_t k = 0; k < kBand; ++k) {
      if (!kFull && k >= valid) break;
      const __m256i* reg = (k & 1) ? o : e;
      __m256i* at = reinterpret_cast<__m256i*>(band[k] + (t0 - kLag[k]));
      const __m256i old = _mm256_loadu_si256(at);
      const __m256i bytes = _mm256_packus_epi16(reg[kLoAt[k >> 1]], reg[kHiAt[k >> 1]]);
      const __m256i pixels = _mm256_blendv_epi8(bytes, old, fourth);
      _mm256_storeu_si256(at, pixels);
      if (chunk >= kOutDelay / kStep && (kFull || k < outRows)) {
        const size_t c = t0 - kLag[k] - kOutDelay;
        out.Put8(k, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(band[k] + c)));
      }
    }
  }

  // Trailing trapezoid: row k from column t0 - kLag[k] to the last inner column.
  for (size_t k = 0; k < valid; ++k) {
    BlurSegment<kScale>(band[k], w, t0 - kLag[k], w - 2, factor);
    if (k < outRows) out.Span(k, t0 - kLag[k] - (kOutDelay < kStep * chunks ? kOutDelay : kStep * chunks), w - 2);
  }
}

// Narrowest frame the wavefront takes: one chunk of steps after the triangle.
constexpr size_t kMinWidth = kFirstStep + kStep + 1;

bool WavefrontApplies(int32_t width, int32_t rows, int32_t tapA, int32_t tapB) {
  if (rows <= 2 || width < static_cast<int32_t>(kMinWidth)) return false;
  const int64_t up = -4 * int64_t{width};
  return (tapA == up && tapB == -up) || (tapA == -up && tapB == up);
}

// Runs the whole blur band by band, handing every finished pixel to out.
template <Scale kScale, typename Output>
NERX_AVX2 void BlurFrameScaled(uint32_t* frame, size_t w, size_t h, uint32_t factor, const Output& out) {
  out.FirstRow();
  size_t y = 1;
  // Whole bands whose rows all have output (rows up to h - 3).
  for (; y + kBand + 2 <= h; y += kBand) BlurBand<kScale, true>(frame, w, h, y, kBand, factor, out);
  for (; y + 1 < h; y += kBand) {
    const size_t valid = h - 1 - y < kBand ? h - 1 - y : kBand;
    BlurBand<kScale, false>(frame, w, h, y, valid, factor, out);
  }
}

template <typename Output>
NERX_AVX2 void BlurFrameAvx2(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, const Output& out) {
  const size_t w = static_cast<uint32_t>(width);
  const size_t h = static_cast<uint32_t>(rows);
  const uint32_t f = static_cast<uint32_t>(factor);
  // 5 * 255 * 822 >> 12 is still 255: no mask is needed up to 822.
  if ((f & 0xFFFFFu) <= 822u)
    BlurFrameScaled<Scale::kSmall>(frame, w, h, f & 0xFFFFFu, out);
  else if ((f & 0xFFFFFu) < 4096u)
    BlurFrameScaled<Scale::kMasked>(frame, w, h, f & 0xFFFFFu, out);
  else
    BlurFrameScaled<Scale::kGeneral>(frame, w, h, f, out);
}

// What the blur tells its output, as the plain blur's do-nothing form:
// FirstRow() once before the first band (frame row 0 never changes), then per
// band of rows y .. y + valid - 1 a Band(y, valid, chunks) whose `rows` says
// how many of those rows, from the first, have output; for such a band row k,
// in any order once its pixels are final: Span(k, c0, c1) for columns c0..c1
// (none when c0 > c1) and Put8(k, c, pixels) for the eight pixels from column
// c; Prefetch() once per chunk of the band.
struct NoOutput {
  struct InBand {
    size_t rows = 0;
    void Span(size_t, size_t, size_t) const {}
    NERX_AVX2 void Put8(size_t, size_t, __m256i) const {}
    void Prefetch() {}
  };
  void FirstRow() const {}
  InBand Band(size_t, size_t, size_t) const { return {}; }
};

// Rows of a band that have output: frame rows up to h - 3.
inline size_t OutputRows(size_t h, size_t y, size_t valid) { return h - 2 - y < valid ? h - 2 - y : valid; }

// Filtered copy: out row r + 1 = final frame row r, AND or XOR mask, for rows
// 0 .. h - 3. Each pixel is (pixel AND andMask) XOR xorMask.
struct FilterOutput {
  const uint32_t* frame;
  uint32_t* out;
  size_t w, h;
  uint32_t andMask, xorMask;

  FilterOutput(const uint32_t* f, uint32_t* o, size_t width, size_t rows, int32_t mode, uint32_t mask)
      : frame(f), out(o), w(width), h(rows), andMask(mode == 1 ? mask : ~0u), xorMask(mode == 1 ? 0u : mask) {}

  static void Row(const uint32_t* s, uint32_t* d, size_t c0, size_t c1, uint32_t andMask, uint32_t xorMask) {
    for (size_t c = c0; c <= c1; ++c) d[c] = (s[c] & andMask) ^ xorMask;
  }
  NERX_AVX2 void FirstRow() const {
    const InBand row0 = Band(0, 1, 0);  // frame row 0 into out row 1
    row0.Span(0, 1, w - 2);
  }

  struct InBand {
    size_t rows;
    uint32_t andMask, xorMask;
    __m256i andV, xorV;
    const uint32_t* src[kBand];
    uint32_t* dst[kBand];
    NERX_AVX2 void Span(size_t k, size_t c0, size_t c1) const {
      size_t c = c0;
      for (; c + 7 <= c1; c += 8) Put8(k, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[k] + c)));
      Row(src[k], dst[k], c, c1, andMask, xorMask);
    }
    NERX_AVX2 void Put8(size_t k, size_t c, __m256i pixels) const {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst[k] + c),
                          _mm256_xor_si256(_mm256_and_si256(pixels, andV), xorV));
    }
    void Prefetch() {}
  };
  NERX_AVX2 InBand Band(size_t y, size_t valid, size_t) const {
    InBand b;
    b.rows = OutputRows(h, y, valid);
    b.andMask = andMask;
    b.xorMask = xorMask;
    b.andV = _mm256_set1_epi32(static_cast<int>(andMask));
    b.xorV = _mm256_set1_epi32(static_cast<int>(xorMask));
    for (size_t k = 0; k < b.rows; ++k) {
      b.src[k] = frame + (y + k) * w;
      b.dst[k] = out + (y + k + 1) * w;
    }
    return b;
  }
};

// Desktop mix: out row r from final frame row r and desktop row r, for rows
// 0 .. h - 3. The masked pixel is (pixel AND andMask) XOR xorMask: an unknown
// mode repeats the previous value, which is black from the start.
// kByteWeight: the weight is 0..255, as the program passes it; kPlain: mode 0,
// the frame pixel as it is.
template <bool kByteWeight, bool kPlain>
struct DesktopOutput {
  const uint32_t* frame;
  const uint8_t* desktopLastRow;
  uint32_t* out;
  size_t w, h;
  uint32_t andMask, xorMask;
  uint32_t weight;

  DesktopOutput(const uint32_t* f, const uint8_t* d, uint32_t* o, size_t width, size_t rows, int32_t mode,
                uint32_t mask, uint32_t frameWeight)
      : frame(f),
        desktopLastRow(d),
        out(o),
        w(width),
        h(rows),
        andMask(mode == 0 || mode == 2 ? ~0u : mode == 1 ? mask : 0u),
        xorMask(mode == 2 ? mask : 0u),
        weight(frameWeight) {}

  static void Row(const uint32_t* s, const uint8_t* d, uint32_t* o, size_t c0, size_t c1, uint32_t andMask,
                  uint32_t xorMask, uint32_t weight) {
    for (size_t c = c0; c <= c1; ++c) o[c] = DesktopMixPixel((s[c] & andMask) ^ xorMask, d + c * 3, weight);
  }
  NERX_AVX2 void FirstRow() const {
    const InBand row0 = Band(0, 1, 0);
    // Desktop row 0 is the last in memory: the eight-pixel loads, which read
    // a byte past their row, stop one pixel early.
    row0.Span(0, 1, w - 3);
    row0.Span(0, w - 2, w - 2);
  }

  struct InBand {
    size_t rows;
    uint32_t andMask, xorMask, weight;
    __m256i andV, xorV, weightV;
    const uint32_t* src[kBand];
    uint32_t* dst[kBand];
    const uint8_t* desk[kBand];
    Prefetcher ahead;  // desktop rows of the next band

    NERX_AVX2 void Span(size_t k, size_t c0, size_t c1) const {
      size_t c = c0;
      for (; c + 7 <= c1; c += 8) Put8(k, c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[k] + c)));
      Row(src[k], desk[k], dst[k], c, c1, andMask, xorMask, weight);
    }
    NERX_AVX2 void Put8(size_t k, size_t c, __m256i pixels) const {
      const __m256i s = kPlain ? pixels : _mm256_xor_si256(_mm256_and_si256(pixels, andV), xorV);
      // Per channel, bits 8..15 of channel * weight, in the channel's own
      // byte. The fourth byte's term lands in the fourth byte only, which the
      // last step drops.
      __m256i terms;
      if constexpr (kByteWeight) {
        // channel * weight < 2^16, and weightV holds weight << 8: the high
        // half of blue (or red) * weightV is blue * weight >> 8, in blue's
        // byte; that of (green << 8) * weightV is green * weight, whose bits
        // 8..15 are green's term, in green's byte.
        const __m256i blueRed = _mm256_and_si256(s, _mm256_set1_epi32(0x00FF00FF));
        const __m256i greenFourth = _mm256_and_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF00FF00u)));
        terms = _mm256_or_si256(_mm256_mulhi_epu16(blueRed, weightV),
                                _mm256_and_si256(_mm256_mulhi_epu16(greenFourth, weightV),
                                                 _mm256_set1_epi32(static_cast<int>(0xFF00FF00u))));
      } else {
        // Blue and red from the low bytes of the 16-bit halves, green from the
        // high one (its term already sits in bits 8..15).
        const __m256i blueRed = _mm256_and_si256(s, _mm256_set1_epi32(0x00FF00FF));
        const __m256i termsBR = _mm256_srli_epi16(_mm256_mullo_epi16(blueRed, weightV), 8);
        const __m256i termsG = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), weightV),
                                                _mm256_set1_epi32(static_cast<int>(0xFF00FF00u)));
        terms = _mm256_or_si256(termsBR, termsG);
      }
      const uint8_t* d = desk[k] + c * 3;
      __m256i deskPixels;
      if (c >= 2) {
        // One load from 4 bytes before the first pixel: pixels 0..3 at bytes
        // 4..15 of the low lane, 4..7 at bytes 0..11 of the high one. It
        // reads at most a byte past the row, into the desktop row above on
        // screen, which is there for every row but row 0 (never done here);
        // and from column 2 on nothing before the image.
        const __m256i spread = _mm256_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1,  //
                                                0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        deskPixels = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d - 4)), spread);
      } else {
        // The upper lane's load starts 8 bytes in, so its pixels sit 4 bytes
        // further.
        const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                                4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
        const __m256i raw = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8)), 1);
        deskPixels = _mm256_shuffle_epi8(raw, spread);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst[k] + c),
                          _mm256_and_si256(_mm256_add_epi32(deskPixels, terms), _mm256_set1_epi32(0x00FFFFFF)));
    }
    NERX_AVX2 void Prefetch() { ahead.Step(); }
  };
  NERX_AVX2 InBand Band(size_t y, size_t valid, size_t chunks) const {
    InBand b;
    b.rows = OutputRows(h, y, valid);
    b.andMask = andMask;
    b.xorMask = xorMask;
    b.weight = weight;
    b.andV = _mm256_set1_epi32(static_cast<int>(andMask));
    b.xorV = _mm256_set1_epi32(static_cast<int>(xorMask));
    b.weightV = _mm256_set1_epi16(static_cast<short>(kByteWeight ? weight << 8 : weight & 0xFFFFu));
    for (size_t k = 0; k < b.rows; ++k) {
      b.src[k] = frame + (y + k) * w;
      b.dst[k] = out + (y + k) * w;
      b.desk[k] = desktopLastRow - (y + k) * w * 3;
    }
    // The next band's desktop rows lie just before these in memory.
    if (y + kBand <= h - 3) {
      const size_t last = y + 2 * kBand - 1 < h - 3 ? y + 2 * kBand - 1 : h - 3;
      b.ahead.Start(desktopLastRow - last * w * 3, (last - y - kBand + 1) * w * 3, chunks);
    }
    return b;
  }
};

}  // namespace

void BlendPixelRGB32Avx2(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA, int32_t tapB) {
  if (!WavefrontApplies(width, rows, tapA, tapB)) {
    BlendPixelRGB32Scalar(frame, width, rows, factor, tapA, tapB);
    return;
  }
  NoOutput none;
  BlurFrameAvx2(frame, width, rows, factor, none);
}

void BlendPixel32FilterAvx2(uint32_t* frame, uint32_t* out, int32_t width, int32_t rows, int32_t factor,
                            int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask) {
  const size_t bytes = size_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(rows) * 4;
  // The copy waits for whole rows; that gives the reference's bytes only when
  // out and frame are apart.
  if (!WavefrontApplies(width, rows, tapA, tapB) || BytesOverlap(frame, bytes, out, bytes)) {
    BlendPixel32FilterScalar(frame, out, width, rows, factor, tapA, tapB, mode, mask);
    return;
  }
  FilterOutput copy(frame, out, static_cast<uint32_t>(width), static_cast<uint32_t>(rows), mode, mask);
  BlurFrameAvx2(frame, width, rows, factor, copy);
}

void BlendPixelDeskRGB32MaskAvx2(uint32_t* frame, const uint8_t* desktopLastRow, uint32_t* out, int32_t width,
                                 int32_t rows, int32_t factor, int32_t frameWeight, int32_t tapA, int32_t tapB,
                                 int32_t mode, uint32_t mask) {
  const size_t w = static_cast<uint32_t>(width);
  const size_t h = static_cast<uint32_t>(rows);
  const size_t bytes = w * h * 4;
  const bool apply = WavefrontApplies(width, rows, tapA, tapB);
  // The desktop rows read: the last one in memory and the rows - 3 before it.
  const size_t deskBytes = apply ? (h - 2) * w * 3 : 0;
  const uint8_t* deskFirst = apply ? desktopLastRow - (h - 3) * w * 3 : desktopLastRow;
  if (!apply || BytesOverlap(frame, bytes, out, bytes) || BytesOverlap(frame, bytes, deskFirst, deskBytes) ||
      BytesOverlap(out, bytes, deskFirst, deskBytes)) {
    BlendPixelDeskRGB32MaskScalar(frame, desktopLastRow, out, width, rows, factor, frameWeight, tapA, tapB, mode,
                                  mask);
    return;
  }
  const uint32_t weight = static_cast<uint32_t>(frameWeight);
  if (weight <= 255 && mode == 0) {
    DesktopOutput<true, true> mix(frame, desktopLastRow, out, w, h, mode, mask, weight);
    BlurFrameAvx2(frame, width, rows, factor, mix);
  } else if (weight <= 255) {
    DesktopOutput<true, false> mix(frame, desktopLastRow, out, w, h, mode, mask, weight);
    BlurFrameAvx2(frame, width, rows, factor, mix);
  } else {
    DesktopOutput<false, false> mix(frame, desktopLastRow, out, w, h, mode, mask, weight);
    BlurFrameAvx2(frame, width, rows, factor, mix);
  }
}

NERX_AVX2 void MultDesktopIntensityAvx2(uint8_t* bytes, int32_t length, int32_t factor) {
  if (length <= 0) return;
  const size_t n = static_cast<uint32_t>(length);
  const uint32_t f = static_cast<uint32_t>(factor);
  // Bits 8..15 of byte * factor depend on the factor's low 16 bits only.
  const __m256i wt = _mm256_set1_epi16(static_cast<short>(f & 0xFFFFu));
  const __m256i zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i* at = reinterpret_cast<__m256i*>(bytes + i);
    const __m256i v = _mm256_loadu_si256(at);
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), wt), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), wt), 8);
    _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) bytes[i] = static_cast<uint8_t>((bytes[i] * f) >> 8);
}

}  // namespace nerxpix
