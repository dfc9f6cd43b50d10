// The theme playlist: what each pass of a run loop shows. Either the user's
// own settings or the next entry of a list made of the ticked built-in themes
// and a numbered list of template files, walked in order, resumed from where
// the previous process stopped, or at random. Built once per process.
#ifndef NERX_ENGINE_PLAYLIST_H
#define NERX_ENGINE_PLAYLIST_H

#include <cstdint>
#include <string>
#include <vector>

namespace nerx {

// Entries: n < 24 is built-in theme n + 1, 24 + k is template entry k.
struct ThemePlaylist {
  bool built = false;
  std::vector<int32_t> entries;
  int32_t index = 0;
  int32_t style = 1;   // 0 in order, 1 in order resuming, 2 at random
  std::string folder;  // template folder with its trailing separator
};
extern ThemePlaylist G_tPlaylist;

// Loads the next configuration into the engine (LoadEffectSettings, after
// LoadTemplateIntoRegistry for a template entry) and, when
// Adv_DispTempName is on, puts the entry's name into the message text. A
// template that cannot be read is skipped.
void SelectNextTheme();

// Forgets the playlist so that the next call builds it again (tests).
void ResetThemePlaylist();

}  // namespace nerx

#endif
