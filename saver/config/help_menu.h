// The properties window's Help menu without a widget: the item numbers, the
// maker's links, and keeping the user's cycle values around the About
// window (whose animation loads theme records over them).
#ifndef NERX_CONFIG_HELP_MENU_H
#define NERX_CONFIG_HELP_MENU_H

#include <cstdint>
#include <functional>
#include <string>

namespace nerx {

// Help menu items, by the index the menu passes.
constexpr int32_t kHelpItemContents = 0;
constexpr int32_t kHelpItemSearch = 1;
constexpr int32_t kHelpItemDiagnostics = 3;
constexpr int32_t kHelpItemFeedback = 5;
constexpr int32_t kHelpItemHomePage = 6;
constexpr int32_t kHelpItemFaq = 7;
constexpr int32_t kHelpItemAbout = 9;

// "mailto:" address "?Subject=" the product name with every blank as "%20",
// "%20Feedback%20&Body=" (an empty body).
std::string FeedbackLink();
// The maker's home page and FAQ page as web links.
std::string HomePageLink();
std::string FaqLink();

// Runs show, then puts back the minimum, maximum and period of both cycled
// properties as they were before.
void RunKeepingCycleProps(const std::function<void()>& show);

}  // namespace nerx

#endif
