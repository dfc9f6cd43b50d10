// The program's start-up: measures the screens, prepares the random table
// and the resolution list, stores the first-start render size, reads the two
// switches of the full-screen run, then carries out the command line.
#ifndef NERX_APP_STARTUP_H
#define NERX_APP_STARTUP_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "core/system.h"

// Adds one monitor to the monitor list and the overall extent. An empty
// entry (a failed query) counts as a non-primary monitor with an empty
// rectangle. Returns 1 (go on).
int32_t MonitorEnumProc(const std::optional<nerx::MonitorInfo>& monitor);
void EnumerateMonitors(const std::vector<std::optional<nerx::MonitorInfo>>& monitors);

// Twips per pixel, screen size in twips and in pixels of the primary screen.
void ReadScreenMetrics(const nerx::PrimaryScreen& screen);

// DX_WinWidth/DX_WinHeight := the screen size in pixels when DX_WinWidth
// reads as 0.
void StoreFirstStartRenderSize();

// Everything before the dispatch. programFolder is the folder of the
// executable (the help file lies there).
void InitializeProgram(const std::string& programFolder);

// The windows and runs the command line leads to; the platform fills them
// as the windows exist.
struct StartHandlers {
  std::function<void()> showProperties;  // frmProps, modeless
  std::function<void()> runSaver;        // RunSaver
  std::function<void()> showPreview;     // frmPreview (G_lPreviewParent is set)
  std::function<bool(const std::string& path, bool full)> loadTemplateIntoRegistry;
};

// Carries out a parsed command line (the run mode and the preview host are
// set here). Missing handlers are skipped.
void RunStartCommand(const StartCommand& command, const StartHandlers& handlers);

#endif
