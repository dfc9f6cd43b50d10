#include "app/dispatch.h"

#include "core/numeric.h"

namespace {

// The text after the switch read as a number, rounded; nothing readable or a
// number that does not fit gives 0.
int32_t HandleAfterSwitch(std::string_view commandLine) {
  return RoundToLong(Val(commandLine.substr(2))).value_or(0);
}

// The last four characters, upper-cased, are "." and the extension.
bool EndsWithTemplateExt(std::string_view line, std::string_view templateExt) {
  return templateExt.size() == 3 && line.size() >= 4 && line[line.size() - 4] == '.' &&
         UpperAscii(line.substr(line.size() - 3)) == UpperAscii(templateExt);
}

// Here absolute paths begin with "/", so "/srv/...", "/proc/..." or
// "/check/..." start with the two characters of a switch. A switch's word
// (up to a blank or a colon) never holds a second "/"; a template path
// below a folder always does.
bool IsTemplatePathNotSwitch(std::string_view line, std::string_view templateExt) {
  if (!EndsWithTemplateExt(line, templateExt)) return false;
  const std::string_view word = line.substr(0, line.find_first_of(" :"));
  return word.size() > 1 && word.find('/', 1) != std::string_view::npos;
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line.push_back(' ');
    line += args[i];
  }
  return line;
}

StartCommand ParseCommandLine(std::string_view commandLine, std::string_view templateExt) {
  StartCommand command;
  if (TrimBlanks(commandLine).empty()) {
    command.action = StartAction::Configure;
    return command;
  }
  // A template path below a folder has no switch, whatever it begins with.
  const std::string head =
      IsTemplatePathNotSwitch(commandLine, templateExt) ? std::string() : UpperAscii(commandLine.substr(0, 2));
  if (head == "/C") {
    command.action = StartAction::Configure;
  } else if (head == "/S") {
    command.action = StartAction::FullScreen;
  } else if (head == "/P") {
    command.action = StartAction::Preview;
    command.handle = HandleAfterSwitch(commandLine);
  } else if (head == "/A") {
    command.action = StartAction::ChangePassword;
    command.handle = HandleAfterSwitch(commandLine);
  } else if (EndsWithTemplateExt(commandLine, templateExt)) {
    command.action = StartAction::TemplateStart;
    command.templatePath = std::string(commandLine);
  } else {
    command.action = StartAction::RunSaver;
  }
  return command;
}
