// Property cycling: the attractor gravity (property 0) and the trail blending
// multiplier (property 1) can swing between a minimum and a maximum while the
// animation runs. TransferCycleProps is the one place that knows where the
// two properties are stored (section "CycleProps" of the store and of a
// template file, keys "PropCycle_00_Min", "PropCycle_00_Max",
// "PropCycle_00_Fra", "PropCycle_01_...").
#ifndef NERX_ENGINE_CYCLE_PROPS_H
#define NERX_ENGINE_CYCLE_PROPS_H

#include <array>
#include <cstdint>
#include <string_view>

namespace nerx {

// CycleProp i = {G_aCycleMin(i), G_aCycleMax(i), G_aCycleFrames(i)}.
extern std::array<float, 2> G_aCycleMin;
extern std::array<float, 2> G_aCycleMax;
extern std::array<int32_t, 2> G_aCycleFrames;

// (sin(t / frames) * (max - min) / 2 + (min + max) / 2) * scale. The run
// passes its colour phase t, which grows by 2 pi per frame, so the value
// swings once per period. 0 for an index other than 0 and 1 or a period of 0.
float CycledPropertyValue(int32_t index, double t, float scale);

// The seven actions, by the names the callers use:
//   "CyclePropsArraysToReg"      the arrays into the store
//   "CyclePropsRegToArrays"      the store into the arrays (factory defaults)
//   "CyclePropsArraysToTemp"     the arrays into the template being written
//   "CyclePropsTempToArrays"     the current template into the arrays
//   "CyclePropsTempToRegArrays"  the current template into the store
//   "CyclePropsResetToFactory"   the factory values into the store
//   "CyclePropsSetMinMaxRange"   clamp the arrays to their allowed ranges
// An unknown action does nothing.
void TransferCycleProps(std::string_view action);

}  // namespace nerx

#endif
