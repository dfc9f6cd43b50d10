// What the command line asks the program to do.
//
// The command line is the program's arguments joined by single blanks. The
// switch tests look only at the first two characters, upper-cased; only the
// empty test trims blanks, so " /S" is no switch. A template path whose
// folder begins with those two characters ("/srv/x/Blue.vlt") is still a
// template: its first word holds a second "/", which no switch does.
#ifndef NERX_APP_DISPATCH_H
#define NERX_APP_DISPATCH_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class StartAction {
  Configure,       // "" or "/C": bring an open properties window forward, or show one
  FullScreen,      // "/S": run the saver unless one of this program already runs
  Preview,         // "/P <id>": preview inside the host window `handle`
  ChangePassword,  // "/A <id>": Windows 9x password change for window `handle`
  TemplateStart,   // ends in ".VLT": load `templatePath` into the settings, then run
  RunSaver,        // anything else: run the saver
};

struct StartCommand {
  StartAction action = StartAction::RunSaver;
  int32_t handle = 0;        // Preview, ChangePassword
  std::string templatePath;  // TemplateStart: the whole command line, unchanged
  bool operator==(const StartCommand&) const = default;
};

// Captions the dispatch looks for.
inline constexpr const char* kPropertiesCaption = "Nerx Veltrane Properties";
inline constexpr const char* kSaverCaption = "ZIVO:Nerx Veltrane 3.2";

std::string JoinCommandLine(const std::vector<std::string>& args);
// templateExt is the extension without dot ("VLT").
StartCommand ParseCommandLine(std::string_view commandLine, std::string_view templateExt = "VLT");

#endif
