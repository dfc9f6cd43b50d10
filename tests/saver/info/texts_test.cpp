// The texts and hidden switches of the Welcome and About windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/settings.h"
#include "core/store.h"
#include "info/info_texts.h"

namespace {

// These checks compare the raw string with its CR LF line ends; the Welcome window's own test
// expects the label's text without the CR. Comparing rfind(text, 0) with 0 is a starts-with test,
// since a search from position 0 can match only there.
TEST(WelcomeText, LinesAndEnds) {
  const std::string t = nerx::WelcomeText();
  EXPECT_EQ(t.rfind("Thank you for installing Nerx Veltrane 3.2.  You can use this product", 0), 0u);
  EXPECT_NE(t.find("simulate multiple Veltrane.\r\n\r\nPlease consider the following:\r\n"), std::string::npos);
  EXPECT_NE(t.find("*   Features in Nerx Veltrane 3.2:\r\n"), std::string::npos);
  EXPECT_NE(t.find("      -   email:        info@example.org\r\n"), std::string::npos);
  EXPECT_NE(t.find("      -   Home:       www.example.org/nerx\r\n"), std::string::npos);
  EXPECT_NE(t.find("      -   FAQ:          www.example.org/nerx/faq\r\n"), std::string::npos);
  // 11 characters are the two CR LF pairs (4) and "Cheers." (7), so nothing may follow the
  // greeting, not even a line end.
  EXPECT_EQ(t.substr(t.size() - 11), "\r\n\r\nCheers.");
}

TEST(AboutTexts, CreditLinesAndLinks) {
  const auto lines = nerx::AboutCreditLines();
  // A fatal check, because the indexes up to 17 below would read past the end of a shorter list.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "Software Engineer:");
  EXPECT_EQ(lines[1].rfind("     ", 0), 0u);
  EXPECT_EQ(lines[5].rfind("     >  ", 0), 0u);
  EXPECT_EQ(lines[6].rfind("     -   ", 0), 0u);
  EXPECT_EQ(lines[15].rfind(std::string(15, ' ') + "(", 0), 0u);
  EXPECT_EQ(lines[16], " ");
  EXPECT_EQ(lines[17], "\xC2\xA9 2026 Nerx");
  EXPECT_EQ(nerx::AboutVersionCaption(), "Version 3.2    Build: 1000 for Windows Vista++");
  // The link is compared as a whole, so its escaping is fixed as well: %0D%0A is a line break in
  // the mail body, and the parentheses stay plain in the subject but are %28 and %29 in the body.
  EXPECT_EQ(nerx::TellFriendLink(),
            "mailto:?Subject=I%20Recommend%20Quellwin%20Screen%20Savers%20(Nerx)"
            "&Body=Greetings%20-%0D%0A%0D%0A"
            "I%20am%20writing%20to%20recommend%20that%20you%20check%20out%20"
            "Quellwin%20Screen%20Savers%20%28Nerx%29.%20%20"
            "They%20are%20effective%20real-time%20particle%20animation%20graphics%20products.%0D%0A%0D%0A"
            "Here%20is%20the%20website%3A%20%20www.example.org/nerx%0D%0A%0D%0ACheers.");
  EXPECT_EQ(nerx::MakerMailLink(), "mailto:info@example.org?Subject=Regarding%20Quellwin%20Screen%20Savers%20(Nerx)");
}

class SwitchTest : public ::testing::Test {
 protected:
  // Puts a scripted input box in place of the real one, so no dialog opens. It records what was
  // asked and returns the answer member, where nullopt stands for Cancel. The lambda holds this,
  // so TearDown has to put the previous function back before the fixture is gone.
  void SetUp() override {
    previous_ = nerx::SetInputBox([this](void*, std::string_view title, std::string_view prompt,
                                         std::string_view defaultAnswer) {
      askedTitle = title;
      askedPrompt = prompt;
      askedDefault = defaultAnswer;
      return answer;
    });
  }
  void TearDown() override { nerx::SetInputBox(previous_); }
  std::optional<std::string> Get(const char* key) { return store.Get("DirectX", key); }

  // Declared before scoped, which takes its address: the store is built first and destroyed last.
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
  std::optional<std::string> answer;
  std::string askedTitle, askedPrompt, askedDefault;

 private:
  nerx::InputBoxFunction previous_;
};

// Each row starts from 40 and 7. A number is stored as typed, "off" becomes "0", and a zero result
// also sets DX_ShowFPS to 0. Cancel and an answer of blanks change nothing.
TEST_F(SwitchTest, LoggingAnswers) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<std::string> writeLog, showFps;
  } cases[] = {
      {"250", "250", "7"},  // DX_ShowFPS left alone
      {"0", "0", "0"},
      {"off", "0", "0"},
      {"-2.5", "-2.5", "7"},  // no range applies
      {std::nullopt, "40", "7"},
      {"   ", "40", "7"},
  };
  for (const Case& c : cases) {
    store.Clear();
    store.Set("DirectX", "DX_WriteLog", "40");
    store.Set("DirectX", "DX_ShowFPS", "7");
    answer = c.answer;
    nerx::AskPerformanceLogging(nullptr);
    EXPECT_EQ(Get("DX_WriteLog"), c.writeLog) << c.answer.value_or("(cancel)");
    EXPECT_EQ(Get("DX_ShowFPS"), c.showFps) << c.answer.value_or("(cancel)");
  }
  // The asked values come from the last row, whose stored 40 was offered as the default answer.
  EXPECT_EQ(askedTitle, nerx::kLoggingTitle);
  EXPECT_EQ(askedDefault, "40");
  EXPECT_EQ(askedPrompt.rfind("Write to NerxPerf.log file? N=Yes, 0=No\r\n\r\n", 0), 0u);
}

// Only "1" switches the display on, and it also raises DX_WriteLog from 40 to 100. The other typed
// answers, even "2" and "1.5", store 0 and leave the log setting alone; Cancel and blanks keep
// both values.
TEST_F(SwitchTest, DisplayAnswers) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<std::string> showFps, writeLog;
  } cases[] = {
      {"1", "1", "100"},
      {"2", "0", "40"},
      {"1.5", "0", "40"},
      {"yes", "0", "40"},
      {std::nullopt, "5", "40"},
      {"   ", "5", "40"},
  };
  for (const Case& c : cases) {
    store.Clear();
    store.Set("DirectX", "DX_WriteLog", "40");
    store.Set("DirectX", "DX_ShowFPS", "5");
    answer = c.answer;
    nerx::AskPerformanceDisplay(nullptr);
    EXPECT_EQ(Get("DX_ShowFPS"), c.showFps) << c.answer.value_or("(cancel)");
    EXPECT_EQ(Get("DX_WriteLog"), c.writeLog) << c.answer.value_or("(cancel)");
  }
  EXPECT_EQ(askedTitle, nerx::kDisplayTitle);
  // The stored 5 is offered unchanged, although an answer is stored only as 0 or 1.
  EXPECT_EQ(askedDefault, "5");
}

}  // namespace
