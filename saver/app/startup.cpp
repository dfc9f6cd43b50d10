/*
 * Fills the global screen, path and mode values, then carries out one parsed command.
 * InitializeProgram has to come before RunStartCommand, and inside it the order matters too: the
 * screen is measured before its pixel size is stored as the first render size. The screen, window
 * and password services may each be absent and are tested before use.
 */
#include "app/startup.h"

#include "engine/resolution_list.h"
#include "core/globals.h"
#include "core/numeric.h"
#include "core/prog_random.h"
#include "core/settings.h"

namespace {

constexpr const char* kTemplateFilter = "Veltrane Templates (*.vlt)|*.vlt|All Files (*.*)|*.*|";

// The extent only grows: at 1920 an edge of 3840 raises it, while an edge of 0, from a monitor
// left of the primary one, changes nothing.
void Raise(int16_t& extent, int32_t edge) {
  if (edge > extent) AssignInteger(extent, int64_t{edge});
}

}  // namespace

int32_t MonitorEnumProc(const std::optional<nerx::MonitorInfo>& monitor) {
  const nerx::MonitorInfo m = monitor.value_or(nerx::MonitorInfo{});
  // Flag value 1 marks the primary monitor on Windows. It stays out of the lists and the count,
  // yet its edges still go into the overall extent below.
  if (m.flags != 1) {
    int16_t next = G_iMonitorCount;
    // The new count is tried in a copy first. The four lists grow only when it fits, so they stay
    // in step with G_iMonitorCount.
    if (AssignInteger(next, int64_t{G_iMonitorCount} + 1)) {
      G_aMonitorLeft.push_back(m.left);
      G_aMonitorTop.push_back(m.top);
      // Widths of rectangles from the system always fit; wrap, never overflow.
      G_aMonitorWidth.push_back(static_cast<int32_t>(static_cast<uint32_t>(m.right) - static_cast<uint32_t>(m.left)));
      G_aMonitorHeight.push_back(static_cast<int32_t>(static_cast<uint32_t>(m.bottom) - static_cast<uint32_t>(m.top)));
      G_iMonitorCount = next;
    }
  }
  Raise(G_iMonitorsRight, m.right);
  Raise(G_iMonitorsBottom, m.bottom);
  return 1;
}

void EnumerateMonitors(const std::vector<std::optional<nerx::MonitorInfo>>& monitors) {
  for (const auto& m : monitors) MonitorEnumProc(m);
}

// The twips values must be stored first, as the pixel size is worked out from them: 28800 twips at
// 15 per pixel give 1920.
void ReadScreenMetrics(const nerx::PrimaryScreen& screen) {
  AssignLong(G_lTwipsPerPixelX, screen.twipsPerPixelX);
  AssignLong(G_lTwipsPerPixelY, screen.twipsPerPixelY);
  AssignLong(G_lScreenWidthTwips, screen.widthTwips);
  AssignLong(G_lScreenHeightTwips, screen.heightTwips);
  // A division by zero is skipped and leaves the pixel size as it was.
  if (G_lTwipsPerPixelX != 0) AssignLong(G_lScreenWidthPx, double(G_lScreenWidthTwips) / G_lTwipsPerPixelX);
  if (G_lTwipsPerPixelY != 0) AssignLong(G_lScreenHeightPx, double(G_lScreenHeightTwips) / G_lTwipsPerPixelY);
}

void StoreFirstStartRenderSize() {
  // Only the width decides. When it is 0, a stored height is overwritten too, so the pair comes
  // from one screen.
  if (ReadSettingLong("DirectX", "DX_WinWidth", 0) == 0) {
    WriteSetting("DirectX", "DX_WinWidth", G_lScreenWidthPx);
    WriteSetting("DirectX", "DX_WinHeight", G_lScreenHeightPx);
  }
}

void InitializeProgram(const std::string& programFolder) {
  auto& services = nerx::Services();
  // Monitors are appended to the lists without clearing them, so a second call would add them
  // again.
  if (services.screens) EnumerateMonitors(services.screens->Monitors());
  G_bCancel = false;
  if (services.screens) ReadScreenMetrics(services.screens->Primary());
  G_lPlatformId = GetPlatformId();
  InitRandomTable();
  BuildResolutionList();
  StoreFirstStartRenderSize();
  G_sHelpFile = programFolder;
  // "/opt/nerx" and "/opt/nerx/" both give "/opt/nerx/Nerx_Gen.hlp".
  if (G_sHelpFile.empty() || G_sHelpFile.back() != '/') G_sHelpFile += '/';
  G_sHelpFile += "Nerx_Gen.hlp";
  G_sTemplateExt = "VLT";
  G_sTemplateFilter = kTemplateFilter;
  G_lRunMode = 0;
  AssignInteger(G_iMultiMonitor, int64_t{ReadSettingLong("Advanced", "Adv_MultiMonitor", 0)});
  G_lWriteLog = ReadSettingLong("DirectX", "DX_WriteLog", 0);
}

void RunStartCommand(const StartCommand& command, const StartHandlers& handlers) {
  auto call = [](const std::function<void()>& f) {
    if (f) f();
  };
  switch (command.action) {
    case StartAction::Configure: {
      auto* windows = nerx::Services().windows;
      if (windows && windows->WindowExists(kPropertiesCaption)) {
        windows->BringToFront(kPropertiesCaption);
      } else {
        call(handlers.showProperties);
      }
      break;
    }
    case StartAction::FullScreen:
      // Only this action looks for a saver window that is already open; TemplateStart and RunSaver
      // start the run without that test.
      if (!WindowExists(kSaverCaption)) call(handlers.runSaver);
      break;
    case StartAction::Preview:
      // The parent handle and run mode are set before the handler runs, so the preview window can
      // rely on them.
      G_lPreviewParent = command.handle;
      G_lRunMode = 2;
      call(handlers.showPreview);
      break;
    case StartAction::ChangePassword:
      // Fails where no Windows 9x password provider exists; that is ignored.
      if (auto* p = nerx::Services().passwords) p->ChangePassword("SCRSAVE", command.handle, 0, 0);
      break;
    case StartAction::TemplateStart:
      // The template goes into the registry before the saver starts, so the run reads its values.
      // The result is ignored: the saver runs even when loading fails.
      if (handlers.loadTemplateIntoRegistry) handlers.loadTemplateIntoRegistry(command.templatePath, true);
      call(handlers.runSaver);
      break;
    case StartAction::RunSaver:
      call(handlers.runSaver);
      break;
  }
}
