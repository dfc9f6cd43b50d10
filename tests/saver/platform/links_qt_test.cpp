// Links: only web and mail links reach the desktop; every refusal or
// failure shows the box with the link.
#include <gtest/gtest.h>

#include <QUrl>
#include <string>
#include <vector>

#include "core/message_box.h"
#include "platform/links_qt.h"
#include "process_helpers.h"

namespace {

using nerx::platform::OpenLink;
using nerx::platform::SetUrlOpener;

// Installs an opener that records what it is given and answers `result`.
class RecordingOpener {
 public:
  // The lambda holds `this`, so the recorder must stay alive and in place while it is installed.
  // SetUrlOpener hands back the opener it replaces, which is kept for the destructor.
  explicit RecordingOpener(bool result) {
    previous_ = SetUrlOpener([this, result](const QUrl& url) {
      opened.push_back(url.toEncoded().toStdString());
      return result;
    });
  }
  // Puts the former opener back before the object goes, so no later link reaches a lambda with a
  // dangling `this`.
  ~RecordingOpener() { SetUrlOpener(std::move(previous_)); }
  std::vector<std::string> opened;

 private:
  nerx::platform::UrlOpener previous_;
};

TEST(OpenLink, WebAndMailLinksAreHandedOnUnchanged) {
  nerxtest::QtApp();
  const std::string links[] = {
      "https://www.example.org/nerx",
      "http://www.example.org/nerx/faq",
      "HTTPS://www.example.org/a%20b",
      "mailto:feedback@example.org?Subject=Nerx%20Veltrane%20Feedback%20&Body=",
  };
  const std::string expected[] = {
      "https://www.example.org/nerx",
      "http://www.example.org/nerx/faq",
      "https://www.example.org/a%20b",  // the scheme in lower case, "%20" kept
      "mailto:feedback@example.org?Subject=Nerx%20Veltrane%20Feedback%20&Body=",
  };
  for (size_t i = 0; i < std::size(links); ++i) {
    // A new recorder and box for each link, so the counts below belong to this link alone.
    RecordingOpener opener(true);
    nerx::ScopedMessageBoxAnswer box(nerx::kIdOk);
    OpenLink(nullptr, links[i]);
    ASSERT_EQ(opener.opened.size(), 1u) << links[i];
    EXPECT_EQ(opener.opened[0], expected[i]);
    EXPECT_TRUE(box.asked().empty()) << links[i];
  }
}

TEST(OpenLink, AnythingElseIsRefusedWithTheBox) {
  nerxtest::QtApp();
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "/etc/passwd",
      "www.example.org/nerx",  // no scheme: a relative path
      "javascript:alert(1)",
      "ftp://example.org/",
      "http://",
      "https://www.example.org/a b",  // not strictly encoded
      "mailto:",
      "--help",
  };
  for (const std::string& link : refused) {
    // This opener would answer true, so a box can only come from a refusal made before the opener
    // is called.
    RecordingOpener opener(true);
    nerx::ScopedMessageBoxAnswer box(nerx::kIdOk);
    OpenLink(nullptr, link);
    EXPECT_TRUE(opener.opened.empty()) << link;
    ASSERT_EQ(box.asked().size(), 1u) << link;
    // The text ends with the link exactly as passed in; for the empty link it ends after the two
    // spaces.
    EXPECT_EQ(box.asked()[0].text, "The Web Page could not be reached.\r\n\r\nURL:  " + link);
    EXPECT_EQ(box.asked()[0].style, nerx::kMbInformation);
    EXPECT_EQ(box.asked()[0].title, "Nerx Veltrane");
  }
}

TEST(OpenLink, ADesktopThatCannotOpenTheLinkShowsTheBox) {
  nerxtest::QtApp();
  // Answers false after recording: one recorded link plus one box tells a failed opening from a
  // refusal, where nothing is recorded.
  RecordingOpener opener(false);
  nerx::ScopedMessageBoxAnswer box(nerx::kIdOk);
  OpenLink(nullptr, "https://www.example.org/nerx");
  EXPECT_EQ(opener.opened.size(), 1u);
  ASSERT_EQ(box.asked().size(), 1u);
  EXPECT_EQ(box.asked()[0].text, "The Web Page could not be reached.\r\n\r\nURL:  https://www.example.org/nerx");
}

}  // namespace
