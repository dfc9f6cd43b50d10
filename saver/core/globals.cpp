/*
 * Defines the program-wide values and the reset that returns them to their starting state. The
 * definitions and the reset are separate lists, so a new global needs a line in both, or its value
 * would carry over from one test to the next.
 */
#include "core/globals.h"

bool G_bCancel = false;
int32_t G_lRunMode = 0;
int32_t G_lPreviewParent = 0;
int32_t G_lPlatformId = 0;
int32_t G_lTwipsPerPixelX = 0;
int32_t G_lTwipsPerPixelY = 0;
int32_t G_lScreenWidthTwips = 0;
int32_t G_lScreenHeightTwips = 0;
int32_t G_lScreenWidthPx = 0;
int32_t G_lScreenHeightPx = 0;
int16_t G_iMonitorCount = 0;
std::vector<int32_t> G_aMonitorLeft;
std::vector<int32_t> G_aMonitorTop;
std::vector<int32_t> G_aMonitorWidth;
std::vector<int32_t> G_aMonitorHeight;
int16_t G_iMonitorsRight = 0;
int16_t G_iMonitorsBottom = 0;
std::string G_sHelpFile;
std::string G_sTemplateExt;
std::string G_sTemplateFilter;
int16_t G_iMultiMonitor = 0;
int32_t G_lWriteLog = 0;

void ResetProgramGlobals() {
  G_bCancel = false;
  G_lRunMode = 0;
  G_lPreviewParent = 0;
  G_lPlatformId = 0;
  G_lTwipsPerPixelX = G_lTwipsPerPixelY = 0;
  G_lScreenWidthTwips = G_lScreenHeightTwips = 0;
  G_lScreenWidthPx = G_lScreenHeightPx = 0;
  G_iMonitorCount = 0;
  // The four lists are emptied along with the count, as one monitor index reads across them all.
  G_aMonitorLeft.clear();
  G_aMonitorTop.clear();
  G_aMonitorWidth.clear();
  G_aMonitorHeight.clear();
  G_iMonitorsRight = G_iMonitorsBottom = 0;
  G_sHelpFile.clear();
  G_sTemplateExt.clear();
  G_sTemplateFilter.clear();
  G_iMultiMonitor = 0;
  G_lWriteLog = 0;
}
