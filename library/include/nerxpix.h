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

/* CalcHueConeBrightness: builds a cone palette from a hue table.
     hueTable       1024 colours 0x00RRGGBB, one per hue step (read only)
     colourTable    65,536 colours written, index hue * 64 + level
     force          1: build unconditionally; otherwise build only when
                    bandLevel > 0 and bandSpan > 0 (neither NaN) and the
                    truncated bandKey differs from the last build's
     whitenPercent  strength of the whitening of the upper levels, 0..100
     darkCount      share of dark levels, 0..100: truncate(darkCount * 0.64f)
                    levels at the foot of each row are the hue darkened in a
                    linear ramp
     curve          whitening curve, 0..999; exponent = 100 / curve (0: the
                    white levels all show the pure hue)
     twist          hue drift per level, -999..999 (about twist degrees over a
                    row)
     bandLevel, bandSpan, bandKey   the gate of an unforced build (above)
   Every build, forced or not, remembers truncate(bandKey) as the key. When it
   builds it writes all 65,536 entries; when the gate closes it writes nothing.
   Not checked: the addresses and table sizes. A dark count outside 0..100 is
   held to 0..64 dark levels, and white amounts that a negative curve or a
   whiten percent above 100 would push outside 0..255 are held to it, so the
   build never writes past the 65,536 entries. */
NERXPIX_API void CalcHueConeBrightness(const uint32_t* hueTable, uint32_t* colourTable, int32_t force,
                                       int32_t whitenPercent, int32_t darkCount, int32_t curve, int32_t twist,
                                       float bandLevel, float bandSpan, float bandKey);

/* ---- Trail and blend kernels, frame conversion, messages, credits -------- */

/* ---- The family's other effect engines ----------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
