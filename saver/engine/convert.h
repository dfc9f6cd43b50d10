// Conversions the engine's loaders share: texts and numbers from records,
// windows and the store become whole numbers inside a known range.
#ifndef NERX_ENGINE_CONVERT_H
#define NERX_ENGINE_CONVERT_H

#include <cstdint>
#include <string_view>

namespace nerx {

// v clamped to low..high (NaN gives low), then rounded half to even. Values
// are clamped before the conversion so that no input can overflow it.
int32_t ClampToLong(double v, int32_t low, int32_t high);

// True when the text, after leading blanks, begins with a number that Val
// would read (a sign, then a digit or "." and a digit).
bool StartsWithNumber(std::string_view text);

}  // namespace nerx

#endif
