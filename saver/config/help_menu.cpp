/*
 * Builds the mail and web links of the Help menu from the product constants, and shields the cycle
 * minimum, maximum and period globals from whatever a callback does to them.
 */
#include "config/help_menu.h"

#include "core/product.h"
#include "engine/cycle_props.h"

namespace nerx {

std::string FeedbackLink() {
  std::string link = "mailto:";
  link += product::kFeedbackMail;
  link += "?Subject=";
  for (const char* c = product::kName; *c; ++c) {
    if (*c == ' ')
      link += "%20";
    else
      link += *c;
  }
  link += "%20Feedback%20";
  link += "&Body=";
  return link;
}

std::string HomePageLink() { return std::string(product::kWebScheme) + product::kHomePage; }

std::string FaqLink() { return std::string(product::kWebScheme) + product::kFaqPage; }

void RunKeepingCycleProps(const std::function<void()>& show) {
  const auto min = G_aCycleMin;
  const auto max = G_aCycleMax;
  const auto frames = G_aCycleFrames;
  // An empty function is skipped, because calling one would throw std::bad_function_call.
  if (show) show();
  G_aCycleMin = min;
  G_aCycleMax = max;
  G_aCycleFrames = frames;
}

}  // namespace nerx
