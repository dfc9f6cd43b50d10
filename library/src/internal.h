// Internals shared by the library's kernels. Nothing here is exported: the
// library is built with -fvisibility=hidden and only the extern "C" names of
// nerxpix.h are global.
//
// Numeric rules every kernel follows:
//  - every float-to-int conversion goes through TruncToInt (C truncation; NaN
//    and values outside int32 give INT32_MIN, which then fails every unsigned
//    bounds test, exactly as the plot list relies on);
//  - index and offset arithmetic wraps in uint32_t;
//  - a negative value divided by 256 is an arithmetic shift (>> 8), never '/';
//  - comparisons are written so NaN takes the branch the algorithm names
//    (for example `if (!(z > 0.0f)) skip`).
#ifndef NERXPIX_INTERNAL_H
#define NERXPIX_INTERNAL_H

#include <cstdint>

namespace nerxpix {

// ---- Numeric helpers (numeric.cpp) -----------------------------------------

// Truncates towards zero like a C cast, but NaN and anything outside
// [INT32_MIN, INT32_MAX] give INT32_MIN instead of undefined behaviour.
int32_t TruncToInt(double v);

// low if a < low, otherwise high if a > high, otherwise a.
int32_t ClampInt(int32_t a, int32_t low, int32_t high);
// low if a < low or a is NaN, otherwise high if a > high, otherwise a.
float ClampFloat(float a, float low, float high);

// Adds with wrap-around: screen offsets may come from a saturated TruncToInt.
inline int32_t AddWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t MulWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t SubWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// B + G + R of a 0x00RRGGBB colour.
inline int32_t BrightnessOf(uint32_t c) {
  return static_cast<int32_t>((c & 255u) + ((c >> 8) & 255u) + ((c >> 16) & 255u));
}

// ---- Shared canvas values and plot list (plotlist.cpp) ---------------------

struct PlotRecord {
  int32_t offset;      // y * PlotPitch + x, relative to the plot origin
  int32_t brightness;  // B + G + R of colour, 0..765
  int32_t colour;      // 0x00RRGGBB
};

constexpr uint32_t kPlotListCapacity = 200000;

extern int32_t PlotPitch;
extern int32_t PlotWidthLimit;   // exclusive bound of x, compared unsigned
extern int32_t PlotHeightLimit;  // exclusive bound of y, compared unsigned
extern const uint32_t* PlotPalette;
extern PlotRecord PlotList[kPlotListCapacity];
extern uint32_t PlotListCursor;  // next record to write

// Start of every drawing export: sets the canvas values and empties the list.
void BeginPlotFrame(int32_t pitch, int32_t widthLimit, int32_t heightLimit, const uint32_t* palette);
// Appends {y * PlotPitch + x, brightness, colour} when x and y pass the
// unsigned bounds test; drops the record once the list is full.
void PlotListAdd(int32_t x, int32_t y, int32_t colour, int32_t brightness);
// Writes records [0, end) into the frame at origin + offset, brightest wins.
void PlotBrightest(uint32_t* origin, uint32_t end);
// One record of PlotBrightest. The top byte's shift is arithmetic: equal to
// B + G + R for every pixel whose fourth byte is 0, which is every frame the
// program hands over.
inline void PlotBrightestRecord(uint32_t* origin, const PlotRecord& r) {
  uint32_t* px = origin + r.offset;
  const int32_t p = static_cast<int32_t>(*px);
  const int32_t b = (p & 255) + ((p >> 8) & 255) + (p >> 16);
  if (r.brightness > b) *px = static_cast<uint32_t>(r.colour);
}
// PlotPalette[(hue & 1023) * 64 + level].
uint32_t PaletteLookup(int32_t hue, int32_t level);
// A point with up to eight rings of fainter neighbours by apparent size.
void PlotGlowDot(int32_t x, int32_t y, float size, int32_t paletteIndex);

// ---- Hue-cone colour table (huecone.cpp) ------------------------------------

// Truncated band key of the last build, 0 at load.
extern int32_t HueConeKey;
// The build itself, without the gate: 1024 rows of 64 levels into colourTable
// (65,536 entries) from hueTable (1024 entries).
void BuildHueCone(const uint32_t* hueTable, uint32_t* colourTable, int32_t whitenPercent, int32_t darkCount,
                  int32_t curve, int32_t twist);

// ---- Attractor particle kernel (veltrane.cpp) ------------------------------

// The in-order scalar form of the export SetBrightVeltrane (same arguments);
// the reference that faster paths must match bit for bit.
void SetBrightVeltraneScalar(int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch,
                             int32_t heightBound, uint32_t* frame, const uint32_t* palette, int32_t attractorCount,
                             const float* attractors, int32_t particleCount, float* particles, int32_t startHue,
                             int32_t hueSpread, int32_t brightMult, int32_t hueSource, int32_t levelSource,
                             int32_t levelWrap, float projScale, int32_t glowRadius, int32_t stereoOn,
                             int32_t stereoHue, float stereoSep);
// The attractors' glow dots, drawn before the particles by both forms.
void VeltraneDrawAttractors(int32_t centreX, int32_t centreY, int32_t attractorCount, const float* attractors,
                            int32_t startHue, float projScale, int32_t glowRadius);

// ---- Random table (random.cpp) ----------------------------------------------

constexpr uint32_t kRandomTableSize = 16384;
extern int32_t RandomArray[kRandomTableSize];
// One cursor per draw (0..16383), and the state of the generator that fills
// the table (starts 1). Exposed so tests can return to the state at load.
extern uint32_t RandIntCursor;
extern uint32_t RandUnitCursor;
extern uint32_t RandPeekCursor;
extern uint32_t RandFillState;

int32_t RandInt();   // 0..32767, lagged XOR on its own cursor
double RandUnit();   // [0, 1), lagged XOR on its own cursor
int32_t RandPeek();  // 0..32767, next entry, table unchanged

// ---- Geometry and spline maths (geometry.cpp) ------------------------------

// Angle of (a, b) from the positive a axis towards b, in [0, 2 pi); NaN for (0, 0).
float PlanarAngle(float a, float b);
// Rotates about the x axis by angleA, then about the y axis by angleB.
void RotateByTwoAngles(float x, float y, float z, float angleA, float angleB,
                       float* outX, float* outY, float* outZ);
// sqrt(v[0]^2 + v[1]^2 + v[2]^2).
float VecLength(const float* v);
// table: 1024 pairs (2048 floats) of blend weights (1 - e/2, e/2), e = (c/1024)^exponent,
// rebuilt only when *counter is 0; *counter then steps 0..3 and wraps.
void BuildBiasTable(float* table, int32_t* counter, float exponent);
// A random point of emitter shape 0..13 (sphere, lattice globes 1..5, circle
// globes 6..10, discs 11..13) drawn with RandInt (2 draws, 3 for 6..10) and,
// for shape 13, one or two RandPeek. Any other shape writes nothing and draws nothing.
void RandomPointOnShape(float* outX, float* outY, float* outZ, float radius, int32_t shape);

// Shared path arrays of the sibling effects (set by their exports before use).
extern const float* PathX;
extern const float* PathY;
extern const float* PathZ;
// Quorril keeps its path in static arrays of its own, Dunmere in three
// addresses of its own; both are defined with the geometry.
constexpr uint32_t kQuorrilPathSize = 1008;
extern float QuorrilPathX[kQuorrilPathSize];
extern float QuorrilPathY[kQuorrilPathSize];
extern float QuorrilPathZ[kQuorrilPathSize];
extern const float* DunmerePathX;
extern const float* DunmerePathY;
extern const float* DunmerePathZ;

// Uniform cubic B-spline over control points i0..i3 of PathX/Y/Z, t in [0, 1];
// segment (i0 + 1, ...) starts where this one ends. Indices are not checked.
void EvalPathSpline(float* outX, float* outY, float* outZ, float t,
                    int32_t i0, int32_t i1, int32_t i2, int32_t i3);
void QuorrilEvalPathSpline(float* outX, float* outY, float* outZ, float t,
                           int32_t i0, int32_t i1, int32_t i2, int32_t i3);
void DunmereEvalPathSpline(float* outX, float* outY, float* outZ, float t,
                           int32_t i0, int32_t i1, int32_t i2, int32_t i3);


// ---- The family's other effect engines (family.cpp) ------------------------

// The runtime's rand formula on the generator that fills the random table, so
// a direct draw advances the sequence the next InitRandomArray continues.
int32_t RuntimeRand();

// PlotPalette entry of a hue (wrapped to 0..1023) and a level held in 0..63.
uint32_t FamilyColour(int32_t hue, int32_t level);
// A path time reduced into [0, count); NaN, infinities and count < 1 give 0.
float ReducePathTime(float t, int32_t count);

// Saffrel and Dunmere share one scene: camera-space centres, apparent-size
// weights, lifetimes, the choice table of emitter indices and the path-time
// bias table, for at most 1024 emitters or groups.
constexpr int32_t kFamilyMaxEmitters = 1024;
constexpr uint32_t kFamilyChoiceSize = 32768;
struct FamilyScene {
  float centre[kFamilyMaxEmitters][3];
  int32_t weight[kFamilyMaxEmitters];
  float lifetime[kFamilyMaxEmitters];
  float inverseRadius[kFamilyMaxEmitters];
  int32_t choice[kFamilyChoiceSize];
  float bias[2048];
};
extern FamilyScene SharedScene;

// centre[i] := rotation (row by row) x (position i - camera) for i < count.
void FamilyCameraCentres(int32_t count, const float* x, const float* y, const float* z, float camX,
                         float camY, float camZ, const float* rotation);
// weight[i] := truncate(r^2 * 32768 / |centre|^2) held in 1..16384, and the
// choice table: truncate(w * 32768 / sum w) entries of each index in order,
// the rest the last index. count must be 1..1024.
void FamilyWeights(int32_t count, const float* radius);
// Appends a member twice: at centre + p and point-mirrored at centre - p,
// each only when its depth is above 0 (saffrel.cpp).
void FamilyPlotMirrored(const float* centre, const float* p, float projection, int32_t centreX,
                        int32_t centreY, int32_t colour, int32_t brightness);

}  // namespace nerxpix

#endif
