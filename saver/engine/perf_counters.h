// The performance statistics of a run (milliseconds of the tick count). The
// run set-up clears them, the compositor and the statistics update add to
// them, and the performance log reports them.
#ifndef NERX_ENGINE_PERF_COUNTERS_H
#define NERX_ENGINE_PERF_COUNTERS_H

#include <cstdint>
#include <string>

namespace nerx {

extern int32_t G_lMathTime;          // time outside the compositor
extern int32_t G_lBlendTime;         // blend, filter, desktop mix and message overlay
extern int32_t G_lBlitTime;          // compositor start mark to the end of the blit
extern int32_t G_lBlitEndTick;       // tick at the end of the last blit
extern int32_t G_lStatsWindowStart;  // tick at which the current window began; 0 = none
extern int32_t G_lStatsTotalMs;      // duration of all completed windows
extern int32_t G_lStatsFrames;       // frames in the current window
extern int32_t G_lStatsWindows;      // completed windows
extern std::string G_sPerfText;      // the latest statistics line (kept between runs)
extern int32_t G_lPerfPixels;        // particle count of the run
extern int32_t G_lPerfBpp;           // colour depth of the run

}  // namespace nerx

#endif
