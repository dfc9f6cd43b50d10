// NerxPix: the graphics library of Nerx Veltrane.
//
// Every export takes only 32-bit integers, 32-bit floats and addresses of the
// first element of caller-owned arrays, returns nothing, validates nothing and
// allocates nothing. All state the library keeps between calls is static and
// zero at load (no constructors run): the random table until InitRandomArray,
// a cone palette until CalcHueConeBrightness.
//
// Layouts that cross the boundary:
//   frame         32-bit pixels 0x00RRGGBB (bytes B, G, R, 0), rows top-down,
//                 pitch in pixels equal to the width; brightness = B + G + R.
//                 The fourth byte is never displayed and the blends leave it.
//   24-bit image  B, G, R per pixel, width * 3 bytes per row, no padding,
//                 rows bottom-up; callers keep the width a multiple of 4.
//   cone palette  65,536 colours, index hue * 64 + level (hue 0..1023, level 0..63).
//   hue table     1024 colours, one per hue step of a full turn.
//   particle      8 floats: x, y, z, vx, vy, vz, speed, previous speed.
//   attractor     4 floats: x, y, z, strength.
//
// Only one thread may call the library at a time: the drawing exports share
// the canvas values and the plot list.
#ifndef NERXPIX_H
#define NERXPIX_H

#include <stdint.h>

#if defined(__GNUC__)
#define NERXPIX_API __attribute__((visibility("default")))
#else
#define NERXPIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Random table, hue-cone colour table, particle kernel ---------------- */

/* InitRandomArray: fills the library's random table (16,384 entries, 0..32767)
   from its own linear congruential generator (state * 214013 + 2531011,
   value (state >> 16) & 32767, first state 1; the C library's rand is never
   used). The first fill of a process always gives the same table; each further
   call continues the sequence and gives a different one. The three draw
   cursors of the kernels are left where they are. Until the first call every
   draw of the kernels returns 0. No arguments, nothing to check. */
NERXPIX_API void InitRandomArray(void);

/* ---- Trail and blend kernels, frame conversion, messages, credits -------- */

/* ---- The family's other effect engines ----------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
