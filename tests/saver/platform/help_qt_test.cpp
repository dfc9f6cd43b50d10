// The help stand-in: pages beside the program, one help window that follows
// its caller, and the pages every window asks for.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <set>
#include <string>

#include "platform/help_qt.h"
#include "process_helpers.h"

namespace {

using nerx::platform::HelpPagePath;
using nerx::platform::HelpViewer;
using nerx::platform::WinHelp;

// The help file's path as the program keeps it: beside the built program.
std::string BuiltHelpFile() { return std::string(std::getenv("NERX_BIN_DIR")) + "/Nerx_Gen.hlp"; }
// The pages lie in a help folder next to the help file, where HelpPagePath also looks. The
// trailing slash lets callers append a page name directly.
QString BuiltHelpFolder() { return QString::fromLocal8Bit(std::getenv("NERX_BIN_DIR")) + "/help/"; }

// Every context number a window of the program shows: the properties
// window's controls, the template window, the advanced settings, the video
// window and the diagnostics window.
const std::set<int> kContexts = {200,  250,  251,  252,  253,  259,  260,  261,  262,  263,  264,  270,
                                 271,  275,  277,  295,  500,  550,  620,  630,  635,  1090, 1091, 1092,
                                 1093, 1094, 4050, 5010, 5015, 5020, 5025, 5030, 5040, 5060, 5061, 5065,
                                 5066, 5080, 5082, 5084, 5085, 5086, 5087, 5088, 8000, 8500};

// Context numbers given to controls in the window forms (a dynamic property
// "helpContext" in a .ui file) and in code (SetHelpContext(..., n) and
// WinHelp(..., kHelpContext, n)).
std::set<int> ContextsInSources() {
  std::set<int> found;
  const QString root = QString::fromLocal8Bit(std::getenv("NERX_SOURCE_DIR")) + "/saver";
  // Further attributes between the property name and the closing bracket are skipped.
  const QRegularExpression uiContext(
      QStringLiteral("<property name=\"helpContext\"[^>]*>\\s*<number>(\\d+)</number>"));
  // Only a literal number right before the closing parenthesis is captured: SetHelpContext(button,
  // 8000) yields 8000. A number passed through a variable or constant is not found, so kContexts
  // has to list it.
  const QRegularExpression codeContext(QStringLiteral("(?:SetHelpContext\\([^,;]*,|kHelpContext,)\\s*(\\d+)\\s*\\)"));
  QDirIterator it(root, {QStringLiteral("*.ui"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    const QRegularExpression& re = f.fileName().endsWith(QLatin1String(".ui")) ? uiContext : codeContext;
    for (auto m = re.globalMatch(text); m.hasNext();) found.insert(m.next().captured(1).toInt());
  }
  return found;
}

TEST(HelpPages, EveryContextInUseHasABuiltPage) {
  std::set<int> contexts = kContexts;
  for (int c : ContextsInSources()) contexts.insert(c);
  // The set is the union of both sources, so a number newly used in a form or a call needs a page
  // even when kContexts has not been extended.
  for (int c : contexts) {
    EXPECT_TRUE(QFileInfo(BuiltHelpFolder() + QString::number(c) + QStringLiteral(".html")).isFile()) << c;
  }
  // These two carry no context number; the contents and finder commands open them.
  EXPECT_TRUE(QFileInfo(BuiltHelpFolder() + QStringLiteral("index.html")).isFile());
  EXPECT_TRUE(QFileInfo(BuiltHelpFolder() + QStringLiteral("search.html")).isFile());
}

TEST(HelpPages, EveryLinkOfEveryPageResolvesToAPage) {
  const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
  QDir folder(BuiltHelpFolder());
  const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
  // One page for each listed context plus index and search. Without this check an empty folder
  // would pass the loop below without testing a link.
  ASSERT_GE(pages.size(), static_cast<qsizetype>(kContexts.size() + 2));
  std::set<QString> linkedFromIndex;
  for (const QString& page : pages) {
    QFile f(folder.filePath(page));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = href.globalMatch(text); m.hasNext();) {
      const QString target = m.next().captured(1);
      // A colon would mean a scheme such as "http:", and links have to stay inside the folder.
      EXPECT_FALSE(target.contains(QLatin1Char(':'))) << page.toStdString() << " leaves the help: " << target.toStdString();
      // The whole target is taken as a file name, so a link with a fragment, such as
      // "500.html#top", would fail here.
      EXPECT_TRUE(QFileInfo(folder.filePath(target)).isFile()) << page.toStdString() << " -> " << target.toStdString();
      if (page == QLatin1String("index.html")) linkedFromIndex.insert(target);
    }
  }
  // The contents reach every topic.
  for (int c : kContexts) EXPECT_TRUE(linkedFromIndex.count(QString::number(c) + QStringLiteral(".html"))) << c;
}

TEST(HelpPages, TheKeywordIndexIsAlphabetical) {
  QFile f(BuiltHelpFolder() + QStringLiteral("search.html"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // Takes the text from the start of a list item up to its first colon; an item with a tag before
  // the colon is not matched.
  const QRegularExpression entry(QStringLiteral("<li>([^:<]+):"));
  QStringList words;
  for (auto m = entry.globalMatch(text); m.hasNext();) words << m.next().captured(1);
  // An empty list equals its sorted copy, so the comparison below means something only if the
  // pattern really found entries.
  ASSERT_GT(words.size(), 20);
  QStringList sorted = words;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(words, sorted);
}

// The page path is the help file's folder plus "help/" and a name, so context 8000 gives
// "8000.html". A help file in the root must not produce a double slash, and one without a folder
// resolves against ".". An empty result means that the command has no page, as for quit and the
// unknown command 4.
TEST(HelpPagePath, CommandsNameTheirPagesBesideTheHelpFile) {
  struct Case {
    std::string helpFile;
    uint32_t command, data;
    std::string page;
  } cases[] = {
      {"/opt/nv/Nerx_Gen.hlp", nerx::platform::kHelpContext, 8000, "/opt/nv/help/8000.html"},
      {"/opt/nv/Nerx_Gen.hlp", nerx::platform::kHelpContents, 0, "/opt/nv/help/index.html"},
      {"/opt/nv/Nerx_Gen.hlp", nerx::platform::kHelpFinder, 0, "/opt/nv/help/search.html"},
      {"/Nerx_Gen.hlp", nerx::platform::kHelpContext, 500, "/help/500.html"},
      {"Nerx_Gen.hlp", nerx::platform::kHelpContext, 500, "./help/500.html"},
      {"/opt/nv/Nerx_Gen.hlp", nerx::platform::kHelpQuit, 0, ""},
      {"/opt/nv/Nerx_Gen.hlp", 4, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpPagePath(c.helpFile, c.command, c.data), c.page) << c.page;
}

TEST(WinHelp, OneWindowShowsThePageAndQuitClosesIt) {
  nerxtest::QtApp();
  QWidget owner;
  owner.show();
  ASSERT_TRUE(WinHelp(&owner, BuiltHelpFile(), nerx::platform::kHelpContext, 8000));
  QTextBrowser* viewer = HelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Nerx Veltrane Help"));
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->isWindow());
  // The viewer is a window of its own and still a child of its caller, so Qt destroys it together
  // with the owner.
  EXPECT_EQ(viewer->parentWidget(), &owner);
  EXPECT_TRUE(viewer->source().toLocalFile().endsWith(QLatin1String("/help/8000.html")));
  // The text shows that the page was loaded, not merely that its address was set.
  EXPECT_TRUE(viewer->toPlainText().contains(QLatin1String("Advanced settings")));

  ASSERT_TRUE(WinHelp(&owner, BuiltHelpFile(), nerx::platform::kHelpContents, 0));
  EXPECT_EQ(HelpViewer(), viewer);  // the same window
  EXPECT_TRUE(viewer->source().toLocalFile().endsWith(QLatin1String("/help/index.html")));
  ASSERT_TRUE(WinHelp(&owner, BuiltHelpFile(), nerx::platform::kHelpFinder, 0));
  EXPECT_TRUE(viewer->source().toLocalFile().endsWith(QLatin1String("/help/search.html")));

  // A missing page shows nothing and leaves the window as it was.
  EXPECT_FALSE(WinHelp(&owner, BuiltHelpFile(), nerx::platform::kHelpContext, 12345));
  EXPECT_TRUE(viewer->source().toLocalFile().endsWith(QLatin1String("/help/search.html")));
  EXPECT_FALSE(WinHelp(&owner, "/nonexistent/Nerx_Gen.hlp", nerx::platform::kHelpContents, 0));

  // Quit succeeds although HelpPagePath gives it no page, so an empty path alone must not count as
  // a failure.
  EXPECT_TRUE(WinHelp(&owner, BuiltHelpFile(), nerx::platform::kHelpQuit, 0));
  // This goes through the pointer taken earlier, so quit may close the window but must not delete
  // it on the spot.
  EXPECT_FALSE(viewer->isVisible());
}

TEST(WinHelp, AMissingPageOpensNoWindow) {
  nerxtest::QtApp();
  QWidget owner;
  EXPECT_FALSE(WinHelp(&owner, BuiltHelpFile(), nerx::platform::kHelpContext, 99999));
  // A viewer opened by an earlier test went away with that test's owner, so HelpViewer has to
  // return null then and not a stale pointer.
  EXPECT_EQ(HelpViewer(), nullptr);
}

// Follows a window's modal blocking: WindowBlocked and WindowUnblocked.
class BlockWatch : public QObject {
 public:
  bool blocked = false;
  // Returning false passes every event on, so watching does not change how the window behaves.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

// A modal dialog blocks the other windows except its own children, so help asked for from the
// dialog is usable only if the existing viewer moves under it.
TEST(WinHelp, TheWindowOpenedFromAModalDialogIsNotBlocked) {
  nerxtest::QtApp();
  QWidget main;
  main.show();
  ASSERT_TRUE(WinHelp(&main, BuiltHelpFile(), nerx::platform::kHelpContents, 0));
  QTextBrowser* viewer = HelpViewer();
  ASSERT_NE(viewer, nullptr);
  BlockWatch watch;
  // Installed before the dialog opens, or the blocking event would be missed.
  viewer->installEventFilter(&watch);
  QDialog dialog(&main);
  // Each flag starts at the opposite of what is expected below, so the test fails if the timer
  // callback never runs.
  bool shown = false, blockedBefore = false, childOfDialog = false, blockedAfter = true;
  // exec() does not return until the dialog closes, so the checks run from a timer that fires
  // inside its event loop, when the dialog is already modal.
  QTimer::singleShot(0, &dialog, [&] {
    blockedBefore = watch.blocked;  // the modal dialog blocks the help window of the main window
    shown = WinHelp(&dialog, BuiltHelpFile(), nerx::platform::kHelpContext, 8000);
    // Lets events still pending from the move arrive before the state is read.
    QCoreApplication::processEvents();
    // Giving a widget a new parent can hide it and turn it into an embedded child, so visibility
    // and window status are checked along with the parent.
    childOfDialog = HelpViewer() == viewer && viewer->parentWidget() == &dialog && viewer->isVisible() &&
                    viewer->isWindow();
    blockedAfter = watch.blocked;
    // Ends exec(); without it the test would wait forever.
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(blockedBefore);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(childOfDialog);
  EXPECT_FALSE(blockedAfter);
}

}  // namespace
