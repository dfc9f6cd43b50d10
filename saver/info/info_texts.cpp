/*
 * Builds the fixed texts and mail links of the information windows from the product constants, and
 * asks for the two performance settings. Nothing here depends on a toolkit: questions go through
 * one installed input box, which a window layer or a test supplies with SetInputBox. The two Ask
 * functions share the settings DX_WriteLog and DX_ShowFPS and adjust them together, so that
 * switching the display on also sets a log threshold and switching the log off also ends the
 * display.
 */
#include "info/info_texts.h"

#include <utility>

#include "core/numeric.h"
#include "core/product.h"
#include "core/settings.h"

namespace nerx {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string ProductAndVersion() { return std::string(product::kName) + " " + product::kShortVersion; }

// Holds the one installed box. A static inside the function is built on first use, so SetInputBox
// works even when called during start-up of other statics; until then the box is empty.
InputBoxFunction& InstalledInputBox() {
  static InputBoxFunction box;
  return box;
}

// Strips blanks only, not tabs or line ends: "  50 " gives "50". A text of nothing but blanks
// gives an empty string, which the Ask functions treat as no answer.
std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string DecimalText(int32_t v) { return std::to_string(v); }

}  // namespace

std::string WelcomeText() {
  std::string t = "Thank you for installing ";
  t += product::kName;
  t += " ";
  t += product::kShortVersion;
  t += ".  You can use this product to simulate multiple Veltrane.";
  t += kCrLf;
  t += kCrLf;
  const std::string name = product::kName;
  const std::vector<std::string> lines = {
      "Please consider the following:",
      "*   The Product has been modified to work on Windows Vista.",
      "*   The Factory settings have been optimized for a 1.7 GHz CPU.",
      "*   Disable mouse-move sensitivity from menu:  Edit-> Advanced Settings.",
      "",
      "",
      "*   Features in " + ProductAndVersion() + ":",
      "      -  Capture Video Files from Animation.",
      "      -  Set Custom Color Filtering Effects.",
      "      -  Blend Animation with Windows Desktop",
      "      -  Select from various display resolutions.",
      "      -  Works on Microsoft Windows 98 / 2000 / ME / XP / Vista.",
      "      -  Specify Hue Cone properties including colors and intensity.",
      "      -  Capture images to Windows Clipboard and Image Files.",
      "      -  Set Windows Desktop Wallpaper to displayed graphic effects.",
      "      -  Cycle through Template / Themes in a Windows Directory.",
      "      -  Major Performance Enhancement in True Color - 32 bpp Mode.",
      "      -  International / Regional Settings supported.",
      "",
      "      -  Cycle through preselected Themes in various orders.",
      "      -  Define Veltrane with various Optical configurations.",
      "",
      "",
      "*   Contact the author with comments, questions or suggestions:",
      std::string("      -   email:        ") + product::kMakerMail,
      std::string("      -   Home:       ") + product::kHomePage,
      std::string("      -   FAQ:          ") + product::kFaqPage,
      "      This information can be found in the About Box from the Help menu.",
      "",
      "Cheers.",
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    t += lines[i];
    // Line breaks go between the lines only, so the text does not end in an empty line that would
    // add to the measured height of the label.
    if (i + 1 < lines.size()) t += kCrLf;
  }
  return t;
}

std::string WelcomeTitle() { return "Welcome to " + ProductAndVersion() + "."; }

std::vector<std::string> AboutCreditLines() {
  // The leading blanks are more than layout: they mark a line as a name line, and a line without
  // them counts as a heading. A new entry needs the indent that fits its kind.
  const std::string five = "     ";
  return {
      "Software Engineer:",
      five + product::kEngineerName,
      "Algorithms:",
      "     B-Splines, World Rotation",
      "     and Perspective Transforms:",
      five + ">  " + product::kGraphicsBookTitle,
      five + "-   " + product::kGraphicsBookAuthors,
      "     Gravitational Attractors:",
      five + ">  " + product::kPhysicsBookTitle,
      five + "-   " + product::kPhysicsBookAuthors,
      "Dedication:",
      "     This product is dedicated to the ",
      "     memory of a fried chicken consumed ",
      "     June 2007 in a park somewhere in the ",
      "     Sierras of Southern California.",
      std::string(15, ' ') + product::kThankYou + " ",
      " ",
      product::kCopyright,
  };
}

std::string AboutVersionCaption() {
  return std::string("Version ") + product::kShortVersion + "    Build: " + DecimalText(product::kRevision) +
         " for Windows Vista++";
}

std::string AboutSmallPrint() {
  return "Complete documentation can be found in the online Help.  "
         "Send your questions and suggestions via email to the author.  "
         "Cheers.";
}

std::string AboutCopyCaption() { return std::string(product::kCopyright) + kCrLf; }

// The link is percent-encoded by hand: %20 is a blank and %0D%0A a line break. The page address is
// appended as it is, so it must not contain characters such as "&", which would begin a new field
// of the mail.
std::string TellFriendLink() {
  std::string link = "mailto:?Subject=I%20Recommend%20Quellwin%20Screen%20Savers%20(Nerx)";
  link += "&Body=Greetings%20-%0D%0A%0D%0A";
  link += "I%20am%20writing%20to%20recommend%20that%20you%20check%20out%20";
  link += "Quellwin%20Screen%20Savers%20%28Nerx%29.%20%20";
  link += "They%20are%20effective%20real-time%20particle%20animation%20graphics%20products.%0D%0A%0D%0A";
  link += "Here%20is%20the%20website%3A%20%20";
  link += product::kHomePage;
  link += "%0D%0A%0D%0A";
  link += "Cheers.";
  return link;
}

std::string MakerMailLink() {
  return std::string("mailto:") + product::kMakerMail + "?Subject=Regarding%20Quellwin%20Screen%20Savers%20(Nerx)";
}

// Handing back the previous box lets a caller put it back later, for example after a test. Passing
// an empty function removes the box.
InputBoxFunction SetInputBox(InputBoxFunction box) { return std::exchange(InstalledInputBox(), std::move(box)); }

std::optional<std::string> InputBox(void* owner, std::string_view title, std::string_view prompt,
                                    std::string_view defaultAnswer) {
  const InputBoxFunction& box = InstalledInputBox();
  // Without an installed box the result equals a cancelled one, so callers need no separate check
  // and write no settings.
  if (!box) return std::nullopt;
  return box(owner, title, prompt, defaultAnswer);
}

void AskPerformanceLogging(void* owner) {
  // The stored value becomes the default answer, so accepting the box unchanged keeps the
  // threshold.
  const std::string current = DecimalText(ReadSettingLong("DirectX", "DX_WriteLog", 0));
  const std::string prompt =
      std::string("Write to NerxPerf.log file? N=Yes, 0=No") + kCrLf + kCrLf +
      "N=Non-Zero value used as Frame Threshold for writing to the Log.  "
      "Log file will appear in \\Windows\\System32 directory when Windows starts the Product.  "
      "File will appear in the Product's directory when Product is started manually." +
      kCrLf + kCrLf + "Note:  Turning this Off will automatically turn Off display of Performance FPS.";
  const std::optional<std::string> answer = InputBox(owner, kLoggingTitle, prompt, current);
  // Both checks come before any write: a cancelled box has no value, and an answer of blanks must
  // not be read as 0 and switch the log off.
  if (!answer || Trimmed(*answer).empty()) return;
  const double frames = Val(*answer);
  WriteSetting("DirectX", "DX_WriteLog", frames);
  // An answer of 50 stores the threshold 50 and leaves the display setting alone; an answer of 0
  // clears both settings.
  if (frames == 0.0) WriteSetting("DirectX", "DX_ShowFPS", 0);
}

void AskPerformanceDisplay(void* owner) {
  const std::string current = DecimalText(ReadSettingLong("DirectX", "DX_ShowFPS", 0));
  const std::string prompt = std::string("Display performance fps on screen? 1=Yes, 0=No") + kCrLf + kCrLf +
                             "Note:  Turning this On will automatically turn On" + kCrLf +
                             "logging to the NerxPerf.log file (100 Frame threshold).";
  const std::optional<std::string> answer = InputBox(owner, kDisplayTitle, prompt, current);
  if (!answer || Trimmed(*answer).empty()) return;
  // Only a value of exactly 1 switches the display on. An answer of 2 stores 0, unlike in the
  // logging question, where any non-zero number counts.
  const bool on = Val(*answer) == 1.0;
  WriteSetting("DirectX", "DX_ShowFPS", on ? 1 : 0);
  // This replaces a threshold set earlier: with a threshold of 50, answering 1 here leaves 100.
  // Switching the display off does not touch the log.
  if (on) WriteSetting("DirectX", "DX_WriteLog", 100);
}

}  // namespace nerx
