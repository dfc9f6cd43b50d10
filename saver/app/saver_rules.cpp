/*
 * Maps key, click and mouse events to close or capture requests, and carries out what a close
 * involves. SaverInput passes each event through the free rule functions and hands the result to
 * its closeSaver or capture callback. SaverQueryUnload then runs the close in a fixed order: stop
 * flag, password, fade, cursor, unhook, product cycling. The file test, program folder and running
 * notice come from one shared SaverServices object, so replacing a member there changes it for the
 * whole process.
 */
#include "app/saver_rules.h"

#include <cmath>
#include <filesystem>

#include "core/globals.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "core/system.h"
#include "engine/canvas.h"
#include "engine/compositor.h"
#include "engine/pacing.h"

namespace nerx {

SaverKeyAction SaverKeyDownAction(int32_t keyCode, bool captureKeys) {
  if (!captureKeys) return SaverKeyAction::Close;
  switch (keyCode) {
    case kKeySpace:
      return SaverKeyAction::CopyToClipboard;
    case kKeyD:
      return SaverKeyAction::SaveWallpaper;
    case kKeyF:
      return SaverKeyAction::SaveCapture;
    default:
      return SaverKeyAction::Close;
  }
}

// With capture keys on, these characters belong to strokes whose key-down already captured the
// frame. Without Nothing here, pressing D would capture and then close. Both letter cases are
// listed because key code 68 stands for d and D alike.
SaverKeyAction SaverKeyPressAction(char32_t character, bool captureKeys) {
  if (captureKeys) {
    switch (character) {
      case U' ':
      case U'd':
      case U'D':
      case U'f':
      case U'F':
        return SaverKeyAction::Nothing;
      default:
        break;
    }
  }
  return SaverKeyAction::Close;
}

bool CheckMouseExit(MouseExitState& s, bool ignoreMouseMove, float x, float y, uint32_t nowTick) {
  if (ignoreMouseMove) return false;
  const double dx = double{x} - s.lastX, dy = double{y} - s.lastY;
  // A short move leaves lastX and lastY alone, so slow drift adds up: from a counted x of 100, a
  // move to 150 is ignored, but 180 is 80 pixels away and counts. Exactly 75 does not count.
  if (!(std::sqrt(dx * dx + dy * dy) > 75.0)) return false;
  if (s.countedMoves < INT32_MAX) ++s.countedMoves;
  // Tested before the time limit, so a fourth counted move closes however long ago the first one
  // was.
  if (s.countedMoves == 4) return true;
  s.lastX = x;
  s.lastY = y;
  if (s.firstMoveTick == 0) {
    s.firstMoveTick = nowTick;
  } else if (TickDistance(nowTick, s.firstMoveTick) > 10000) {
    s.firstMoveTick = 0;
    s.countedMoves = 0;
  }
  return false;
}

void SaverInput::KeyDown(int32_t keyCode) {
  // Cleared on each key-down, because a key that yields no character would otherwise leave the
  // flag set and swallow the character of the next stroke.
  strokeClosed_ = false;
  const SaverKeyAction action = SaverKeyDownAction(keyCode, captureKeys);
  Act(action);
  if (action == SaverKeyAction::Close) strokeClosed_ = true;
}

void SaverInput::KeyPress(char32_t character) {
  // The character of a keystroke whose key-down already asked to close.
  if (strokeClosed_) {
    strokeClosed_ = false;
    return;
  }
  Act(SaverKeyPressAction(character, captureKeys));
}

void SaverInput::MouseDown() { Close(); }

void SaverInput::MouseMove(float x, float y, uint32_t nowTick) {
  if (CheckMouseExit(mouse, ignoreMouseMove, x, y, nowTick)) Close();
}

void SaverInput::Act(SaverKeyAction action) {
  if (action == SaverKeyAction::Close) {
    Close();
  } else if (action != SaverKeyAction::Nothing && capture) {
    capture(action);
  }
}

void SaverInput::Close() {
  // A request raised while closeSaver is still running is dropped here, so the close cannot start
  // twice.
  if (closing_ || !closeSaver) return;
  closing_ = true;
  closeSaver();
  closing_ = false;
}

// Underscores and case are evened out first: "Nerx_Veltrane" becomes "NERX VELTRANE" and matches
// index 5. Then j runs 6 to 11, and j % 6 tries SAFFREL first and VELTRANE last.
std::optional<std::string> ProductCyclingTarget(std::string_view productName, const std::string& programFolder,
                                                const std::function<bool(const std::string&)>& fileExists) {
  std::string name(productName);
  for (char& ch : name) {
    if (ch == '_') ch = ' ';
  }
  name = UpperAscii(name);
  for (int i = 0; i < 6; ++i) {
    const std::string product = kFamilyProducts[i];
    if (name != "NERX " + product && name != "NERX VISTA " + product) continue;
    for (int j = i + 1; j <= i + 6; ++j) {
      // The value written is the file the existence test found.
      const std::string path = programFolder + "/NERX " + kFamilyProducts[j % 6] + ".SCR";
      if (fileExists && fileExists(path)) return path;
    }
  }
  return std::nullopt;
}

SaverServices& CurrentSaverServices() {
  static SaverServices services{
      {},
      [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec);
      },
      {}};
  return services;
}

bool IsSaverPasswordOn() {
  return Val(ReadRegistryText(Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword")) != 0.0;
}

bool VerifySaverPassword(int32_t windowHandle) {
  if (GetPlatformId() != 1 || !IsSaverPasswordOn()) return true;
  PasswordProvider* p = Services().passwords;
  // With the password on, a missing provider counts as a failed check and the close is refused.
  return p && p->VerifyPassword(windowHandle);
}

void SetSaverRunning(bool running) {
  if (GetPlatformId() != 1 || !IsSaverPasswordOn()) return;
  if (CurrentSaverServices().screenSaverRunning) CurrentSaverServices().screenSaverRunning(running);
}

void CycleSaverProduct() {
  if (ReadSettingLong("Advanced", "Adv_CycleProduct", 0, 1, kFamilyProduct) != 1) return;
  const SaverServices& s = CurrentSaverServices();
  if (auto path = ProductCyclingTarget(kAppProductName, s.programFolder, s.fileExists)) {
    WriteUserRegText("Control Panel\\Desktop", "SCRNSAVE.EXE", *path);
  }
}

// The stop flag is taken back on a failed password so that the run loop goes on. The fade and
// unhook wait until the password has passed, since a cancelled close must leave the picture and
// the hooks in place.
bool SaverQueryUnload(int32_t windowHandle, const std::function<void()>& unhook) {
  G_bCancel = true;
  if (!VerifySaverPassword(windowHandle)) {
    G_bCancel = false;
    return false;
  }
  FadeOutFrames(16, 5);
  ShowMouseCursor();
  if (unhook) unhook();
  CycleSaverProduct();
  return true;
}

}  // namespace nerx
