// AVX2 form of the attractor particle kernel.
//
// Every particle's step and projection depend on that particle alone, so eight
// particles are loaded, transposed into one register per field (x of all
// eight, y of all eight, ...) and run through exactly the operations of the
// scalar form, in its order, one lane per particle: float add, multiply,
// divide and square root give the same bits in a lane as in a scalar register
// (no fused multiply-add is ever formed, -ffp-contract=off), and the
// truncating conversion gives INT32_MIN for NaN and out-of-range values like
// TruncToInt. Offsets, colours (gathered from the palette) and brightness are
// computed for all eight lanes; the records are then stored in particle order,
// first image before stereo image, the cursor moving past the visible ones
// only, so the plot list is the scalar form's list.
//
// The frame is the slow part: the records land all over it. Unless the frame
// could reach the particles, the attractors or the palette, the records are
// plotted while later groups are still being computed, a fixed number of
// records behind the cursor, each record's pixel fetched as it is appended;
// records still go into the frame one at a time in list order, so every pixel
// sees the same sequence of records as in the scalar form's final pass.
#include "internal.h"
#include "vector_paths.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#define NERX_AVX2 __attribute__((target("avx2")))
#define NERX_INLINE inline __attribute__((always_inline))
#define NERX_NOINLINE __attribute__((noinline))

namespace nerxpix {

namespace {

constexpr int32_t kParticleFloats = 8;   // x, y, z, vx, vy, vz, speed, previous speed
constexpr int32_t kAttractorFloats = 4;  // x, y, z, strength
constexpr int32_t kLanes = 8;
// How many records ahead a frame pixel is fetched before its record is
// plotted: the records land all over the frame, and waiting for each pixel in
// turn would cost more than the rest of the kernel.
constexpr uint32_t kAhead = 64;
// How many bytes of particles ahead of the group being moved are fetched.
constexpr uintptr_t kParticlesAhead = 2048;

// PlotListAdd for a record already inside the canvas: the same record at the
// same place, the same drop once the list is full; the cursor stays in a
// register until the caller stores it back.
NERX_INLINE void Append(uint32_t& cursor, int32_t offset, int32_t brightness, int32_t colour) {
  if (cursor >= kPlotListCapacity) return;
  PlotRecord& r = PlotList[cursor++];
  r.offset = offset;
  r.brightness = brightness;
  r.colour = colour;
}

NERX_INLINE void Prefetch(const uint32_t* origin, int32_t offset) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(origin) + static_cast<uintptr_t>(static_cast<int64_t>(offset) * 4);
  __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
}

// Records [from, to) into the frame, brightest wins, each record's pixel
// fetched kAhead records before it is needed; records up to ahead exist.
NERX_INLINE void PlotRecords(uint32_t* origin, uint32_t from, uint32_t to, uint32_t ahead) {
  for (uint32_t i = from; i < to; ++i) {
    if (i + kAhead < ahead) Prefetch(origin, PlotList[i + kAhead].offset);
    PlotBrightestRecord(origin, PlotList[i]);
  }
}

// Eight rows of eight floats become eight columns (in place).
NERX_AVX2 NERX_INLINE void Transpose8x8(__m256 r[8]) {
  const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]);
  const __m256 t1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]);
  const __m256 t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]);
  const __m256 t5 = _mm256_unpackhi_ps(r[4], r[5]);
  const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]);
  const __m256 t7 = _mm256_unpackhi_ps(r[6], r[7]);
  const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44);
  const __m256 u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44);
  const __m256 u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
  const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44);
  const __m256 u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
  const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44);
  const __m256 u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
  r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
  r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
  r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
  r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
  r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
  r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
  r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
  r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

NERX_AVX2 NERX_INLINE __m256 Length(__m256 x, __m256 y, __m256 z) {
  return _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
}

// x < limit, both taken as unsigned.
NERX_AVX2 NERX_INLINE __m256i BelowUnsigned(__m256i x, uint32_t limit) {
  const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(limit ^ 0x80000000u)), _mm256_xor_si256(x, bias));
}

struct Frame {
  const float* attractors;
  int32_t attractorCount;
  int32_t hueSource, levelSource;
  bool levelWrap, needLength, needRadial;
  int32_t pitch;
  float spread, mult, cx, cy, projScale, stereoSep;
  uint32_t hueBase, stereoBase, widthLimit, heightLimit;
  const uint32_t* palette;
};

// Eight particles, one register per field.
struct Eight {
  __m256 x, y, z, vx, vy, vz, speed, previous;
};

NERX_AVX2 NERX_INLINE Eight LoadEight(const float* p) {
  __m256 r[8];
  for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(p + i * kParticleFloats);
  Transpose8x8(r);
  return Eight{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]};
}

// The pull of every attractor from the unmoved positions, on kBlocks groups
// of eight at once (their chains of dependent operations interleave).
template <int kBlocks>
NERX_AVX2 NERX_INLINE void Pull(const Frame& fr, Eight* e) {
  for (int32_t a = 0; a < fr.attractorCount; ++a) {
    const float* at = fr.attractors + a * kAttractorFloats;
    const __m256 ax = _mm256_set1_ps(at[0]), ay = _mm256_set1_ps(at[1]), az = _mm256_set1_ps(at[2]);
    const __m256 strength = _mm256_set1_ps(at[3]);
    for (int b = 0; b < kBlocks; ++b) {
      const __m256 dx = _mm256_sub_ps(ax, e[b].x);
      const __m256 dy = _mm256_sub_ps(ay, e[b].y);
      const __m256 dz = _mm256_sub_ps(az, e[b].z);
      const __m256 d2 =
          _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
      const __m256 k = _mm256_div_ps(strength, d2);
      e[b].vx = _mm256_add_ps(e[b].vx, _mm256_mul_ps(k, dx));
      e[b].vy = _mm256_add_ps(e[b].vy, _mm256_mul_ps(k, dy));
      e[b].vz = _mm256_add_ps(e[b].vz, _mm256_mul_ps(k, dz));
    }
  }
}

// The move and the new speeds; the first count particles go back to p.
NERX_AVX2 NERX_INLINE void MoveAndStore(Eight& e, float* p, int32_t count) {
  e.x = _mm256_add_ps(e.x, e.vx);
  e.y = _mm256_add_ps(e.y, e.vy);
  e.z = _mm256_add_ps(e.z, e.vz);
  e.previous = e.speed;
  e.speed = Length(e.vx, e.vy, e.vz);
  __m256 r[8] = {e.x, e.y, e.z, e.vx, e.vy, e.vz, e.speed, e.previous};
  Transpose8x8(r);
  for (int i = 0; i < count; ++i) _mm256_storeu_ps(p + i * kParticleFloats, r[i]);
}

// The points of eight projected particles: both images' offsets and colours,
// the brightness both share, and which lanes append a first and a stereo image.
struct Points {
  __m256i offsetA, offsetB, colourA, colourB, brightness;
  uint32_t lanesA, lanesB;
};

// Projection and colour of eight moved particles, lanes outside laneMask
// being padding.
template <bool kStereo>
NERX_AVX2 NERX_INLINE Points Project(const Frame& fr, const Eight& e, uint32_t laneMask) {
  Points pts;
  const __m256 x = e.x, y = e.y, z = e.z;
  const __m256 visibleZ = _mm256_cmp_ps(z, _mm256_setzero_ps(), _CMP_GT_OQ);
  const __m256 s = _mm256_div_ps(_mm256_set1_ps(fr.projScale), z);
  const __m256 cx = _mm256_set1_ps(fr.cx);
  const __m256i sy = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(y, s), _mm256_set1_ps(fr.cy)));
  const __m256i sx = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(x, s), cx));
  const __m256i visible = _mm256_and_si256(_mm256_castps_si256(visibleZ),
                                           _mm256_and_si256(BelowUnsigned(sy, fr.heightLimit),
                                                            BelowUnsigned(sx, fr.widthLimit)));
  pts.lanesA = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(visible))) & laneMask;
  pts.lanesB = 0;
  if (pts.lanesA == 0) return pts;

  // Distance and radial speed only when a source asks for them.
  __m256 length = _mm256_setzero_ps(), radial = _mm256_setzero_ps();
  if (fr.needLength) length = Length(x, y, z);
  if (fr.needRadial)
    radial = _mm256_sub_ps(length, Length(_mm256_sub_ps(x, e.vx), _mm256_sub_ps(y, e.vy), _mm256_sub_ps(z, e.vz)));
  const __m256 change = _mm256_sub_ps(e.speed, e.previous);

  __m256i hue;
  const __m256 spread = _mm256_set1_ps(fr.spread);
  switch (fr.hueSource) {
    case 0: hue = _mm256_cvttps_epi32(_mm256_mul_ps(length, spread)); break;
    case 1: hue = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_set1_ps(fr.spread * 64.0f), e.speed)); break;
    case 2:
      hue = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(change, spread), _mm256_set1_ps(512.0f)));
      break;
    default: hue = _mm256_cvttps_epi32(_mm256_mul_ps(radial, _mm256_set1_ps(fr.spread * 64.0f))); break;
  }
  __m256i level;
  const __m256 mult = _mm256_set1_ps(fr.mult);
  switch (fr.levelSource) {
    case 0: level = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_mul_ps(length, mult), _mm256_set1_ps(64.0f))); break;
    case 1: level = _mm256_cvttps_epi32(_mm256_mul_ps(mult, e.speed)); break;
    case 2: level = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(change, mult), _mm256_set1_ps(8.0f))); break;
    default: level = _mm256_cvttps_epi32(_mm256_mul_ps(radial, mult)); break;
  }
  if (fr.levelWrap) {
    level = _mm256_and_si256(level, _mm256_set1_epi32(63));
  } else {
    level = _mm256_max_epi32(_mm256_min_epi32(level, _mm256_set1_epi32(63)), _mm256_setzero_si256());
  }

  // Every lane's index is a row start plus a level of 0..63, inside the
  // palette even for the lanes that are not drawn, so all eight are gathered.
  const __m256i rowMask = _mm256_set1_epi32(0xFFC0);
  const int* palette = reinterpret_cast<const int*>(fr.palette);
  const __m256i indexA =
      _mm256_add_epi32(_mm256_and_si256(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(fr.hueBase)), hue), rowMask),
                       level);
  pts.colourA = _mm256_i32gather_epi32(palette, indexA, 4);
  const __m256i byteMask = _mm256_set1_epi32(255);
  pts.brightness = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_and_si256(pts.colourA, byteMask),
                       _mm256_and_si256(_mm256_srli_epi32(pts.colourA, 8), byteMask)),
      _mm256_and_si256(_mm256_srli_epi32(pts.colourA, 16), byteMask));
  const __m256i rowOffset = _mm256_mullo_epi32(sy, _mm256_set1_epi32(fr.pitch));
  pts.offsetA = _mm256_add_epi32(rowOffset, sx);

  if constexpr (kStereo) {
    const __m256i sx2 = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(x, _mm256_set1_ps(fr.stereoSep)), s), cx));
    pts.lanesB = pts.lanesA & static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(BelowUnsigned(sx2, fr.widthLimit))));
    const __m256i indexB = _mm256_add_epi32(
        _mm256_and_si256(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(fr.stereoBase)), hue), rowMask), level);
    pts.colourB = _mm256_i32gather_epi32(palette, indexB, 4);
    pts.offsetB = _mm256_add_epi32(rowOffset, sx2);
  } else {
    pts.colourB = pts.colourA;
    pts.offsetB = pts.offsetA;
  }
  return pts;
}

// Eight records {offset, brightness, colour} of one image, two per register
// (record i in the low half of r[i % 4] for i < 4, in the high half of
// r[i % 4] for i >= 4), each followed by a fourth word of no meaning.
struct Records {
  __m256i r[4];
};

NERX_AVX2 NERX_INLINE Records Interleave(__m256i offset, __m256i brightness, __m256i colour) {
  const __m256i ob0 = _mm256_unpacklo_epi32(offset, brightness);  // o0 b0 o1 b1 | o4 b4 o5 b5
  const __m256i ob1 = _mm256_unpackhi_epi32(offset, brightness);  // o2 b2 o3 b3 | o6 b6 o7 b7
  const __m256i cc0 = _mm256_unpacklo_epi32(colour, colour);       // c0 c0 c1 c1 | c4 c4 c5 c5
  const __m256i cc1 = _mm256_unpackhi_epi32(colour, colour);
  return Records{{_mm256_unpacklo_epi64(ob0, cc0), _mm256_unpackhi_epi64(ob0, cc0), _mm256_unpacklo_epi64(ob1, cc1),
                  _mm256_unpackhi_epi64(ob1, cc1)}};
}

NERX_AVX2 NERX_INLINE __m128i RecordOf(const Records& rec, int i) {
  return i < 4 ? _mm256_castsi256_si128(rec.r[i]) : _mm256_extracti128_si256(rec.r[i - 4], 1);
}

// Records from cursor on may take this many slots at most per group of eight
// (two images each) plus the fourth word written past the last one.
constexpr uint32_t kGroupSlots = 2 * kLanes + 1;

// The group's records in particle order, first image before stereo image.
// Every record is stored as 16 bytes at the cursor whether it is kept or not,
// and the cursor moves on only past the kept ones: a later record overwrites
// a dropped one and the extra word. Needs kGroupSlots free slots.
template <bool kStereo>
NERX_AVX2 NERX_INLINE uint32_t AppendFast(uint32_t cursor, const Points& pts) {
  const Records a = Interleave(pts.offsetA, pts.brightness, pts.colourA);
  Records b;
  if constexpr (kStereo) b = Interleave(pts.offsetB, pts.brightness, pts.colourB);
  char* list = reinterpret_cast<char*>(PlotList);
#pragma GCC unroll 8
  for (int i = 0; i < kLanes; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(list + size_t{cursor} * sizeof(PlotRecord)), RecordOf(a, i));
    cursor += (pts.lanesA >> i) & 1u;
    if constexpr (kStereo) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(list + size_t{cursor} * sizeof(PlotRecord)), RecordOf(b, i));
      cursor += (pts.lanesB >> i) & 1u;
    }
  }
  return cursor;
}

// The same near the end of the list: one record at a time, the excess dropped.
NERX_AVX2 NERX_NOINLINE uint32_t AppendNearFull(uint32_t cursor, const Points& pts) {
  alignas(32) int32_t offsetA[kLanes], offsetB[kLanes], colourA[kLanes], colourB[kLanes], brightness[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(offsetA), pts.offsetA);
  _mm256_store_si256(reinterpret_cast<__m256i*>(offsetB), pts.offsetB);
  _mm256_store_si256(reinterpret_cast<__m256i*>(colourA), pts.colourA);
  _mm256_store_si256(reinterpret_cast<__m256i*>(colourB), pts.colourB);
  _mm256_store_si256(reinterpret_cast<__m256i*>(brightness), pts.brightness);
  for (int i = 0; i < kLanes; ++i) {
    if ((pts.lanesA >> i) & 1u) Append(cursor, offsetA[i], brightness[i], colourA[i]);
    if ((pts.lanesB >> i) & 1u) Append(cursor, offsetB[i], brightness[i], colourB[i]);
  }
  return cursor;
}

template <bool kStereo>
NERX_AVX2 NERX_INLINE uint32_t AppendPoints(uint32_t cursor, const Points& pts) {
  if (pts.lanesA == 0) return cursor;
  if (cursor <= kPlotListCapacity - kGroupSlots) return AppendFast<kStereo>(cursor, pts);
  return AppendNearFull(cursor, pts);
}

// All particles in groups of eight: pull, move, store, project, append; with
// kPlotAlong the frame receives the records while later groups are computed,
// kAhead records behind the cursor.
template <bool kStereo, bool kPlotAlong>
NERX_AVX2 void RunParticles(const Frame& fr, int32_t particleCount, float* particles, uint32_t* origin) {
  uint32_t cursor = PlotListCursor;
  uint32_t plotted = 0;
  const auto plotBehind = [&] {
    if constexpr (kPlotAlong) {
      if (cursor > kAhead) {
        PlotRecords(origin, plotted, cursor - kAhead, cursor);
        plotted = cursor - kAhead;
      }
    }
  };
  int32_t n = 0;
  for (; n + 2 * kLanes <= particleCount; n += 2 * kLanes) {
    float* p = particles + n * kParticleFloats;
    // The particles stream through once; asking for them a few groups early
    // keeps the loads from waiting while the frame's fetches are in flight.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(p) + kParticlesAhead;
    for (uintptr_t line = 0; line < 2 * kLanes * kParticleFloats * sizeof(float); line += 64)
      __builtin_prefetch(reinterpret_cast<const void*>(ahead + line), 1);
    Eight e[2] = {LoadEight(p), LoadEight(p + kLanes * kParticleFloats)};
    Pull<2>(fr, e);
    MoveAndStore(e[0], p, kLanes);
    MoveAndStore(e[1], p + kLanes * kParticleFloats, kLanes);
    cursor = AppendPoints<kStereo>(cursor, Project<kStereo>(fr, e[0], 0xFF));
    cursor = AppendPoints<kStereo>(cursor, Project<kStereo>(fr, e[1], 0xFF));
    plotBehind();
  }
  for (; n + kLanes <= particleCount; n += kLanes) {
    float* p = particles + n * kParticleFloats;
    Eight e = LoadEight(p);
    Pull<1>(fr, &e);
    MoveAndStore(e, p, kLanes);
    cursor = AppendPoints<kStereo>(cursor, Project<kStereo>(fr, e, 0xFF));
  }
  if (n < particleCount) {
    // The last few particles through a padded copy.
    const int32_t rest = particleCount - n;
    float block[kLanes * kParticleFloats] = {};
    std::memcpy(block, particles + n * kParticleFloats, size_t(rest) * kParticleFloats * sizeof(float));
    Eight e = LoadEight(block);
    Pull<1>(fr, &e);
    MoveAndStore(e, particles + n * kParticleFloats, rest);
    cursor = AppendPoints<kStereo>(cursor, Project<kStereo>(fr, e, (1u << rest) - 1u));
  }
  PlotListCursor = cursor;
  if constexpr (kPlotAlong) PlotRecords(origin, plotted, cursor, cursor);
}

// Bytes of the frame from origin that records can reach: offsets y * pitch + x
// for x and y below the limits. 0 when no record can pass the bounds test;
// SIZE_MAX when the offsets may wrap or run backwards.
size_t PlotReach(int32_t pitch, uint32_t widthLimit, uint32_t heightLimit) {
  if (widthLimit == 0 || heightLimit == 0) return 0;
  if (widthLimit > 0x7FFFFFFFu || heightLimit > 0x7FFFFFFFu || pitch < 0) return SIZE_MAX;
  const int64_t last = int64_t(heightLimit - 1) * pitch + int64_t(widthLimit - 1);
  if (last > INT32_MAX) return SIZE_MAX;
  return size_t(last + 1) * sizeof(uint32_t);
}

}  // namespace

void SetBrightVeltraneAvx2(int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound,
                           uint32_t* frame, const uint32_t* palette, int32_t attractorCount, const float* attractors,
                           int32_t particleCount, float* particles, int32_t startHue, int32_t hueSpread,
                           int32_t brightMult, int32_t hueSource, int32_t levelSource, int32_t levelWrap,
                           float projScale, int32_t glowRadius, int32_t stereoOn, int32_t stereoHue, float stereoSep) {
  // The scalar form moves every particle before it reads the palette or the
  // attractors again; this one works in groups of eight, which is the same
  // only while the particles share no memory with either.
  const size_t particleBytes = particleCount > 0 ? size_t(uint32_t(particleCount)) * kParticleFloats * 4 : 0;
  const size_t attractorBytes = attractorCount > 0 ? size_t(uint32_t(attractorCount)) * kAttractorFloats * 4 : 0;
  if (BytesOverlap(particles, particleBytes, attractors, attractorBytes) ||
      BytesOverlap(particles, particleBytes, palette, size_t{65536} * 4)) {
    SetBrightVeltraneScalar(centreX, centreY, widthBound, pitch, heightBound, frame, palette, attractorCount,
                            attractors, particleCount, particles, startHue, hueSpread, brightMult, hueSource,
                            levelSource, levelWrap, projScale, glowRadius, stereoOn, stereoHue, stereoSep);
    return;
  }

  BeginPlotFrame(pitch, AddWrap(widthBound, -1), AddWrap(heightBound, -2), palette);
  if (glowRadius > 0) VeltraneDrawAttractors(centreX, centreY, attractorCount, attractors, startHue, projScale, glowRadius);

  Frame fr;
  fr.attractors = attractors;
  fr.attractorCount = attractorCount;
  fr.hueSource = hueSource;
  fr.levelSource = levelSource;
  fr.levelWrap = levelWrap == 1;
  // Distance and radial speed only when a source asks for them.
  const auto radialSource = [](int32_t source) { return source != 0 && source != 1 && source != 2; };
  fr.needRadial = radialSource(hueSource) || radialSource(levelSource);
  fr.needLength = fr.needRadial || hueSource == 0 || levelSource == 0;
  fr.pitch = pitch;
  fr.spread = static_cast<float>(hueSpread);
  fr.mult = static_cast<float>(brightMult);
  fr.cx = static_cast<float>(centreX);
  fr.cy = static_cast<float>(centreY);
  fr.projScale = projScale;
  fr.stereoSep = stereoSep;
  fr.hueBase = static_cast<uint32_t>(startHue) * 64u;
  fr.stereoBase = fr.hueBase + static_cast<uint32_t>(stereoHue) * 64u;
  fr.widthLimit = static_cast<uint32_t>(PlotWidthLimit);
  fr.heightLimit = static_cast<uint32_t>(PlotHeightLimit);
  fr.palette = palette;

  uint32_t* origin = frame + (2 * static_cast<int64_t>(pitch) + 1);
  // The scalar form writes the frame only after every particle has moved and
  // been coloured; plotting along the way is the same while the frame cannot
  // reach the particles, the attractors or the palette.
  const size_t reach = PlotReach(pitch, fr.widthLimit, fr.heightLimit);
  const bool plotAlong = reach != SIZE_MAX && !BytesOverlap(origin, reach, particles, particleBytes) &&
                         !BytesOverlap(origin, reach, attractors, attractorBytes) &&
                         !BytesOverlap(origin, reach, palette, size_t{65536} * 4);
  const bool stereo = stereoOn == 1;
  if (plotAlong) {
    if (stereo) RunParticles<true, true>(fr, particleCount, particles, origin);
    else RunParticles<false, true>(fr, particleCount, particles, origin);
  } else {
    if (stereo) RunParticles<true, false>(fr, particleCount, particles, origin);
    else RunParticles<false, false>(fr, particleCount, particles, origin);
    // PlotBrightest's pass, with the pixels fetched ahead.
    const uint32_t end = PlotListCursor < kPlotListCapacity ? PlotListCursor : kPlotListCapacity;
    PlotRecords(origin, 0, end, end);
  }
}

}  // namespace nerxpix
