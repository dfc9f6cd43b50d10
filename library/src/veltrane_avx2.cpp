// AVX2 form of the attractor particle kernel.
//
// Every particle's step and projection depend on that particle alone, so eight
// particles are loaded, transposed into one register per field (x of all
// eight, y of all eight, ...) and run through exactly the operations of the
// scalar form, in its order, one lane per particle: float add, multiply,
// divide and square root give the same bits in a lane as in a scalar register
// (no fused multiply-add is ever formed, -ffp-contract=off), and the
// truncating conversion gives INT32_MIN for NaN and out-of-range values like
// TruncToInt. The points are then appended lane by lane in particle order,
// first image before stereo image, so the plot list is the scalar form's list.
#include "internal.h"
#include "vector_paths.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#define NERX_AVX2 __attribute__((target("avx2")))

namespace nerxpix {

namespace {

constexpr int32_t kParticleFloats = 8;   // x, y, z, vx, vy, vz, speed, previous speed
constexpr int32_t kAttractorFloats = 4;  // x, y, z, strength
constexpr int32_t kLanes = 8;

// PlotListAdd for a point already inside the canvas: the same record at the
// same place, the same drop once the list is full, without the call; the
// cursor stays in a register until the caller stores it back.
inline void AppendInside(uint32_t& cursor, int32_t x, int32_t y, int32_t pitch, int32_t colour, int32_t brightness) {
  if (cursor >= kPlotListCapacity) return;
  PlotRecord& r = PlotList[cursor++];
  r.offset = static_cast<int32_t>(static_cast<uint32_t>(y) * static_cast<uint32_t>(pitch) + static_cast<uint32_t>(x));
  r.brightness = brightness;
  r.colour = colour;
}

// PlotBrightest with the frame pixels of later records fetched ahead: the
// records land all over the frame, and waiting for each pixel in turn costs
// more than the rest of the kernel.
void PlotBrightestAhead(uint32_t* origin, uint32_t end) {
  if (end > kPlotListCapacity) end = kPlotListCapacity;
  constexpr uint32_t kAhead = 48;
  const uintptr_t base = reinterpret_cast<uintptr_t>(origin);
  for (uint32_t i = 0; i < end; ++i) {
    if (i + kAhead < end)
      __builtin_prefetch(reinterpret_cast<const void*>(base + static_cast<uintptr_t>(
                                                                  static_cast<int64_t>(PlotList[i + kAhead].offset) * 4)),
                         1);
    const PlotRecord& r = PlotList[i];
    uint32_t* px = origin + r.offset;
    const int32_t p = static_cast<int32_t>(*px);
    const int32_t b = (p & 255) + ((p >> 8) & 255) + (p >> 16);
    if (r.brightness > b) *px = static_cast<uint32_t>(r.colour);
  }
}

// The attractors' glow dots, as the scalar form draws them.
void DrawAttractors(int32_t centreX, int32_t centreY, int32_t attractorCount, const float* attractors,
                    int32_t startHue, float projScale, int32_t glowRadius) {
  const float near = 4.0f / static_cast<float>(glowRadius);
  const int32_t row = MulWrap(startHue, 64);
  for (int32_t a = 0; a < attractorCount; ++a) {
    const float* at = attractors + a * kAttractorFloats;
    const float z = at[2];
    const float size = near / z;
    const int32_t sx = TruncToInt(at[0] / z * projScale + static_cast<float>(centreX));
    const int32_t sy = TruncToInt(at[1] / z * projScale + static_cast<float>(centreY));
    PlotGlowDot(sx, sy, size, row);
  }
}

// Eight rows of eight floats become eight columns (in place).
NERX_AVX2 inline void Transpose8x8(__m256 r[8]) {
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

NERX_AVX2 inline __m256 Length(__m256 x, __m256 y, __m256 z) {
  return _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
}

// x < limit, both taken as unsigned.
NERX_AVX2 inline __m256i BelowUnsigned(__m256i x, uint32_t limit) {
  const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(limit ^ 0x80000000u)), _mm256_xor_si256(x, bias));
}

struct Frame {
  const float* attractors;
  int32_t attractorCount;
  int32_t hueSource, levelSource;
  bool levelWrap, stereo;
  float spread, mult, cx, cy, projScale, stereoSep;
  uint32_t hueBase, stereoBase, widthLimit, heightLimit;
  const uint32_t* palette;
};

// Eight particles, one register per field.
struct Eight {
  __m256 x, y, z, vx, vy, vz, speed, previous;
};

NERX_AVX2 inline Eight LoadEight(const float* p) {
  __m256 r[8];
  for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(p + i * kParticleFloats);
  Transpose8x8(r);
  return Eight{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]};
}

// The pull of every attractor from the unmoved positions, on kBlocks groups
// of eight at once (their chains of dependent operations interleave).
template <int kBlocks>
NERX_AVX2 inline void Pull(const Frame& fr, Eight* e) {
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
NERX_AVX2 inline void MoveAndStore(Eight& e, float* p, int32_t count) {
  e.x = _mm256_add_ps(e.x, e.vx);
  e.y = _mm256_add_ps(e.y, e.vy);
  e.z = _mm256_add_ps(e.z, e.vz);
  e.previous = e.speed;
  e.speed = Length(e.vx, e.vy, e.vz);
  __m256 r[8] = {e.x, e.y, e.z, e.vx, e.vy, e.vz, e.speed, e.previous};
  Transpose8x8(r);
  for (int i = 0; i < count; ++i) _mm256_storeu_ps(p + i * kParticleFloats, r[i]);
}

// Projection and colour of eight moved particles (count of them real), their
// points appended in particle order.
NERX_AVX2 void Project(const Frame& fr, const Eight& e, int32_t count) {
  const __m256 x = e.x, y = e.y, z = e.z, vx = e.vx, vy = e.vy, vz = e.vz, speed = e.speed, previous = e.previous;
  // Projection.
  const __m256 visibleZ = _mm256_cmp_ps(z, _mm256_setzero_ps(), _CMP_GT_OQ);
  if (_mm256_movemask_ps(visibleZ) == 0) return;
  const __m256 s = _mm256_div_ps(_mm256_set1_ps(fr.projScale), z);
  const __m256 cx = _mm256_set1_ps(fr.cx);
  const __m256i sy = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(y, s), _mm256_set1_ps(fr.cy)));
  const __m256i sx = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(x, s), cx));
  const __m256i visible = _mm256_and_si256(_mm256_castps_si256(visibleZ),
                                           _mm256_and_si256(BelowUnsigned(sy, fr.heightLimit),
                                                            BelowUnsigned(sx, fr.widthLimit)));
  int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(visible)) & ((1 << count) - 1);
  if (lanes == 0) return;

  // Distance and radial speed only when a source asks for them.
  const auto radialSource = [](int32_t source) { return source != 0 && source != 1 && source != 2; };
  const bool needRadial = radialSource(fr.hueSource) || radialSource(fr.levelSource);
  const bool needLength = needRadial || fr.hueSource == 0 || fr.levelSource == 0;
  __m256 length = _mm256_setzero_ps(), radial = _mm256_setzero_ps();
  if (needLength) length = Length(x, y, z);
  if (needRadial)
    radial = _mm256_sub_ps(length, Length(_mm256_sub_ps(x, vx), _mm256_sub_ps(y, vy), _mm256_sub_ps(z, vz)));
  const __m256 change = _mm256_sub_ps(speed, previous);

  __m256i hue;
  const __m256 spread = _mm256_set1_ps(fr.spread);
  switch (fr.hueSource) {
    case 0: hue = _mm256_cvttps_epi32(_mm256_mul_ps(length, spread)); break;
    case 1: hue = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_set1_ps(fr.spread * 64.0f), speed)); break;
    case 2:
      hue = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(change, spread), _mm256_set1_ps(512.0f)));
      break;
    default: hue = _mm256_cvttps_epi32(_mm256_mul_ps(radial, _mm256_set1_ps(fr.spread * 64.0f))); break;
  }
  __m256i level;
  const __m256 mult = _mm256_set1_ps(fr.mult);
  switch (fr.levelSource) {
    case 0: level = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_mul_ps(length, mult), _mm256_set1_ps(64.0f))); break;
    case 1: level = _mm256_cvttps_epi32(_mm256_mul_ps(mult, speed)); break;
    case 2: level = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(change, mult), _mm256_set1_ps(8.0f))); break;
    default: level = _mm256_cvttps_epi32(_mm256_mul_ps(radial, mult)); break;
  }
  if (fr.levelWrap) {
    level = _mm256_and_si256(level, _mm256_set1_epi32(63));
  } else {
    level = _mm256_max_epi32(_mm256_min_epi32(level, _mm256_set1_epi32(63)), _mm256_setzero_si256());
  }

  alignas(32) int32_t sxs[kLanes], sys[kLanes], hues[kLanes], levels[kLanes], sx2s[kLanes];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sxs), sx);
  _mm256_store_si256(reinterpret_cast<__m256i*>(sys), sy);
  _mm256_store_si256(reinterpret_cast<__m256i*>(hues), hue);
  _mm256_store_si256(reinterpret_cast<__m256i*>(levels), level);
  int stereoLanes = 0;
  if (fr.stereo) {
    const __m256i sx2 = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(x, _mm256_set1_ps(fr.stereoSep)), s), cx));
    _mm256_store_si256(reinterpret_cast<__m256i*>(sx2s), sx2);
    stereoLanes = _mm256_movemask_ps(_mm256_castsi256_ps(BelowUnsigned(sx2, fr.widthLimit)));
  }

  // Palette entries first, so their loads overlap; then the records in order.
  uint32_t colours[kLanes], colours2[kLanes];
  for (int bits = lanes; bits != 0; bits &= bits - 1) {
    const int i = __builtin_ctz(static_cast<unsigned>(bits));
    const uint32_t h = static_cast<uint32_t>(hues[i]);
    const uint32_t l = static_cast<uint32_t>(levels[i]);
    colours[i] = fr.palette[((fr.hueBase + h) & 0xFFC0u) + l];
    if (stereoLanes & (1 << i)) colours2[i] = fr.palette[((fr.stereoBase + h) & 0xFFC0u) + l];
  }
  uint32_t cursor = PlotListCursor;
  const int32_t pitch = PlotPitch;
  for (; lanes != 0; lanes &= lanes - 1) {
    const int i = __builtin_ctz(static_cast<unsigned>(lanes));
    const int32_t brightness = BrightnessOf(colours[i]);
    AppendInside(cursor, sxs[i], sys[i], pitch, static_cast<int32_t>(colours[i]), brightness);
    if (stereoLanes & (1 << i)) AppendInside(cursor, sx2s[i], sys[i], pitch, static_cast<int32_t>(colours2[i]), brightness);
  }
  PlotListCursor = cursor;
}

bool Overlap(const void* a, size_t an, const void* b, size_t bn) {
  const uintptr_t pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
  return pa < pb + bn && pb < pa + an;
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
  if (Overlap(particles, particleBytes, attractors, attractorBytes) ||
      Overlap(particles, particleBytes, palette, size_t{65536} * 4)) {
    SetBrightVeltraneScalar(centreX, centreY, widthBound, pitch, heightBound, frame, palette, attractorCount,
                            attractors, particleCount, particles, startHue, hueSpread, brightMult, hueSource,
                            levelSource, levelWrap, projScale, glowRadius, stereoOn, stereoHue, stereoSep);
    return;
  }

  BeginPlotFrame(pitch, AddWrap(widthBound, -1), AddWrap(heightBound, -2), palette);
  if (glowRadius > 0) DrawAttractors(centreX, centreY, attractorCount, attractors, startHue, projScale, glowRadius);

  Frame fr;
  fr.attractors = attractors;
  fr.attractorCount = attractorCount;
  fr.hueSource = hueSource;
  fr.levelSource = levelSource;
  fr.levelWrap = levelWrap == 1;
  fr.stereo = stereoOn == 1;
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

  int32_t n = 0;
  for (; n + 2 * kLanes <= particleCount; n += 2 * kLanes) {
    float* p = particles + n * kParticleFloats;
    Eight e[2] = {LoadEight(p), LoadEight(p + kLanes * kParticleFloats)};
    Pull<2>(fr, e);
    MoveAndStore(e[0], p, kLanes);
    MoveAndStore(e[1], p + kLanes * kParticleFloats, kLanes);
    Project(fr, e[0], kLanes);
    Project(fr, e[1], kLanes);
  }
  for (; n + kLanes <= particleCount; n += kLanes) {
    float* p = particles + n * kParticleFloats;
    Eight e = LoadEight(p);
    Pull<1>(fr, &e);
    MoveAndStore(e, p, kLanes);
    Project(fr, e, kLanes);
  }
  if (n < particleCount) {
    // The last few particles through a padded copy.
    const int32_t rest = particleCount - n;
    float block[kLanes * kParticleFloats] = {};
    std::memcpy(block, particles + n * kParticleFloats, size_t(rest) * kParticleFloats * sizeof(float));
    Eight e = LoadEight(block);
    Pull<1>(fr, &e);
    MoveAndStore(e, particles + n * kParticleFloats, rest);
    Project(fr, e, rest);
  }

  PlotBrightestAhead(frame + (2 * static_cast<int64_t>(pitch) + 1), PlotListCursor);
}

}  // namespace nerxpix
