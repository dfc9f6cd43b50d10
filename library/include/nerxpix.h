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

/* SetBrightVeltrane: one frame of the attractor effect.
     centreX, centreY  screen position of the optical axis
     widthBound        x limit + 1 (the program passes canvas width - 1; points
                       land in columns 1 .. width - 2)
     pitch             frame row length in pixels
     heightBound       y limit + 2 (the program passes canvas height - 2;
                       points land in rows 2 .. height - 3)
     frame             at least (heightBound + 2) * pitch pixels; written
                       where a point is brighter than the pixel
     palette           a cone palette of 65,536 colours (read only)
     attractorCount    number of attractors, 1..9
     attractors        attractorCount * 4 floats (x, y, z, strength), read only
     particleCount     number of particles, 10..99,999
     particles         particleCount * 8 floats, updated in place: every
                       particle moves one step, its speed and previous speed
                       are renewed, visible or not
     startHue          hue row of the first colour
     hueSpread         scale of the hue source
     brightMult        scale of the level source, 100..9999
     hueSource         0 distance, 1 speed, 2 speed change, 3 (or any other
                       value) radial speed
     levelSource       the same four sources for the brightness level
     levelWrap         1: levels outside 0..63 wrap (AND 63); otherwise they
                       stop at 0 and 63
     projScale         screen units per unit of x / z
     glowRadius        above 0: each attractor is drawn as a glow dot of size
                       (4 / glowRadius) / z in the start hue's row
     stereoOn          1: each particle is also drawn shifted by stereoSep
                       before projection, stereoHue rows further round
     stereoHue         hue rows added to the second image
     stereoSep         x shift of the second image
   Particles at z <= 0 (or not a number) are moved but not drawn. A frame holds
   at most 200,000 points; further points are dropped. Not checked: the
   addresses, the counts against the arrays, the frame size. */
NERXPIX_API void SetBrightVeltrane(int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch,
                                   int32_t heightBound, uint32_t* frame, const uint32_t* palette,
                                   int32_t attractorCount, const float* attractors, int32_t particleCount,
                                   float* particles, int32_t startHue, int32_t hueSpread, int32_t brightMult,
                                   int32_t hueSource, int32_t levelSource, int32_t levelWrap, float projScale,
                                   int32_t glowRadius, int32_t stereoOn, int32_t stereoHue, float stereoSep);

/* ---- Trail and blend kernels, frame conversion, messages, credits -------- */

/* ---- The family's other effect engines ----------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
