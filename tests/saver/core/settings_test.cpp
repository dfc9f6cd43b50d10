/*
 * Checks the typed readers and writers on top of the settings store, using a store in memory.
 * Values are kept as text, so reading a number depends on the user's number format, and the tests
 * switch between English and German. Missing text falls back to the caller's default, but a stored
 * empty text counts as a value for the text reader. Number format and warning box are shared by
 * the whole program, so the fixture resets them after each test.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserNumberFormat(EnglishNumberFormat()); }
  void TearDown() override {
    SetUserNumberFormat(EnglishNumberFormat());
    SetWarningBox(nullptr);
  }
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
};

// One stored text and what each reader makes of it under both formats. Text that is no number
// gives the default, but a number out of range gives 0.
struct NumberCase {
  const char* text;  // nullptr: the value is missing
  int32_t longEnglish, longGerman;
  float singleEnglish, singleGerman;
};

// Defaults: -1 for the Long reader, -1.5 for the Single reader.
const NumberCase kNumberCases[] = {
    {" 42 ", 42, 42, 42.0f, 42.0f},
    {"12abc", -1, -1, -1.5f, -1.5f},
    {"12345678901", 0, 0, 12345678901.0f, 12345678901.0f},
    {"2.5", 2, 25, 2.5f, 2.5f},  // "." groups digits in German
    {"3.5", 4, 35, 3.5f, 3.5f},
    {"-2.5", -2, -25, -2.5f, -2.5f},
    {"1e3", 1000, 1000, 1000.0f, 1000.0f},
    {"", -1, -1, -1.5f, -1.5f},
    {nullptr, -1, -1, -1.5f, -1.5f},
    {"0.001", 0, 1, 0.001f, 0.001f},
    {"0.75", 1, 75, 0.75f, 0.75f},
    {"1.5x", -1, -1, 1.5f, 1.5f},  // the Single reader reads the leading number
    {"1,5", 15, 2, 15.0f, 1.5f},
    {"1.000.000", -1, 1000000, 1.0f, 1.0f},
    {"-", -1, -1, -1.5f, -1.5f},
    {"1e400", 0, 0, 0.0f, 0.0f},
    {"4e39", 0, 0, 0.0f, 0.0f},
};

// The Long reader wants the whole text to be a number in the user's format and rounds halves to
// even: "2.5" is 2 in English, but 25 in German, where the point groups digits. The Single reader
// also accepts a leading number, so "1.5x" gives 1.5 where the Long reader gives its default.
TEST_F(SettingsTest, TypedReadersUnderEnglishAndGermanLocales) {
  for (const auto& c : kNumberCases) {
    // Without this the missing case would still find the value of the case before.
    store.Clear();
    if (c.text) store.Set("DirectX", "V", c.text);
    const std::string label = c.text ? std::string("\"") + c.text + "\"" : "missing";

    SetUserNumberFormat(EnglishNumberFormat());
    EXPECT_EQ(ReadSettingLong("DirectX", "V", -1), c.longEnglish) << label << " English";
    EXPECT_FLOAT_EQ(ReadSettingSingle("DirectX", "V", -1.5f), c.singleEnglish) << label << " English";

    SetUserNumberFormat(GermanNumberFormat());
    EXPECT_EQ(ReadSettingLong("DirectX", "V", -1), c.longGerman) << label << " German";
    EXPECT_FLOAT_EQ(ReadSettingSingle("DirectX", "V", -1.5f), c.singleGerman) << label << " German";
  }
}

TEST_F(SettingsTest, SingleDefaultsAreReadBackThroughTheirText) {
  SetUserNumberFormat(GermanNumberFormat());
  // The default passes through text too, and must come back as 0.001 although German writes a
  // comma.
  EXPECT_FLOAT_EQ(ReadSettingSingle("Veltrane", "Missing", 0.001), 0.001f);
  EXPECT_FLOAT_EQ(ReadSettingSingle("Veltrane", "Missing", 0.25f), 0.25f);
  // A default that is no number itself ends up as 0.
  EXPECT_EQ(ReadSettingSingle("Veltrane", "Missing", "not a number"), 0.0f);
}

TEST_F(SettingsTest, ReadLimitIs254Characters) {
  store.Set("General", "Long254", std::string(254, 'x'));
  store.Set("General", "Long255", std::string(255, 'x'));
  EXPECT_EQ(ReadSettingText("General", "Long254", "d"), std::string(254, 'x'));
  // A text of 255 characters is not cut short: the reader returns the default instead.
  EXPECT_EQ(ReadSettingText("General", "Long255", "d"), "d");
}

TEST_F(SettingsTest, MissingAndEmptyValues) {
  EXPECT_EQ(ReadSettingText("General", "X", "fallback"), "fallback");
  EXPECT_EQ(ReadSettingText("General", "X", 12), "12");
  EXPECT_EQ(ReadSettingLong("General", "X", -1), -1);
  store.Set("General", "Empty", "");
  EXPECT_EQ(ReadSettingText("General", "Empty", "fallback"), "");
}

TEST_F(SettingsTest, WritesTrimmedTextUnderProductAndSection) {
  EXPECT_TRUE(WriteSetting("General", "Seven", "  7  "));
  EXPECT_EQ(store.Get("General", "Seven"), "7");
  EXPECT_TRUE(WriteSetting("General\\Main", "WindowState", 2));
  EXPECT_EQ(store.Get("General\\Main", "WindowState"), "2");
  EXPECT_TRUE(WriteSetting("Advanced", "Adv_CycleProduct", 1, 1, kFamilyProduct));
  EXPECT_EQ(store.Get("Advanced", "Adv_CycleProduct", kFamilyProduct), "1");
  // The value was written under another product name, so the usual one must not show it.
  EXPECT_FALSE(store.Get("Advanced", "Adv_CycleProduct").has_value());
  EXPECT_TRUE(WriteSetting("Veltrane", "F", 0.5f));
  EXPECT_EQ(store.Get("Veltrane", "F"), "0.5");
  EXPECT_TRUE(WriteSetting("Veltrane", "N", -12));
  EXPECT_EQ(store.Get("Veltrane", "N"), "-12");
}

TEST_F(SettingsTest, FormatInvariantNumberUsesAPoint) {
  SetUserNumberFormat(GermanNumberFormat());
  EXPECT_EQ(FormatInvariantNumber(0.5), "0.5");
  // Text is read in the user's format first, so the German comma becomes a point.
  EXPECT_EQ(FormatInvariantNumber("0,5"), "0.5");
  EXPECT_EQ(FormatInvariantNumber(1.25f), "1.25");
  EXPECT_EQ(FormatInvariantNumber(3), "3");
}

TEST_F(SettingsTest, ReadOnlyStoreStillReadsAndTheWritabilityTestWarns) {
  store.Set("DirectX", "DX_WinWidth", "1024");
  store.readOnly = true;
  // A store that refuses writes must still serve reads.
  EXPECT_EQ(ReadSettingLong("DirectX", "DX_WinWidth", 0), 1024);
  EXPECT_FALSE(WriteSetting("DirectX", "DX_WinWidth", 800));

  std::string title, text;
  SetWarningBox([&](std::string_view t, std::string_view m) {
    // The arguments are views, so the text is copied into strings that outlive the call.
    title = t;
    text = m;
  });
  EXPECT_FALSE(TestRegistryWritable());
  EXPECT_EQ(title, "Nerx Veltrane");
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the message and leaves the rest open.
  EXPECT_EQ(text.rfind("The Registry is read-only.\r\n\r\nThe Property settings cannot be saved.\r\n", 0), 0u);

  // A test value left by an earlier, writable run does not hide the failure.
  store.readOnly = false;
  ASSERT_TRUE(WriteSetting("General", "TestRegWrite", 1));
  store.readOnly = true;
  // Emptied so that the title of the first warning cannot pass for a second one.
  title.clear();
  EXPECT_FALSE(TestRegistryWritable());
  EXPECT_EQ(title, "Nerx Veltrane");

  store.readOnly = false;
  title.clear();
  EXPECT_TRUE(TestRegistryWritable());
  EXPECT_EQ(title, "");
  EXPECT_EQ(store.Get("General", "TestRegWrite"), "1");
}

TEST_F(SettingsTest, SystemValues) {
  store.SetSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Zero", {true, 0, ""});
  store.SetSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "One", {true, 1, ""});
  store.SetSystem(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Big", {true, 1234, ""});
  // Numeric system values come back as text padded with zeros to three digits, and longer numbers
  // such as 1234 stay whole.
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Zero"), "000");
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "One"), "001");
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Big"), "1234");
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "Missing"), "");

  // Blanks around the path are trimmed, as with WriteSetting.
  EXPECT_TRUE(WriteUserRegText("Control Panel\\Desktop", "SCRNSAVE.EXE", " /usr/bin/x "));
  EXPECT_EQ(ReadRegistryText(nerx::Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"), "/usr/bin/x");
  // The same key and name under the other hive is a separate value and stays missing.
  EXPECT_EQ(ReadRegistryText(nerx::Hive::LocalMachine, "Control Panel\\Desktop", "SCRNSAVE.EXE"), "");
}

}  // namespace
