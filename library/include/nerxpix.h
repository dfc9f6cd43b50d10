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

/* ---- Trail and blend kernels, frame conversion, messages, credits -------- */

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
