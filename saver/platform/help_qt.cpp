/*
 * Opens local HTML help pages in a single reusable browser window. WinHelp turns the command into
 * a path with HelpPagePath, checks that the file can be read, then creates or re-parents the
 * viewer and loads the page. The viewer belongs to its current owner window and is reached through
 * a QPointer.
 */
#include "platform/help_qt.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace nerx::platform {

namespace {

QPointer<QTextBrowser>& Viewer() {
  // The pointer clears itself when the owner window deletes the viewer, so the next request builds
  // a new one instead of using a dead object.
  static QPointer<QTextBrowser> viewer;
  return viewer;
}

std::string HelpFolder(const std::string& helpFile) {
  const size_t slash = helpFile.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : helpFile.substr(0, slash);
  // Must precede the back() call, which is undefined on an empty string. "/a.hlp" gives "/help/",
  // "a.hlp" gives "./help/" and "/opt/a.hlp" gives "/opt/help/".
  if (folder.empty()) folder = "/";
  if (folder.back() != '/') folder += '/';
  return folder + "help/";
}

}  // namespace

std::string HelpPagePath(const std::string& helpFile, uint32_t command, uint32_t data) {
  switch (command) {
    case kHelpContext:
      return HelpFolder(helpFile) + std::to_string(data) + ".html";
    case kHelpContents:
      return HelpFolder(helpFile) + "index.html";
    case kHelpFinder:
      return HelpFolder(helpFile) + "search.html";
    default:
      return {};
  }
}

QTextBrowser* HelpViewer() { return Viewer().data(); }

bool WinHelp(QWidget* owner, const std::string& helpFile, uint32_t command, uint32_t data) {
  QPointer<QTextBrowser>& viewer = Viewer();
  // Handled before the path is built, because quitting has no page and would otherwise be reported
  // as a failure.
  if (command == kHelpQuit) {
    if (viewer) viewer->close();
    return true;
  }
  const std::string page = HelpPagePath(helpFile, command, data);
  if (page.empty()) return false;
  const QFileInfo file(QString::fromStdString(page));
  // Checked before the viewer is touched, so a missing page leaves an open help window as it was.
  if (!file.isFile() || !file.isReadable()) return false;

  if (!viewer) {
    viewer = new QTextBrowser();
    viewer->setParent(owner, Qt::Window);
    // Closing then merely hides the window, and the next request shows the same object again.
    viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    viewer->setObjectName(QStringLiteral("helpViewer"));
    viewer->setWindowTitle(QStringLiteral("Nerx Veltrane Help"));
    // Pages link to each other only; nothing leaves the help folder.
    viewer->setOpenExternalLinks(false);
    viewer->resize(560, 480);
  } else if (viewer->parentWidget() != owner) {
    // A modal window blocks every window that is not its own child: the
    // help window moves to whichever window asks for it.
    const bool wasVisible = viewer->isVisible();
    // Qt::Window is passed again because re-parenting resets the window flags; without it the
    // viewer would be embedded inside owner.
    viewer->setParent(owner, Qt::Window);
    if (wasVisible) viewer->hide();
  }
  viewer->setSearchPaths({file.absolutePath()});
  viewer->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return true;
}

}  // namespace nerx::platform
