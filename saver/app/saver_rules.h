// The rules of the full-screen saver window that need no window: which key
// or character closes it or captures the frame, when mouse movement counts
// as a wish to leave, what closing does (password check, exit fade, product
// cycling), and the Windows 9x password and saver-running services.
//
// The window (app/frmSaver.h) feeds its events into a SaverInput and does
// what it asks; tests feed tables of events with an injected tick count.
#ifndef NERX_APP_SAVER_RULES_H
#define NERX_APP_SAVER_RULES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nerx {

// Key codes of the key-down event (the Windows virtual-key codes).
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyD = 68;
constexpr int32_t kKeyF = 70;
constexpr int32_t kKeyNumpad0 = 96;

enum class SaverKeyAction { Nothing, Close, CopyToClipboard, SaveCapture, SaveWallpaper };

SaverKeyAction SaverKeyDownAction(int32_t keyCode, bool captureKeys);
SaverKeyAction SaverKeyPressAction(char32_t character, bool captureKeys);

// Mouse-exit state of one saver window; starts at zero.
struct MouseExitState {
  int32_t countedMoves = 0;
  uint32_t firstMoveTick = 0;  // 0 = none
  float lastX = 0.0f, lastY = 0.0f;
};
// True when this move closes the saver: the fourth move of more than 75
// pixels from the last counted position; the count restarts when a second
// or third counted move comes more than 10 s after the first.
bool CheckMouseExit(MouseExitState& state, bool ignoreMouseMove, float x, float y, uint32_t nowTick);

// The saver window's input: events in, closes and captures out. A keystroke
// arrives as its key-down, then its character; it closes the saver at most
// once, and a close already in progress ignores further requests. A close
// that was cancelled (the password) lets the next request through.
class SaverInput {
 public:
  std::function<void()> closeSaver;
  std::function<void(SaverKeyAction)> capture;
  bool captureKeys = false;
  bool ignoreMouseMove = false;
  MouseExitState mouse;

  void KeyDown(int32_t keyCode);
  void KeyPress(char32_t character);
  void MouseDown();
  void MouseMove(float x, float y, uint32_t nowTick);

 private:
  void Act(SaverKeyAction action);
  void Close();
  bool closing_ = false;
  bool strokeClosed_ = false;
};

// The family's products in cycling order; index 5 is this product.
inline constexpr const char* kFamilyProducts[6] = {"SAFFREL", "QUORRIL", "DUNMERE", "BRISQUELL", "PELLORY", "VELTRANE"};
// The product shown by the saver ("Nerx Veltrane").
inline constexpr const char* kAppProductName = "Nerx Veltrane";

// The saver file that product cycling makes the system's screen saver: the
// first existing "NERX <product>.SCR" in the program folder after this
// product in list order, this product itself last. Empty when the product
// name is not in the list or no file exists.
std::optional<std::string> ProductCyclingTarget(std::string_view productName, const std::string& programFolder,
                                                const std::function<bool(const std::string&)>& fileExists);

// The services the close path uses, replaceable by tests.
struct SaverServices {
  std::string programFolder;                            // where the family's saver files lie
  std::function<bool(const std::string&)> fileExists;   // default: a regular file exists
  // SystemParametersInfo (SPI_SCREENSAVERRUNNING): nothing on this platform.
  std::function<void(bool running)> screenSaverRunning;
};
SaverServices& CurrentSaverServices();

// "ScreenSaveUsePassword" of "Control Panel\Desktop" is a number other than 0.
bool IsSaverPasswordOn();
// True unless the Windows 9x family asks for the saver password and it is
// not given (the password provider of core/system.h).
bool VerifySaverPassword(int32_t windowHandle);
// Tells a Windows 9x system with password protection that a saver runs.
void SetSaverRunning(bool running);
// With "Adv_CycleProduct" = 1 (family setting): points the system's
// screen-saver value at the next installed product of the family.
void CycleSaverProduct();

// What closing the saver window does (its QueryUnload): sets the stop flag;
// on a failed password clears it again and returns false (the close is
// cancelled); otherwise the exit fade, the cursor, unhook, product cycling,
// and true.
bool SaverQueryUnload(int32_t windowHandle, const std::function<void()>& unhook);

}  // namespace nerx

#endif
