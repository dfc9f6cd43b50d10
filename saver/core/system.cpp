/*
 * Holds the one process-wide set of system services and answers queries through it, tolerating
 * unset members.
 */
#include "core/system.h"

namespace nerx {

SystemServices& Services() {
  static SystemServices services;
  return services;
}

}  // namespace nerx

int32_t GetPlatformId() {
  auto& s = nerx::Services();
  return s.platformId ? s.platformId() : 0;
}

bool WindowExists(std::string_view caption) {
  auto* w = nerx::Services().windows;
  return w && w->WindowExists(caption);
}
