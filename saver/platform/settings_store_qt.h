// Stands in for the Windows registry (advapi32 RegCreateKeyEx, RegOpenKeyEx,
// RegSetValueEx, RegQueryValueEx) behind the program's settings store.
//
// What it does: the key "SOFTWARE\Nerx\" + product + "\" + section of the
// current user becomes the INI file $XDG_CONFIG_HOME/Nerx/<product>.ini
// (QSettings, organisation "Nerx", application "Veltrane" or "Nerx_ALL"),
// one group per section, "\" of a section mapped to "/" (so "General\Main"
// is the sub-group Main of General). Every value is text. Every call opens a
// fresh QSettings object, because the properties window, the saver and the
// preview are separate processes that must see each other's writes; a write
// is checked with sync() and status(); reads never need write access.
//
// System keys ("Control Panel\Desktop" and the like) live in a stand-in file
// of their own, $XDG_CONFIG_HOME/Nerx/SystemKeys.ini, group = root + path;
// a value "dword:0000002a" is a number, anything else text. Nothing of
// another program's configuration is read or written.
//
// What it cannot do: only the current user's hive exists (the program uses
// no other); there are no value types besides text and the stand-in numbers;
// the 255-byte read buffer is applied by the portable readers, in UTF-8 bytes.
#ifndef NERX_PLATFORM_SETTINGS_STORE_QT_H
#define NERX_PLATFORM_SETTINGS_STORE_QT_H

#include <QString>

#include "core/store.h"

namespace nerx::platform {

class QtSettingsStore : public nerx::SettingsStore {
 public:
  // baseFolder empty: the user's configuration folder (XDG_CONFIG_HOME);
  // otherwise the files are <baseFolder>/Nerx/<product>.ini (tests).
  explicit QtSettingsStore(QString baseFolder = {});

  std::optional<std::string> Read(const SettingAddress& at) override;
  bool Write(const SettingAddress& at, std::string_view text) override;
  std::optional<SystemValue> ReadSystem(Hive root, std::string_view path, std::string_view name) override;
  bool WriteSystemText(Hive root, std::string_view path, std::string_view name, std::string_view text) override;

  // The file that holds a product's settings.
  QString FileFor(std::string_view product) const;

 private:
  QString base_;
};

}  // namespace nerx::platform

#endif
