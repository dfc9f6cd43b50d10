// The Help menu of the properties window: the maker's links, the help pages
// and the About item, which leaves the user's cycle values as they were.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <string>
#include <vector>

#include "config/help_menu.h"
#include "config/help_menu_qt.h"
#include "config/props_links.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "engine/cycle_props.h"
#include "platform/help_qt.h"
#include "platform/links_qt.h"
#include "saver/platform/process_helpers.h"

namespace {

using nerx::HelpMenuCommand;

// The links are compared as whole strings because they are handed on as they are. In the mail link
// each blank of the subject is written as %20, so a raw blank anywhere would mean an unescaped
// part.
TEST(HelpLinks, TheFeedbackLinkIsExactAndHoldsNoBlank) {
  const std::string link = nerx::FeedbackLink();
  EXPECT_EQ(link, "mailto:feedback@example.org?Subject=Nerx%20Veltrane%20Feedback%20&Body=");
  EXPECT_EQ(link.find(' '), std::string::npos);
  EXPECT_EQ(nerx::HomePageLink(), "https://www.example.org/nerx");
  EXPECT_EQ(nerx::FaqLink(), "https://www.example.org/nerx/faq");
}

// Swaps the process-wide opener for one that only records, so no browser or mail program starts,
// and puts the former one back at the end. The lambda keeps this pointer, so the object must stay
// where it was built.
struct OpenedLink {
  std::vector<std::string> urls;
  nerx::platform::UrlOpener previous;
  OpenedLink() {
    previous = nerx::platform::SetUrlOpener([this](const QUrl& u) {
      // The encoded form keeps %20 as it is, so the text can be compared with the link exactly.
      urls.push_back(u.toEncoded().toStdString());
      return true;
    });
  }
  ~OpenedLink() { nerx::platform::SetUrlOpener(std::move(previous)); }
};

TEST(HelpMenuCommand, TheLinkItemsOpenTheMakersPages) {
  nerxtest::QtApp();
  QWidget props;
  const struct {
    int item;
    std::string url;
  } cases[] = {
      {nerx::kHelpItemFeedback, "mailto:feedback@example.org?Subject=Nerx%20Veltrane%20Feedback%20&Body="},
      {nerx::kHelpItemHomePage, "https://www.example.org/nerx"},
      {nerx::kHelpItemFaq, "https://www.example.org/nerx/faq"},
  };
  for (const auto& c : cases) {
    OpenedLink opened;
    nerx::ScopedMessageBoxAnswer box(nerx::kIdOk);
    HelpMenuCommand(&props, c.item);
    ASSERT_EQ(opened.urls.size(), 1u) << c.item;
    EXPECT_EQ(opened.urls[0], c.url);
    EXPECT_TRUE(box.asked().empty());
  }
  // Separators and unknown items do nothing.
  for (int item : {2, 4, 8, 10, -1}) {
    OpenedLink opened;
    nerx::ScopedMessageBoxAnswer box(nerx::kIdOk);
    HelpMenuCommand(&props, item);
    EXPECT_TRUE(opened.urls.empty()) << item;
    EXPECT_TRUE(box.asked().empty()) << item;
  }
}

TEST(HelpMenuCommand, ContentsAndSearchShowTheirPagesOwnedByTheWindow) {
  nerxtest::QtApp();
  // Needs NERX_BIN_DIR in the environment. The pages are looked up from the help file's path, so
  // it is set before the first command.
  G_sHelpFile = std::string(std::getenv("NERX_BIN_DIR")) + "/Nerx_Gen.hlp";
  QWidget props;
  props.show();
  HelpMenuCommand(&props, nerx::kHelpItemContents);
  QTextBrowser* viewer = nerx::platform::HelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->parentWidget(), &props);
  EXPECT_TRUE(viewer->source().toLocalFile().endsWith(QLatin1String("help/index.html")));
  // The pointer from the first command is used again: Search turns the page in the same viewer. As
  // a child of props, the viewer is deleted with it.
  HelpMenuCommand(&props, nerx::kHelpItemSearch);
  EXPECT_TRUE(viewer->source().toLocalFile().endsWith(QLatin1String("help/search.html")));
  G_sHelpFile.clear();
}

TEST(HelpMenuCommand, AboutLeavesTheCycleValuesAsTheyWere) {
  nerxtest::QtApp();
  // Every slot differs from what the About callback writes below, so a single value not put back
  // would show.
  nerx::G_aCycleMin = {10.5f, 20.0f};
  nerx::G_aCycleMax = {300.0f, 99.0f};
  nerx::G_aCycleFrames = {1000, 2000};
  nerx::PropsLinks saved = nerx::CurrentPropsLinks();
  bool shown = false;
  nerx::CurrentPropsLinks().showAbout = [&](QWidget*) {
    // The About animation loads theme records.
    shown = true;
    nerx::G_aCycleMin = {1.0f, 2.0f};
    nerx::G_aCycleMax = {3.0f, 4.0f};
    nerx::G_aCycleFrames = {5, 6};
  };
  QWidget props;
  HelpMenuCommand(&props, nerx::kHelpItemAbout);
  // The callback holds a reference to the local shown, so it must be out of the shared links
  // before the test returns.
  nerx::CurrentPropsLinks() = saved;
  EXPECT_TRUE(shown);
  EXPECT_EQ(nerx::G_aCycleMin, (std::array<float, 2>{10.5f, 20.0f}));
  EXPECT_EQ(nerx::G_aCycleMax, (std::array<float, 2>{300.0f, 99.0f}));
  EXPECT_EQ(nerx::G_aCycleFrames, (std::array<int32_t, 2>{1000, 2000}));
}

TEST(HelpMenuCommand, WindowsNotBuiltYetSaySoOnStandardError) {
  nerxtest::QtApp();
  nerx::PropsLinks saved = nerx::CurrentPropsLinks();
  // An empty callback stands for a window that does not exist. The command must then report on
  // standard error instead of calling it.
  nerx::CurrentPropsLinks().showAbout = nullptr;
  nerx::CurrentPropsLinks().showSystemDiag = nullptr;
  QWidget props;
  testing::internal::CaptureStderr();
  HelpMenuCommand(&props, nerx::kHelpItemAbout);
  HelpMenuCommand(&props, nerx::kHelpItemDiagnostics);
  const std::string err = testing::internal::GetCapturedStderr();
  nerx::CurrentPropsLinks() = saved;
  EXPECT_NE(err.find("About window is not built yet"), std::string::npos) << err;
  EXPECT_NE(err.find("System Diagnostics window is not built yet"), std::string::npos) << err;
}

}  // namespace
