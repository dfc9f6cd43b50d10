// Program-wide values that the start-up fills and many windows and loops read.
// One instance each, zero or empty at program start.
#ifndef NERX_CORE_GLOBALS_H
#define NERX_CORE_GLOBALS_H

#include <cstdint>
#include <string>
#include <vector>

// Stop flag: every animation loop ends when it is set. Cleared at start-up;
// set and cleared by the run loops and the windows that run animations.
extern bool G_bCancel;

// 0 = inside a window of the program (properties preview, About, video
// recording), 1 = full-screen saver, 2 = preview inside the host window.
extern int32_t G_lRunMode;
// Host window of the preview ("/P <id>"), an X11 window id here.
extern int32_t G_lPreviewParent;
// 1 = the Windows 9x family (password paths on), 2 = NT family (this platform).
extern int32_t G_lPlatformId;

// Screen metrics of the primary screen. Twips are 1/1440 inch.
extern int32_t G_lTwipsPerPixelX;
extern int32_t G_lTwipsPerPixelY;
extern int32_t G_lScreenWidthTwips;
extern int32_t G_lScreenHeightTwips;
extern int32_t G_lScreenWidthPx;
extern int32_t G_lScreenHeightPx;

// The monitors other than the primary one (MonitorRect per index, virtual
// screen pixels, enumeration order) and the extent over all monitors.
extern int16_t G_iMonitorCount;
extern std::vector<int32_t> G_aMonitorLeft;
extern std::vector<int32_t> G_aMonitorTop;
extern std::vector<int32_t> G_aMonitorWidth;
extern std::vector<int32_t> G_aMonitorHeight;
extern int16_t G_iMonitorsRight;   // largest right edge, never below 0
extern int16_t G_iMonitorsBottom;  // largest bottom edge, never below 0

// Help file path (program folder + "Nerx_Gen.hlp"), template extension
// without dot ("VLT") and the file-dialog filter for templates.
extern std::string G_sHelpFile;
extern std::string G_sTemplateExt;
extern std::string G_sTemplateFilter;

// "Advanced"/Adv_MultiMonitor: 0 = span and repeat on every monitor, 1 = span
// without repeating, 2 = primary monitor only. Read once at start-up.
extern int16_t G_iMultiMonitor;
// "DirectX"/DX_WriteLog: frames per statistics window; 0 = no statistics.
extern int32_t G_lWriteLog;

// Back to the program-start values (tests).
void ResetProgramGlobals();

#endif
