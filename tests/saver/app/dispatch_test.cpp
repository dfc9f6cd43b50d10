/*
 * Feeds whole command lines to ParseCommandLine and checks the action, window handle and template
 * path it returns, then checks that JoinCommandLine builds such a line from separate arguments. A
 * template path with a second slash wins over the switch it happens to start with, while a bare
 * "/s.vlt" stays a switch.
 */
#include "app/dispatch.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseCommandLine, SwitchesAndTemplatePaths) {
  struct Case {
    const char* line;
    StartAction action;
    int32_t handle;
  } cases[] = {
      {"", StartAction::Configure, 0},
      {"   ", StartAction::Configure, 0},
      {"/c", StartAction::Configure, 0},
      {"/C:123", StartAction::Configure, 0},
      {"/s", StartAction::FullScreen, 0},
      {"/S", StartAction::FullScreen, 0},
      {" /S", StartAction::RunSaver, 0},  // only the empty test trims
      {"/p 12345", StartAction::Preview, 12345},
      {"/P   987654321", StartAction::Preview, 987654321},
      {"/p:12345", StartAction::Preview, 0},
      {"/p 0", StartAction::Preview, 0},
      {"/p 12.5", StartAction::Preview, 12},
      {"/p 99999999999", StartAction::Preview, 0},
      {"/a 77", StartAction::ChangePassword, 77},
      {"/A", StartAction::ChangePassword, 0},
      {"/x", StartAction::RunSaver, 0},
      {"hello", StartAction::RunSaver, 0},
      {"vlt", StartAction::RunSaver, 0},
  };
  // The handle is the whole number after the blank: "12.5" gives 12, and "/p:12345" gives 0
  // because no blank follows the switch. 99999999999 is beyond 2147483647 and gives 0, not a
  // wrapped number.
  for (const auto& c : cases) {
    StartCommand cmd = ParseCommandLine(c.line);
    EXPECT_EQ(cmd.action, c.action) << '"' << c.line << '"';
    EXPECT_EQ(cmd.handle, c.handle) << '"' << c.line << '"';
    EXPECT_TRUE(cmd.templatePath.empty());
  }
}

TEST(ParseCommandLine, TemplatePathInAnyCaseButNotQuoted) {
  for (const char* path : {"/home/u/My Themes/Blue.VLT", "/home/u/My Themes/blue.vlt", "x.Vlt", ".vlt"}) {
    StartCommand cmd = ParseCommandLine(path);
    EXPECT_EQ(cmd.action, StartAction::TemplateStart) << path;
    EXPECT_EQ(cmd.templatePath, path);
  }
  // The quotes stay part of the text, so the line ends in a quote instead of the template ending
  // and falls through to a plain saver run.
  EXPECT_EQ(ParseCommandLine("\"/home/u/My Themes/Blue.vlt\"").action, StartAction::RunSaver);
  // Folders that begin with a switch's two characters are still folders.
  for (const char* path : {"/check/work/Blue Theme.VLT", "/srv/themes/a.vlt", "/proc/x.vlt", "/a/b.vlt",
                           "/Snap/My Themes/c.VLT"}) {
    StartCommand cmd = ParseCommandLine(path);
    EXPECT_EQ(cmd.action, StartAction::TemplateStart) << path;
    EXPECT_EQ(cmd.templatePath, path);
  }
  // A switch's own word has no second "/", whatever follows it.
  struct Case {
    const char* line;
    StartAction action;
  } switches[] = {
      {"/s.vlt", StartAction::FullScreen},
      {"/s x/y.vlt", StartAction::FullScreen},
      {"/c:/home/u/a.vlt", StartAction::Configure},
      {"/p 12 /x.vlt", StartAction::Preview},
      {"/srv/themes/a.txt", StartAction::FullScreen},
  };
  // "/srv/themes/a.txt" has the second slash but not the template ending, so its first two
  // characters count as "/s".
  for (const auto& c : switches) EXPECT_EQ(ParseCommandLine(c.line).action, c.action) << c.line;
}

TEST(JoinCommandLine, SingleBlanks) {
  EXPECT_EQ(JoinCommandLine({}), "");
  EXPECT_EQ(JoinCommandLine({"/p", "12345"}), "/p 12345");
  // A path split at its blank becomes whole again, which the parser needs because it looks at the
  // ending of the full line.
  EXPECT_EQ(JoinCommandLine({"/home/u/My", "Themes/a.vlt"}), "/home/u/My Themes/a.vlt");
  EXPECT_EQ(ParseCommandLine(JoinCommandLine({"/p", "12345"})).handle, 12345);
}

}  // namespace
