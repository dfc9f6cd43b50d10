// Stands in for WinHelpA: the program's help is a folder of HTML pages
// beside the program (help/<context>.html, help/index.html for the
// contents, help/search.html for the keyword index), shown in one text
// browser window "Nerx Veltrane Help". Each call makes that window a
// top-level child of the calling window, so a modal window does not block
// it.
// Cannot: read compiled WinHelp files, or full-text search (the search page
// is a fixed keyword index); pages link only to other local pages. Being the
// child of the window it was last opened from, the help window closes with
// that window.
#ifndef NERX_PLATFORM_HELP_QT_H
#define NERX_PLATFORM_HELP_QT_H

#include <cstdint>
#include <string>

class QTextBrowser;
class QWidget;

namespace nerx::platform {

// The WinHelp commands the program uses.
constexpr uint32_t kHelpContext = 1;   // show the page of a context number
constexpr uint32_t kHelpQuit = 2;      // close the help window
constexpr uint32_t kHelpContents = 3;  // the contents page
constexpr uint32_t kHelpFinder = 11;   // the keyword index

// helpFile is the help file's path as the program keeps it (G_sHelpFile);
// its folder holds help/. Returns false when nothing could be shown (a
// missing page shows nothing, an unknown command does nothing).
bool WinHelp(QWidget* owner, const std::string& helpFile, uint32_t command, uint32_t data);

// The page a show command names: <folder of helpFile>/help/<page>, or empty
// for HELP_QUIT and unknown commands. The page need not exist.
std::string HelpPagePath(const std::string& helpFile, uint32_t command, uint32_t data);

// The help window while it exists (tests).
QTextBrowser* HelpViewer();

}  // namespace nerx::platform

#endif
