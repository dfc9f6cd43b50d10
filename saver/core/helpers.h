// Minimum, maximum and clamping of numbers, shared by every window and the engine.
//
// Both clamps test the lower bound first: with min > max a value below min
// gives min and any other value gives max. ClampSingle gives min for NaN.
#ifndef NERX_CORE_HELPERS_H
#define NERX_CORE_HELPERS_H

#include <cstdint>

int16_t MaxInteger(int16_t a, int16_t b);
int32_t MaxLong(int32_t a, int32_t b);
int16_t MinInteger(int16_t a, int16_t b);
int32_t MinLong(int32_t a, int32_t b);
float MaxSingle(float a, float b);
float ClampSingle(float value, float min, float max);
int32_t ClampLong(int32_t value, int32_t min, int32_t max);

#endif
