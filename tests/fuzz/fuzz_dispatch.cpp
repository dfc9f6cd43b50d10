// The command-line dispatch over arbitrary text, once as one command line and
// once as the arguments the text splits into at blanks and NUL bytes (the way
// the program receives them, joined again by single blanks).
//
// Besides the sanitizers it checks the promises the start-up relies on: a
// blank line configures, only the switch's two characters pick the action
// (a template path below a folder aside),
// a template start carries the whole line, and a handle is only given to the
// two switches that take one.
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "core/numeric.h"
#include "fuzz_input.h"

namespace {

void CheckCommand(const std::string& line) {
  const StartCommand c = ParseCommandLine(line, "VLT");
  if (TrimBlanks(line).empty()) {
    FUZZ_CHECK(c.action == StartAction::Configure);
    return;
  }
  const std::string head = UpperAscii(line.substr(0, 2));
  // A template path below a folder may begin with a switch's two characters;
  // otherwise those two characters pick the action.
  const std::string word = line.substr(0, line.find_first_of(" :"));
  const bool folderPath = word.size() > 1 && word.find('/', 1) != std::string::npos;
  const bool switchHead = head == "/C" || head == "/S" || head == "/P" || head == "/A";
  if (c.action == StartAction::TemplateStart && switchHead) FUZZ_CHECK(folderPath);
  if (c.action != StartAction::TemplateStart) {
    if (head == "/C") FUZZ_CHECK(c.action == StartAction::Configure);
    if (head == "/S") FUZZ_CHECK(c.action == StartAction::FullScreen);
    if (head == "/P") FUZZ_CHECK(c.action == StartAction::Preview);
    if (head == "/A") FUZZ_CHECK(c.action == StartAction::ChangePassword);
  }
  if (c.action != StartAction::Preview && c.action != StartAction::ChangePassword) FUZZ_CHECK(c.handle == 0);
  if (c.action == StartAction::TemplateStart) {
    FUZZ_CHECK(c.templatePath == line);
    FUZZ_CHECK(UpperAscii(line.substr(line.size() - 4)) == ".VLT");
  } else {
    FUZZ_CHECK(c.templatePath.empty());
  }
  // The same line under another extension never changes a switch, unless it
  // makes the line a template path below a folder.
  const StartCommand other = ParseCommandLine(line, "XYZ");
  if (c.action != StartAction::TemplateStart && c.action != StartAction::RunSaver &&
      !(other.action == StartAction::TemplateStart && folderPath))
    FUZZ_CHECK(other == c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const std::string_view text = in.Rest();
  CheckCommand(std::string(text));

  std::vector<std::string> args;
  std::string current;
  for (char ch : text) {
    if (ch == ' ' || ch == '\0') {
      if (!current.empty()) args.push_back(current);
      current.clear();
    } else {
      current.push_back(ch);
    }
  }
  if (!current.empty()) args.push_back(current);
  CheckCommand(JoinCommandLine(args));
  return 0;
}
