// The texts and rules of the Welcome and About windows that need no window:
// the welcome text, the About captions and credit lines, the links the About
// window opens, and its two hidden switches of the performance statistics.
#ifndef NERX_INFO_INFO_TEXTS_H
#define NERX_INFO_INFO_TEXTS_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

// "Thank you for installing ..." with the notes, features and contact lines.
std::string WelcomeText();
// "Welcome to Nerx Veltrane 3.2."
std::string WelcomeTitle();

// The About window's credit lines: a line that begins with a blank is an
// indented name line, any other a heading.
std::vector<std::string> AboutCreditLines();

std::string AboutVersionCaption();
std::string AboutSmallPrint();
std::string AboutCopyCaption();

// The recommendation mail (no recipient) and the mail to the maker (the web
// pages are the Help menu's, config/help_menu.h).
std::string TellFriendLink();
std::string MakerMailLink();

// An input box: title, prompt and default answer; empty when cancelled.
using InputBoxFunction =
    std::function<std::optional<std::string>(void* owner, std::string_view title, std::string_view prompt,
                                             std::string_view defaultAnswer)>;
// Installs the box (the program's over QInputDialog); returns the previous one.
InputBoxFunction SetInputBox(InputBoxFunction box);
std::optional<std::string> InputBox(void* owner, std::string_view title, std::string_view prompt,
                                    std::string_view defaultAnswer);

// The hidden switches: the performance log's frame threshold (DX_WriteLog,
// 0 also switches DX_ShowFPS off) and the frame-rate display (DX_ShowFPS, 1
// also sets DX_WriteLog to 100). Each asks through InputBox; a cancelled box
// or an answer of blanks writes nothing.
void AskPerformanceLogging(void* owner);
void AskPerformanceDisplay(void* owner);

inline constexpr const char* kLoggingTitle = "Nerx Product Performance Logging";
inline constexpr const char* kDisplayTitle = "Nerx Product Performance Display";

}  // namespace nerx

#endif
