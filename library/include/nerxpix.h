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
//
// The whole-frame kernels and SetBrightVeltrane run AVX2 code when the CPU has
// it, and otherwise (or with NERXPIX_FORCE_SCALAR=1 in the environment, read
// on the first call) plain scalar code; both give the same bytes and floats.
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

/* The blur shared by the three blend kernels. Rows 1..rows-2, columns
   1..width-2 are visited top to bottom, left to right; for each of blue, green
   and red in that order:
     sum  = byte at tapA + byte at tapB + same byte of the left and right pixel
            + the byte itself
     byte = low 8 bits of ((sum * factor) >> 12)
   in place: the left pixel and anything a tap reaches in the rows above
   already hold this pass's values (that recursion is the look of the trails).
   Row 0, the last row and the first and last columns are read, never written;
   the fourth byte is never touched. A uniform level v becomes
   5 * v * factor / 4096: 819.2 keeps it, factors up to 822 stay in a byte,
   823 and above can wrap. Nothing happens when rows <= 2 or width <= 2.
   width is both the column count and the row length in pixels.
   tapA, tapB: signed byte offsets from the byte being filtered, normally
   -4 * width and +4 * width (the rows above and below).
   Never checked: frame holds width * rows pixels and every tap stays inside
   it for every visited pixel. */

/* frame: width * rows pixels, blurred and faded in place. factor: 720..820
   from the program. */
NERXPIX_API void BlendPixelRGB32(uint32_t* frame, int32_t width, int32_t rows, int32_t factor, int32_t tapA,
                                 int32_t tapB);

/* The blur, and right after pixel (x, y) is done:
     out(x, y) = frame(x, y - 1) AND mask   when mode = 1,
                 frame(x, y - 1) XOR mask   for every other mode (0 included).
   So out holds the filtered frame one row lower. out is written in rows
   1..rows-2, columns 1..width-2 only; its row 0, last row and edge columns
   keep their contents. out: width * rows pixels, distinct from frame.
   mask: 0x00RRGGBB. */
NERXPIX_API void BlendPixel32Filter(uint32_t* frame, uint32_t* out, int32_t width, int32_t rows, int32_t factor,
                                    int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask);

/* The blur, and right after pixel (x, y) is done, with r = y - 1:
     s = frame(x, r) (mode 0), AND mask (mode 1), XOR mask (mode 2); any other
         mode repeats the previous pixel's s (black before the first pixel);
     d = pixel x of desktop row r (0x00RRGGBB from bytes B, G, R);
     out(x, r) = d + per channel (s channel * frameWeight) >> 8,
   packed without clamping: a blue or green sum above 255 carries into the
   next channel, a red sum wraps. With frameWeight = 255 - I over a desktop
   scaled by I (MultDesktopIntensity) no sum exceeds 255.
   out is written in rows 0..rows-3, columns 1..width-2 (one row higher than
   BlendPixel32Filter's).
   desktopLastRow: the LAST row in memory of a bottom-up 24-bit image of
   width * 3 bytes per row (the top row on screen); row r starts
   r * width * 3 bytes before it. Never checked: it holds that row and the
   rows - 3 rows before it. */
NERXPIX_API void BlendPixelDeskRGB32Mask(uint32_t* frame, const uint8_t* desktopLastRow, uint32_t* out,
                                         int32_t width, int32_t rows, int32_t factor, int32_t frameWeight,
                                         int32_t tapA, int32_t tapB, int32_t mode, uint32_t mask);

/* Converts rows * width pixels of the frame into a 24-bit bottom-up image:
   the first source row becomes the last destination row, rows of width * 3
   bytes with no padding (keep width a multiple of 4 for bitmap rows).
   Per pixel: value = pixel (mode 0), pixel AND mask (mode 1), pixel XOR mask
   (mode 2); any other mode repeats the previous value (black before the first
   pixel) and reads no source. bits = 32 writes blue, green, red; anything
   else red, green, blue. The fourth byte is dropped.
   source: rows rows of sourcePitch pixels (>= width); only the first width
   of each row are read. Nothing is written when rows <= 0 or width <= 0.
   Never checked: destination holds width * rows * 3 bytes. */
NERXPIX_API void CopyRGBtoBMP(const uint32_t* source, uint8_t* destination, int32_t width, int32_t sourcePitch,
                              int32_t rows, int32_t mode, uint32_t mask, int32_t bits);

/* Every one of length bytes becomes low 8 bits of (byte * factor) >> 8:
   factor 256 keeps them, 128 halves them (rounding down); the program passes
   the desktop intensity 0..255. Nothing happens when length <= 0. */
NERXPIX_API void MultDesktopIntensity(uint8_t* bytes, int32_t length, int32_t factor);

/* For i = 0..count-1 in order: frame[ys[i] * pitch + xs[i]] = colour.
   frame: the element the coordinates count from (the start of the message's
   top row). xs, ys: count signed coordinates each. Nothing happens when
   count <= 0.
   THIS CANNOT CLIP: it knows no height and tests no coordinate. Every
   (xs[i], ys[i]) must lie inside the caller's frame; the caller drops the
   pixels that do not before the call. */
NERXPIX_API void PlotMessage(uint32_t* frame, int32_t pitch, int32_t count, uint32_t colour, const int32_t* xs,
                             const int32_t* ys);

/* One frame of the Credits window's dot field: dots fly towards the viewer,
   drift under a slowly turning push, gain glow rings as they come near and
   are reborn far away when too close (depth < 0.01 or not a number) or at
   random (66 in 32,768 per frame).
   centreX, centreY: half the field's width and height in pixels; a dot at
   (x, y, z) lands on pixel (x / z + 1) * centre, truncated, then shifted by
   (1, 2) in the frame.
   width: points need x < width - 2. pitch: frame row length in pixels.
   heightBound: points need y < heightBound - 2 (the Credits window passes
   canvas height - 2).
   frame: first frame element. palette: a 65,536-colour cone palette.
   count: dots in both arrays. dots: count * 8 floats (x, y, z, dx, dy and
   three unused). dotColours: count palette indices; the row part
   (index & 0xFFC0) is the dot's hue row.
   speed: depth lost per frame. huePhase: caller's float in [0, 65536),
   advanced by 16 and wrapped. driftAngle: caller's float in radians,
   advanced by 0.0031415927.
   Draws from the library's random table but never fills it: call
   InitRandomArray earlier in the process. With an empty table every reborn
   dot starts at (-1, -1) with depth 0.9, off the canvas.
   Never checked: count matches both arrays; frame holds heightBound rows of
   pitch pixels. */
NERXPIX_API void DisplayCreditsPellory(int32_t centreX, int32_t centreY, int32_t width, int32_t pitch,
                                       int32_t heightBound, uint32_t* frame, const uint32_t* palette, int32_t count,
                                       float* dots, int32_t* dotColours, float speed, float* huePhase,
                                       float* driftAngle);

/* ---- The family's other effect engines ----------------------------------- */
/* Complete engines of the family's other effects; Nerx Veltrane never calls
   them. Each frame export draws into the frame through the plot list
   (brightest wins) and leaves the shared canvas values set to its own.
   Arrays are the caller's; counts must match them. */

/* Brisquell settings, kept until the next call. Canvas: points land where
   x < width - 1 and y < height - topMargin - 1, drawn from frame element
   (1, topMargin + 1). Probabilities are out of 32,768. Kinds 2..8 are the
   burst kinds (kind 1 takes what the weights leave); divisors and group
   sizes are held at 1 or more, the kind 6 ring count at 1..99. The path
   arrays hold pathCount points and are written by the engine (paths around
   a shell); pathCount < 3 turns path velocities off. Must precede the first
   SetBrightBrisquell. */
NERXPIX_API void BrisquellSetProps(
    int32_t centreX, int32_t centreY, int32_t width, int32_t pitch, int32_t topMargin, int32_t height,
    float projection, float kind8GlyphFactor, int32_t riseProbability, int32_t trailCount,
    int32_t riseDuration, int32_t trailSparkSpeed, float trailRateStart, float trailRateEnd,
    float riseFactor, int32_t pathProbability, int32_t pathCount, int32_t shapedProbability,
    int32_t emitterShape, int32_t lowestLevel, int32_t weight3, int32_t reburstFrame3, int32_t divisor3,
    float glyphSize3, int32_t level3, int32_t reburstKeepsVelocity, int32_t weight4,
    int32_t earliestLeaderDeath, int32_t divisor4, int32_t sparkSpeed4, int32_t sparkRenewal4,
    int32_t sparkStartLevel4, int32_t reburst4, int32_t weight2, int32_t groupFactor2, float glyphSize2,
    int32_t level2, int32_t weight5, int32_t lateFrame5, int32_t groupSize5, float lateGlyphSize5,
    int32_t level5, int32_t weight6, int32_t ringCount6, int32_t ringThickness6, int32_t weight7,
    int32_t divisor7, int32_t spin7, int32_t sparkSpeed7, float radiusFactor7, int32_t sparkRenewal7,
    int32_t spinDetached7, int32_t weight8, int32_t divisor8, float glyphScale8, int32_t countdownRange8,
    int32_t level8, float* pathX, float* pathY, float* pathZ);

/* One Brisquell frame. shells: shellCount records of 8 int32 (state, start
   delay, alive, group size, age, glyph class, countdown, spare; set state 1
   and the rest 0 to start); motion: shellCount records of 12 floats;
   states: shellCount * perShell records of 4 int32; particles: as many
   records of 8 floats. liveCounter is decremented when a shell dies (end
   mode 1). riseProbability, trailCount and trailSparkSpeed replace the
   settings' values. */
NERXPIX_API void SetBrightBrisquell(
    uint32_t* frame, const uint32_t* palette, int32_t shellCount, int32_t perShell, int32_t minAge,
    int32_t speedRange, int32_t hueJitter, float speedBase, float speedScale, int32_t survival,
    float gravity, float drag, int32_t endMode, int32_t baseHue, int32_t hueRange, int32_t riseProbability,
    int32_t trailCount, int32_t trailSparkSpeed, int32_t* liveCounter, int32_t* shells, float* motion,
    int32_t* states, float* particles);

/* One Saffrel frame: emitters seen through a camera send out particles
   drawn twice, mirrored through the emitter's centre. Points land where
   x < widthBound - 1 and y < heightBound - 2, from frame element (1, 2).
   Emitter arrays hold emitterCount entries (at most 1024 are used); kind
   flags 0x20 path, 0x40 cached rings, 0x80 spin, 0x100 lattice, else the
   emitter shape 0..13. speedOffsets and flashSpeeds hold 4096 floats;
   states are particleCount records of 4 int32 (countdown, emitter, colour,
   brightness), particles as many records of 8 floats. rotation is 9 floats
   row by row. The path has pathCount + 3 points. *resetFlag == 1 rebuilds
   the emitter caches and is cleared. */
NERXPIX_API void SetBrightSaffrel(
    int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound, uint32_t* frame,
    const uint32_t* palette, int32_t emitterCount, const float* emitterX, const float* emitterY,
    const float* emitterZ, const float* emitterRadius, const int32_t* emitterKind,
    const int32_t* emitterFlashColour, const int32_t* emitterHueBase, const float* emitterHueFactor,
    const float* speedOffsets, const float* flashSpeeds, int32_t particleCount, int32_t* states,
    float* particles, float projection, float lifetimeExponent, float velocityFactor,
    float flashVelocityFactor, int32_t flashRate, float speedBase, float hueWave, float cameraX,
    float cameraY, float cameraZ, const float* rotation, int32_t pathCount, int32_t pathPeriod,
    int32_t biasExponent, int32_t pathPhase, int32_t spinAngle, int32_t* biasCounter, const float* pathX,
    const float* pathY, const float* pathZ, int32_t* resetFlag);

/* One Pellory frame: dots born along a closed path (pathCount + 3 points)
   fly towards the viewer and fade. Points land where x < width - 1 and
   y < height - topMargin - 1, from frame element (1, topMargin + 1).
   states: dotCount records of 4 int32 (lifetime, spare, hue row, level *
   64); dots: as many records of 8 floats. biasRebuild 0 rebuilds the path
   bias table in this call. unused is accepted and ignored. */
NERXPIX_API void SetBrightPellory(
    int32_t centreX, int32_t centreY, int32_t width, int32_t pitch, int32_t topMargin, int32_t height,
    uint32_t* frame, const uint32_t* palette, int32_t dotCount, int32_t* states, float* dots,
    const float* pathX, const float* pathY, const float* pathZ, float approachSpeed, float birthProbability,
    float hueBase, float yAcceleration, int32_t hueWave, int32_t birthShape, int32_t birthSteps,
    int32_t levelFade, int32_t biasRebuild, int32_t pathCount, int32_t pathTimeScale, int32_t biasExponent,
    float pathPhase, float birthSpeed, float pathPush, float unused);

/* One Quorril frame: particles travel a closed path of pathCount points
   (held at 1..1004) seen through a camera, forming a tube of spokes.
   Points land where x < widthBound - 1 and y < heightBound - 2, from frame
   element (1, 2). rotation is 9 floats row by row. reset 1 restarts the
   angles and redraws the start table. Per-particle arrays hold
   particleCount entries. unused1..unused9 are accepted and ignored. */
NERXPIX_API void SetBrightQuorrilC(
    int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound, uint32_t* frame,
    const uint32_t* palette, int32_t pathCount, const float* pathX, const float* pathY, const float* pathZ,
    float projection, float cameraX, float cameraY, float cameraZ, const float* rotation, int32_t reset,
    int32_t particleCount, int32_t spokeCount, int32_t driftShare, float tubeRadius, float speedScale,
    float spinStep, float pulseAmplitude, float pulseStep, int32_t* life, int32_t* lifeDecrement,
    float* pathPosition, float* pathSpeed, float* offsetX, float* offsetY, float* depthOffset,
    int32_t unused1, int32_t unused2, int32_t unused3, int32_t unused4, int32_t unused5, int32_t unused6,
    int32_t unused7, int32_t unused8, int32_t unused9);

/* One Dunmere frame: turning groups (at most 1024 used) of eight member
   kinds seen through a camera, each member drawn twice, mirrored through
   its group's centre. Points land where x < widthBound - 1 and
   y < heightBound - 2, from frame element (1, 2). angleRecords: 8 floats
   per group (three angles, their three speeds, arm count, arm offset);
   memberStates: 8 int32 per member, memberPositions: 8 floats per member.
   speedOffsets holds 4096 floats, satelliteChoice 32,768 indices; the
   spline arrays hold 10 points per spline; the path has pathCount + 3
   points. rotation is 9 floats row by row. */
NERXPIX_API void SetBrightDunmere(
    int32_t centreX, int32_t centreY, int32_t widthBound, int32_t pitch, int32_t heightBound, uint32_t* frame,
    const uint32_t* palette, int32_t groupCount, const float* groupX, const float* groupY, const float* groupZ,
    const float* groupRadius, float* angleRecords, const int32_t* groupKind, const int32_t* groupHueBase,
    const float* groupHueFactor, const float* speedOffsets, int32_t memberCount, int32_t* memberStates,
    float* memberPositions, float projection, float orbitSpeed, float velocityFactor, float hueWave,
    float cameraX, float cameraY, float cameraZ, const float* rotation, int32_t pathCount, int32_t pathPeriod,
    int32_t biasExponent, float speedBase, int32_t* biasCounter, const float* pathX, const float* pathY,
    const float* pathZ, int32_t splineCount, const float* splineX, const float* splineY, const float* splineZ,
    int32_t satelliteCount, const int32_t* satelliteChoice, const float* satelliteHue,
    const float* clusterRadius, const float* satelliteHeight, float* satelliteAngle,
    const float* satelliteSpeed, const float* satelliteRadius);


#ifdef __cplusplus
}
#endif

#endif
