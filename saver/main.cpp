// Nerx Veltrane: the program's entry.
//
// Main measures the screens, prepares the settings and tables the windows
// need, then carries out the command line: "/C" or nothing opens the
// properties window, "/S" runs the saver full screen, "/P <window id>" runs
// the preview inside that X11 window, "/A <id>" asks for the Windows 9x
// password change (nothing on this platform), a path ending in ".vlt" loads
// that template and runs the saver; anything else runs the saver.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/frmPreview.h"
#include "app/frmSaver.h"
#include "core/globals.h"
#include "app/startup.h"
#include "config/config_links_qt.h"
#include "config/frmProps.h"
#include "info/info_links_qt.h"
#include "video/video_links_qt.h"
#include "engine/template_file.h"
#include "platform/system_qt.h"

namespace {

// The windows and runs each command leads to. A window that exists sets its
// handler here.
StartHandlers ProgramHandlers() {
  StartHandlers h;
  h.showProperties = [] { nerx::ShowPropertiesWindow(); };
  h.runSaver = [] { nerx::RunSaver(); };
  h.showPreview = [] { nerx::RunPreview(); };
  // A template that cannot be read changes nothing: the saver then runs
  // with the stored settings.
  h.loadTemplateIntoRegistry = [](const std::string& path, bool full) {
    return nerx::LoadTemplateIntoRegistry(path, full);
  };
  return h;
}

bool AnyWindowOpen() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) return true;
  }
  return false;
}

}  // namespace

// Runs the start-up and the command line; returns the process exit code.
int Main(const std::string& commandLine) {
  InitializeProgram(nerx::platform::ProgramFolder().toStdString());
  RunStartCommand(ParseCommandLine(commandLine, G_sTemplateExt), ProgramHandlers());
  // The properties window is modeless: the program lives until it closes.
  if (AnyWindowOpen()) return QApplication::exec();
  return 0;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Nerx Veltrane"));
  QApplication::setOrganizationName(QStringLiteral("Nerx"));
  nerx::platform::InstallQtPlatform();
  nerx::InstallConfigLinks();
  nerx::InstallVideoLinks();
  nerx::InstallInfoLinks();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Main(JoinCommandLine(args));
}
