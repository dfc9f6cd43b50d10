// The System Diagnostics window's rules: locale names, field texts, the
// registry write test, /proc/cpuinfo, the mailed report and the System
// Information start; and the window over them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "core/message_box.h"
#include "core/settings.h"
#include "core/store.h"
#include "config/props_links.h"
#include "info/frmSystemDiag.h"
#include "info/info_links_qt.h"
#include "info/locale_table.h"
#include "info/system_diag.h"
#include "info_fixture.h"

namespace {

using nerx::DiagnosticsFacts;

// Tests the diagnostics first as plain functions and then through their window. A DiagnosticsFacts
// record goes into FillDiagnostics, which returns numbered fields with a text and a mark;
// DiagnosticsReport joins such texts, and DiagnosticsMailLink encodes the report into a mailto
// link. The registry test and the System Information start read and write the store that a
// ScopedStore has put in place, so such a store must be alive while they run. The window tests
// replace the source of the facts and read the same fields back from the widgets.
TEST(LocaleDisplayName, LookupByTheLastFourDigits) {
  // The third text is padded with blanks and NUL characters and must still be found as 0407; the
  // explicit lengths keep the NULs, at which a plain literal would end. A key missing from the
  // table and a text shorter than four digits both give an empty name.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"00000409", "English_United_States (Western Europe / US)"},
      {"00000C0A", "Spanish_Modern_Sort (Western Europe / US)"},
      {std::string("  0000040", 9) + std::string("7\0\0 ", 4), "German_Standard (Western Europe / US)"},
      {"00000408", "Greek  (Greek)"},
      {"0000ffff", ""},
      {"", ""},
      {"409", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nerx::LocaleDisplayName(c.text), c.expected) << c.text;
  size_t count = 0;
  const nerx::LocaleRow* rows = nerx::LocaleRows(&count);
  // The row count and both end rows are pinned, so a row lost or added by an edit of the table is
  // noticed.
  EXPECT_EQ(count, 126u);
  EXPECT_STREQ(rows[0].key, "0436");
  EXPECT_STREQ(rows[count - 1].name, "Vietnamese (Vietnamese)");
}

// The facts agree with each other: 1280 * 15 = 19200 and 1024 * 15 = 15360 twips. There is no
// secondary monitor until a test adds one.
DiagnosticsFacts SampleFacts() {
  DiagnosticsFacts f;
  f.screenWidthTwips = 19200;
  f.screenHeightTwips = 15360;
  f.twipsPerPixelX = 15;
  f.screenWidthPx = 1280;
  f.screenHeightPx = 1024;
  f.bitsPerPixel = 32;
  f.kernelRelease = "6.1.0-18-amd64";
  f.osName = "Debian GNU/Linux 12 (bookworm)";
  f.architecture = "x86_64";
  f.localeId = "00000409";
  return f;
}

class DiagnosticsFieldsTest : public ::testing::Test {
 protected:
  // Declared before scoped, which holds its address, so the store outlives it. FillDiagnostics
  // needs a writable store here, because field 50 reports the registry write test.
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
};

TEST_F(DiagnosticsFieldsTest, ElementsFromTheFacts) {
  struct Case {
    const char* what;
    std::function<void(DiagnosticsFacts&)> change;
    int element;
    std::string text;
    bool marked;
  } cases[] = {
      {"32 bpp", [](DiagnosticsFacts&) {}, 3, "2,147,483,648", false},
      {"16 bpp", [](DiagnosticsFacts& f) { f.bitsPerPixel = 16; }, 3, "65,536", false},
      {"German", [](DiagnosticsFacts& f) { f.numberFormat = ::GermanNumberFormat(); }, 3, "2.147.483.648", false},
      {"no depth", [](DiagnosticsFacts& f) { f.bitsPerPixel = 0; }, 3, "???", true},
      {"screen 0", [](DiagnosticsFacts& f) { f.screenWidthPx = 0; }, 9, "???", true},
      {"screen 0 twips", [](DiagnosticsFacts& f) { f.screenHeightTwips = 0; }, 1, "???", true},
      {"twips", [](DiagnosticsFacts&) {}, 2, "15", false},
      {"kernel", [](DiagnosticsFacts&) {}, 30, "Linux:  6.1   Debian GNU/Linux 12 (bookworm)", false},
      {"one monitor", [](DiagnosticsFacts&) {}, 32, "Primary Monitor:        Width=1280  Height=1024\r\n", false},
      {"three monitors",
       [](DiagnosticsFacts& f) { f.secondary = {{800, 600}, {1024, 768}}; },
       32,
       "Primary Monitor:        Width=1280  Height=1024\r\n"
       "Secondary Monitor:  Width=800  Height=600\r\n"
       "Secondary Monitor:  Width=1024  Height=768\r\n",
       false},
      {"DirectX", [](DiagnosticsFacts&) {}, 33, "No DirectX in use.", false},
      {"locale", [](DiagnosticsFacts&) {}, 40, "English_United_States (Western Europe / US)", false},
      {"C locale", [](DiagnosticsFacts& f) { f.localeId.clear(); }, 40, "", false},
      {"English Single", [](DiagnosticsFacts&) {}, 41, "1.25", false},
      {"English Val", [](DiagnosticsFacts&) {}, 42, "1.25", false},
      {"German Single", [](DiagnosticsFacts& f) { f.numberFormat = ::GermanNumberFormat(); }, 41, "125", false},
      {"German Val", [](DiagnosticsFacts& f) { f.numberFormat = ::GermanNumberFormat(); }, 42, "1,25", false},
      {"registry", [](DiagnosticsFacts&) {}, 50, "OK", false},
  };
  for (const Case& c : cases) {
    DiagnosticsFacts f = SampleFacts();
    c.change(f);
    const nerx::DiagnosticsFields fields = nerx::FillDiagnostics(f);
    // Stops here when the field is missing, because at() below would throw.
    ASSERT_TRUE(fields.count(c.element)) << c.what;
    EXPECT_EQ(fields.at(c.element).text, c.text) << c.what;
    EXPECT_EQ(fields.at(c.element).marked, c.marked) << c.what;
  }
  const nerx::DiagnosticsFields fields = nerx::FillDiagnostics(SampleFacts());
  std::vector<int> elements;
  for (const auto& [n, field] : fields) elements.push_back(n);
  // FillDiagnostics must give exactly the elements of kDiagElements, in that order, with none
  // missing and none extra.
  EXPECT_EQ(elements, std::vector<int>(std::begin(nerx::kDiagElements), std::end(nerx::kDiagElements)));
}

// A file store that keeps an unsaved value for readers after a failed write.
class FailingButRemembering : public nerx::MemoryStore {
 public:
  bool Write(const nerx::SettingAddress& at, std::string_view text) override {
    MemoryStore::Write(at, text);
    // The value can be read back although the write reports failure, so a test that merely
    // compared the value would wrongly answer "OK".
    return false;
  }
};

TEST_F(DiagnosticsFieldsTest, RegistryTestNeedsAWriteThatSucceeded) {
  EXPECT_EQ(nerx::RegistryWriteTest(), "OK");
  EXPECT_EQ(store.Get("General", "RegistryReadWriteTest"), "OK");

  nerx::MemoryStore readOnly;
  readOnly.readOnly = true;
  {
    // The inner braces end this replacement before the next store is put in place.
    nerx::ScopedStore s(&readOnly);
    EXPECT_EQ(nerx::RegistryWriteTest(), "No Access");
  }
  FailingButRemembering remembering;
  {
    nerx::ScopedStore s(&remembering);
    EXPECT_EQ(nerx::RegistryWriteTest(), "No Access");
    EXPECT_EQ(remembering.Get("General", "RegistryReadWriteTest"), "OK");
  }
}

TEST(CpuInfo, FirstBlockAndMissingValues) {
  // The two processors differ in each value, so anything taken from the second block would show.
  // "model" and "model name" are separate keys: matching by prefix would let one overwrite the
  // other. The blanks after the model name must be trimmed.
  const std::string x86 =
      "processor\t: 0\nvendor_id\t: GenuineExample\ncpu family\t: 6\nmodel\t\t: 158\n"
      "model name\t: Example(R) Core(TM) CPU @ 3.00GHz  \nstepping\t: 10\nflags\t\t: fpu vme\n\n"
      "processor\t: 1\nvendor_id\t: OtherVendor\ncpu family\t: 7\nmodel\t\t: 1\nmodel name\t: Second\n"
      "stepping\t: 2\n\n";
  const nerx::CpuFacts cpu = nerx::ParseCpuInfo(x86);
  EXPECT_EQ(cpu.vendorId, "GenuineExample");
  EXPECT_EQ(cpu.modelName, "Example(R) Core(TM) CPU @ 3.00GHz");
  EXPECT_EQ(nerx::ProcessorLines(cpu, "x86_64"),
            "Example(R) Core(TM) CPU @ 3.00GHz\r\nx86_64 Family 6 Model 158 Stepping 10\r\nGenuineExample\r\n");

  const std::string arm = "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\nCPU part\t: 0xd08\n\n";
  // The ARM text has none of the keys that are used. Its three lines stay but are empty, and the
  // architecture is left out too, since without family, model and stepping the middle line has
  // nothing to say.
  EXPECT_EQ(nerx::ProcessorLines(nerx::ParseCpuInfo(arm), "aarch64"), "\r\n\r\n\r\n");
  EXPECT_EQ(nerx::ProcessorLines(nerx::ParseCpuInfo(""), "x86_64"), "\r\n\r\n\r\n");
  // Blank lines before the first value do not end the first block, so the vendor is still found.
  EXPECT_EQ(nerx::ProcessorLines(nerx::ParseCpuInfo("\n\nvendor_id : V\n"), "x"), "\r\n\r\nV\r\n");

  EXPECT_EQ(nerx::KernelMajorMinor("6.1.0-18-amd64"), "6.1");
  EXPECT_EQ(nerx::KernelMajorMinor("5"), "5");
  // A release that does not start with a number gives an empty text, not the word itself.
  EXPECT_EQ(nerx::KernelMajorMinor("unknown"), "");
}

TEST(DiagnosticsReport, FixtureAndItsLink) {
  // Field 30 carries "&", "#", "%" and blanks on purpose: left raw in the link, they would split
  // the body, cut it off or be decoded wrongly. Field 31 ends with its own line break, which the
  // report keeps in addition to those it adds.
  std::map<int, std::string> t = {{2, "15"},
                                  {3, "16,777,216"},
                                  {9, "1280"},
                                  {10, "1024"},
                                  {30, "Linux:  6.1   A & B #1 100%"},
                                  {31, "CPU\r\nx86_64 Family 6 Model 1 Stepping 1\r\nVendor\r\n"},
                                  {32, "Primary Monitor:        Width=1280  Height=1024\r\n"},
                                  {33, "No DirectX in use."},
                                  {40, "English_United_States (Western Europe / US)"},
                                  {41, "1.25"},
                                  {42, "1.25"},
                                  {50, "OK"}};
  const std::string report = nerx::DiagnosticsReport(t);
  EXPECT_EQ(report,
            "Product: Nerx Veltrane   Version: 3.2   Build: 1000\r\n\r\n"
            "Display Properties:\r\n"
            "*   Width : Height (pixels)  1280 : 1024\r\n"
            "*   Twips per Pixel 15\r\n"
            "*   Display Colors  16,777,216\r\n\r\n"
            "OS / Hardware / Monitors / DX:  \r\n"
            "Linux:  6.1   A & B #1 100%\r\n"
            "CPU\r\nx86_64 Family 6 Model 1 Stepping 1\r\nVendor\r\n\r\n\r\n"
            "Primary Monitor:        Width=1280  Height=1024\r\n\r\n\r\n"
            "No DirectX in use.\r\n\r\n"
            "*   Country (Region):  English_United_States (Western Europe / US)\r\n"
            "*   Convert 1.25 Single() 1.25\r\n"
            "*   Convert 1.25 Val()    1.25\r\n\r\n"
            "Registry Test:   OK");
  const std::string link = nerx::DiagnosticsMailLink(report);
  const std::string head = "mailto:diagnostics@example.org?Subject=PC%20System%20Diagnostics%20(Nerx)&Body=";
  ASSERT_EQ(link.rfind(head, 0), 0u);
  EXPECT_EQ(link.find_first_of(" \r\n"), std::string::npos);
  const std::string body = link.substr(head.size());
  EXPECT_EQ(body.find_first_of("&#"), std::string::npos);
  // Decoding must give back the whole report, line breaks included, so nothing is lost or encoded
  // twice.
  EXPECT_EQ(QByteArray::fromPercentEncoding(QByteArray::fromStdString(body)).toStdString(), report);
  EXPECT_TRUE(nerx::platform::AcceptedLink(link).isValid());
}

class SystemInfoTest : public ::testing::Test {
 protected:
  // Builds a starter from two functions, one that starts a path and one that tells whether it
  // exists. The path is recorded before the result is returned, so a failed start also leaves an
  // entry in started.
  nerx::ProgramStarter Starter(bool succeeds, bool exists = true) {
    return {[this, succeeds](const std::string& path) {
              started.push_back(path);
              return succeeds;
            },
            [exists](const std::string&) { return exists; }};
  }
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
  nerx::ScopedMessageBoxAnswer box{nerx::kIdOk};
  std::vector<std::string> started;
};

// Goes through the lookup in order: nothing registered, a folder whose program does not exist, the
// same folder with the program, a full path, and a start that fails. The folder value gets
// "/MSINFO32.EXE" appended, while PATH is used as it stands and wins although the folder is still
// registered. The message count is not reset, so it runs 1, 2, 2, 2, 3.
TEST_F(SystemInfoTest, StartsWhatIsRegisteredOrSaysItIsUnavailable) {
  nerx::LaunchSystemInfo(Starter(true));
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(box.asked().size(), 1u);
  EXPECT_EQ(box.asked()[0].text, "System Information Is Unavailable.");
  EXPECT_EQ(box.asked()[0].style, nerx::kMbInformation);

  store.SetSystem(nerx::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                  {false, 0, "/opt/info"});
  nerx::LaunchSystemInfo(Starter(true, false));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(box.asked().size(), 2u);
  nerx::LaunchSystemInfo(Starter(true, true));
  EXPECT_EQ(started, std::vector<std::string>{"/opt/info/MSINFO32.EXE"});
  EXPECT_EQ(box.asked().size(), 2u);

  started.clear();
  store.SetSystem(nerx::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                  {false, 0, "/usr/bin/sysinfo"});
  nerx::LaunchSystemInfo(Starter(true));
  EXPECT_EQ(started, std::vector<std::string>{"/usr/bin/sysinfo"});
  EXPECT_EQ(box.asked().size(), 2u);
  nerx::LaunchSystemInfo(Starter(false));
  EXPECT_EQ(box.asked().size(), 3u);

  std::string value = "kept?";
  // 4000000000 does not fit a signed 32-bit number, so the value must be written out as unsigned.
  // A missing name returns false and also clears the text left from the call before.
  store.SetSystem(nerx::Hive::LocalMachine, "K", "N", {true, 4000000000u, ""});
  EXPECT_TRUE(nerx::GetKeyValue(nerx::Hive::LocalMachine, "K", "N", value));
  EXPECT_EQ(value, "4000000000");
  EXPECT_FALSE(nerx::GetKeyValue(nerx::Hive::LocalMachine, "K", "Missing", value));
  EXPECT_EQ(value, "");
}

class DiagnosticsWindowTest : public nerxtest::InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    // The lambda copies facts when it is called, so a test can change them after SetUp, as long as
    // it does so before it builds the window.
    previous_ = nerx::SetDiagnosticsFactsSource([this](QWidget*) { return facts; });
  }
  void TearDown() override {
    // The lambda holds this, so it must be taken out before the fixture is destroyed.
    nerx::SetDiagnosticsFactsSource(previous_);
    InfoWindowTest::TearDown();
  }
  DiagnosticsFacts facts = SampleFacts();

 private:
  nerx::FactsSource previous_;
};

TEST_F(DiagnosticsWindowTest, ShowsTheFieldsAndMailsTheReport) {
  facts.screenWidthPx = 0;
  facts.secondary = {{800, 600}};
  nerx::frmSystemDiag w;
  EXPECT_EQ(w.windowTitle(), "System Diagnostics");
  auto* width = w.findChild<QLineEdit*>("txtDiagnostics_9");
  auto* colours = w.findChild<QLineEdit*>("txtDiagnostics_3");
  auto* monitors = w.findChild<QPlainTextEdit*>("txtDiagnostics_32");
  auto* registry = w.findChild<QLineEdit*>("txtDiagnostics_50");
  ASSERT_TRUE(width && colours && monitors && registry);
  EXPECT_EQ(width->text(), "???");
  EXPECT_EQ(width->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(colours->text(), "2,147,483,648");
  EXPECT_NE(colours->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The edit returns "\n" where the field has "\r\n". A width of 0 is marked in field 9 but stands
  // as a plain 0 in the monitor line.
  EXPECT_EQ(monitors->toPlainText(),
            "Primary Monitor:        Width=0  Height=1024\nSecondary Monitor:  Width=800  Height=600\n");
  EXPECT_EQ(registry->text(), "OK");
  EXPECT_EQ(w.findChild<QWidget*>("txtDiagnostics_6"), nullptr);

  w.findChild<QPushButton*>("cmdSendEmail")->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("mailto:diagnostics@example.org?Subject=PC%20System%20Diagnostics%20(Nerx)&Body=", 0),
            0u);
  EXPECT_EQ(opened[0].find(' '), std::string::npos);
  EXPECT_NE(opened[0].find("Secondary%20Monitor"), std::string::npos);
}

TEST_F(DiagnosticsWindowTest, KeepsItsPlacementAndOpensFromTheHook) {
  nerx::InstallInfoLinks();
  // Set before RunLink because that call returns only after the window closes; the zero timer
  // fires from the event loop running inside it.
  QTimer::singleShot(0, [] {
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (t->objectName() == "frmSystemDiag" && t->isVisible()) t->findChild<QPushButton*>("cmdDismiss")->click();
    }
  });
  nerxtest::Watchdog dog(10000);
  nerx::RunLink(nerx::CurrentPropsLinks().showSystemDiag, nullptr);
  // If the watchdog had hidden the window, the call would return as well, but without Dismiss
  // having worked.
  EXPECT_FALSE(dog.fired());
  EXPECT_TRUE(store.Get("General\\SystemDiag", "WindowState").has_value());
  // topLevelWidgets also lists hidden windows, so this checks that the window is destroyed and not
  // just closed.
  for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_NE(t->objectName(), "frmSystemDiag");
}

}  // namespace
