// The program's own random table and emitter geometry.
//
// A table of 16,384 entries (0..32766 after filling) drawn by a lagged XOR,
// with two cursors that run on for the whole process. The table is filled
// once at start-up from a generator seeded by the clock, so every run
// differs; tests fill it themselves (ProgramRandom()).
//
// Spline control points are held per coordinate as one column per attractor
// with four rows (SplineArray[column][row]).
#ifndef NERX_CORE_PROG_RANDOM_H
#define NERX_CORE_PROG_RANDOM_H

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int32_t kRandomTableSize = 16384;

struct ProgramRandomState {
  std::array<int32_t, kRandomTableSize> RandomTable{};
  int32_t RandomUnitCursor = 0;
  int32_t RandomIntCursor = 0;
};
// The process-wide state; tests may overwrite the table and the cursors.
ProgramRandomState& ProgramRandom();

// Fills the table from a clock-seeded uniform generator; cursors untouched.
void InitRandomTable();
// Fills the table from a given seed (reproducible runs and tests).
void InitRandomTableSeeded(uint64_t seed);

// Changes the entry under its cursor (XOR with the next entry) and returns it
// divided by 32768.
double RandomUnit();
// The same step on its own cursor, returning the changed entry's low 16 bits.
int16_t RandomInt();

// A random point of an emitter shape of radius r: <= 0 sphere surface, 1..5
// lattice points, 6..10 latitude circles or meridians, 11..13 discs; 14 and
// above write nothing.
void RandomShapePoint(float& x, float& y, float& z, float r, int32_t shape);

using SplineColumn = std::array<float, 4>;
using SplineArray = std::vector<SplineColumn>;

// Point at t (0..1) of the uniform cubic B-spline over the column's four
// control points, in double precision.
void BSplinePoint(float& x, float& y, float& z, double t, int32_t column, const SplineArray& X,
                  const SplineArray& Y, const SplineArray& Z);

// For each column 0..count-1: rows shift down by one and a new last point is
// drawn: x = (RandomUnit - 0.5) a, y = (RandomUnit - 0.5) b, z = RandomUnit c + d.
// Columns beyond an array's size are skipped.
void AdvanceSplinePoints(SplineArray& X, SplineArray& Y, SplineArray& Z, int32_t count, float a, float b,
                         float c, float d);

#endif
