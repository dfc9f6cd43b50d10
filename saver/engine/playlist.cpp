#include "engine/playlist.h"

#include <cstdio>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/prog_random.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/template_file.h"
#include "engine/themes.h"

namespace nerx {

ThemePlaylist G_tPlaylist;

namespace {

constexpr int32_t kThemeFlagsDefault = 16744427;  // every theme but 3, 5 and 16

std::string TemplateFileKey(int32_t k) {
  char key[32];
  std::snprintf(key, sizeof key, "Adv_TempFile%04d", static_cast<int>(k));
  return key;
}

int32_t RandomIndex(int32_t count) {
  const double v = RandomUnit() * count;
  const int32_t i = static_cast<int32_t>(v);  // 0 <= v < count
  return i < count ? i : count - 1;
}

void BuildPlaylist() {
  ThemePlaylist& p = G_tPlaylist;
  p.entries.clear();
  const int32_t flags = ClampLong(ReadSettingLong("Advanced", "Adv_ThemeFlags", kThemeFlagsDefault), 0, 16777215);
  for (int32_t n = 0; n < 24; ++n) {
    if (flags & (1 << n)) p.entries.push_back(n);
  }
  // The stored folder may end in either separator (it may come from a
  // template made elsewhere); a missing one is added.
  p.folder = ReadSettingText("Advanced", "Adv_TempDirectory", "");
  if (p.folder.empty() || (p.folder.back() != '/' && p.folder.back() != '\\')) p.folder += '/';
  // Names are numbered with four digits.
  const int32_t files = ClampLong(ReadSettingLong("Advanced", "Adv_TempFileCount", 0), 0, 9999);
  for (int32_t k = 0; k < files; ++k) p.entries.push_back(24 + k);
  if (p.entries.empty()) p.entries.push_back(0);

  const int32_t count = static_cast<int32_t>(p.entries.size());
  p.style = ReadSettingLong("Advanced", "Adv_CycleStyle", 1);
  p.index = 0;
  if (p.style == 1) {
    // A negative stored index (hand-edited) still lands inside the list.
    const int32_t stored = ReadSettingLong("Advanced", "Adv_CycleStyleIndex", 0);
    p.index = ((stored % count) + count) % count;
    WriteSetting("Advanced", "Adv_CycleStyleIndex", p.index + 1);
  } else if (p.style == 2) {
    p.index = RandomIndex(count);
  }
  p.built = true;
}

void AdvancePlaylist() {
  ThemePlaylist& p = G_tPlaylist;
  const int32_t count = static_cast<int32_t>(p.entries.size());
  if (p.style == 0 || p.style == 1) {
    p.index = (p.index + 1) % count;
  } else if (p.style == 2) {
    p.index = RandomIndex(count);
  }
}

}  // namespace

void ResetThemePlaylist() { G_tPlaylist = ThemePlaylist{}; }

void SelectNextTheme() {
  if (ReadSettingLong("General", "UseCountSaver", 0) <= 1 && G_lRunMode == 1) {
    LoadEffectSettings(1, 1.0f);
    return;
  }
  if (ReadSettingLong("Advanced", "Adv_ZivoCycle", 1) == 0) {
    LoadEffectSettings(0, 1.0f);
    return;
  }
  ThemePlaylist& p = G_tPlaylist;
  if (!p.built) {
    BuildPlaylist();
  } else {
    AdvancePlaylist();
  }

  // A template that cannot be read would load nothing useful: try the
  // following entries, at most once round the list.
  const size_t count = p.entries.size();
  for (size_t attempt = 0; attempt < count; ++attempt) {
    const int32_t e = p.entries[static_cast<size_t>(p.index)];
    std::string name;
    if (e >= 24) {
      name = ReadSettingText("Advanced", TemplateFileKey(e - 24), "");
      if (!LoadTemplateIntoRegistry(p.folder + name, false)) {
        AdvancePlaylist();
        continue;
      }
      LoadEffectSettings(0, G_sngPerfMult);
    } else {
      name = ThemeName(e + 1);
      LoadEffectSettings(e + 1, 1.0f);
    }
    if (ReadSettingLong("Advanced", "Adv_DispTempName", 0) != 0) G_tMessage.sText = name;
    return;
  }
  // No entry could be loaded: the user's own settings.
  LoadEffectSettings(0, G_sngPerfMult);
}

}  // namespace nerx
