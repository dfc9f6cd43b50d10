// Stands in for the parts of Windows the start-up asks about: kernel32
// GetVersionExA (the platform id), the Windows 9x password functions
// (PwdChangePasswordA, VerifyScreenSavePwd), the user's locale for numbers
// and the message box of the settings warning; and installs every platform
// service of saver/platform/ for the program.
//
// What it does: the platform id is 2 (the NT family, as on every current
// Windows), so the Windows 9x password paths stay off; the password provider
// has no functions (a change fails and is ignored, a check lets the saver
// close). Numbers of the user's locale follow QLocale::system().
//
// What it cannot do: there is no Windows 9x password store; a test that
// wants those paths injects its own platform id and provider.
#ifndef NERX_PLATFORM_SYSTEM_QT_H
#define NERX_PLATFORM_SYSTEM_QT_H

#include <QString>

#include "core/settings.h"
#include "core/system.h"

namespace nerx::platform {

inline constexpr int32_t kPlatformIdNt = 2;

// The provider of a system without the Windows 9x password functions.
class NoPasswordProvider : public nerx::PasswordProvider {
 public:
  bool ChangePassword(std::string_view, int32_t, int32_t, int32_t) override { return false; }
  bool VerifyPassword(int32_t) override { return true; }
};

// The number format of QLocale::system().
NumberFormat SystemNumberFormat();

// Installs the settings store, the screens, the window finder, the platform
// id, the password provider, the user's number format and the warning box.
// Needs a QGuiApplication (a QApplication for the message box).
void InstallQtPlatform();

// The folder of the running program.
QString ProgramFolder();

}  // namespace nerx::platform

#endif
