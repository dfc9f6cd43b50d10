// What the start-up and the saver need from the operating system, as small
// interfaces the platform layer implements (saver/platform/) and tests fake:
// the monitors and the primary screen, finding windows of other processes by
// caption, the platform id and the Windows 9x password functions.
#ifndef NERX_CORE_SYSTEM_H
#define NERX_CORE_SYSTEM_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

// One monitor as the system reports it; flags 1 marks the primary monitor.
struct MonitorInfo {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t flags = 0;
};

// The primary screen in the toolkit's device-independent unit (twips, 1440
// to the inch): twips per pixel and the size in twips.
struct PrimaryScreen {
  double twipsPerPixelX = 15.0;
  double twipsPerPixelY = 15.0;
  double widthTwips = 0.0;
  double heightTwips = 0.0;
};

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // Every monitor in enumeration order; an empty entry is a monitor whose
  // query failed.
  virtual std::vector<std::optional<MonitorInfo>> Monitors() = 0;
  virtual PrimaryScreen Primary() = 0;
};

class WindowFinder {
 public:
  virtual ~WindowFinder() = default;
  // True when a top-level window with exactly this caption exists, in this
  // or any other process.
  virtual bool WindowExists(std::string_view caption) = 0;
  // Raises and activates that window; false when there is none.
  virtual bool BringToFront(std::string_view caption) = 0;
};

// The Windows 9x screen-saver password functions. Nothing provides them on
// this platform (platform id 2), but their callers stay built and tested.
class PasswordProvider {
 public:
  virtual ~PasswordProvider() = default;
  // PwdChangePasswordA (provider, window, 0, 0); false when it failed.
  virtual bool ChangePassword(std::string_view provider, int32_t window, int32_t reserved1, int32_t reserved2) = 0;
  // VerifyScreenSavePwd (window): true when the user gave the password.
  virtual bool VerifyPassword(int32_t window) = 0;
};

// The services in use. Unset members behave as a system that has none:
// no monitors, no windows found, platform id 0, password calls that fail.
struct SystemServices {
  ScreenSource* screens = nullptr;
  WindowFinder* windows = nullptr;
  PasswordProvider* passwords = nullptr;
  std::function<int32_t()> platformId;
};
SystemServices& Services();

}  // namespace nerx

// 1 = Windows 9x family, 2 = NT family; 0 when the query fails.
int32_t GetPlatformId();
bool WindowExists(std::string_view caption);

#endif
