// Message boxes with the button and icon codes of the classic MsgBox call, so
// the rules of a window can ask a question without a widget. The program
// installs a box over QMessageBox (platform/message_box_qt.h); tests install
// an answerer that records the question and returns the answer they choose.
// Without either, the text goes to standard error and the default answer is
// returned.
#ifndef NERX_CORE_MESSAGE_BOX_H
#define NERX_CORE_MESSAGE_BOX_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

// Buttons (low bits of the style).
constexpr int32_t kMbOkOnly = 0;
constexpr int32_t kMbOkCancel = 1;
constexpr int32_t kMbAbortRetryIgnore = 2;
constexpr int32_t kMbYesNoCancel = 3;
constexpr int32_t kMbYesNo = 4;
constexpr int32_t kMbRetryCancel = 5;
// Icons.
constexpr int32_t kMbCritical = 16;
constexpr int32_t kMbQuestion = 32;
constexpr int32_t kMbExclamation = 48;
constexpr int32_t kMbInformation = 64;
// Default button.
constexpr int32_t kMbDefaultButton2 = 256;
constexpr int32_t kMbDefaultButton3 = 512;
// Answers.
constexpr int32_t kIdOk = 1;
constexpr int32_t kIdCancel = 2;
constexpr int32_t kIdAbort = 3;
constexpr int32_t kIdRetry = 4;
constexpr int32_t kIdIgnore = 5;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;

// owner is the window the box belongs to (a QWidget* in the program, opaque
// here); nullptr for the active window.
using MessageBoxFunction =
    std::function<int32_t(void* owner, std::string_view text, int32_t style, std::string_view title)>;

// Installs the box; returns the one it replaces.
MessageBoxFunction SetMessageBox(MessageBoxFunction box);

// Shows a box and returns the button pressed. An empty title is the product's name.
int32_t MsgBox(std::string_view text, int32_t style = kMbOkOnly, std::string_view title = {}, void* owner = nullptr);

// The answer when no box is installed or the box is closed without a button:
// Cancel where there is one, otherwise No, otherwise OK.
int32_t DefaultMsgBoxAnswer(int32_t style);

// For tests: answers every box with `answer` while it lives and keeps what was asked.
class ScopedMessageBoxAnswer {
 public:
  struct Asked {
    std::string text;
    int32_t style;
    std::string title;
  };
  explicit ScopedMessageBoxAnswer(int32_t answer);
  ScopedMessageBoxAnswer(const ScopedMessageBoxAnswer&) = delete;
  ScopedMessageBoxAnswer& operator=(const ScopedMessageBoxAnswer&) = delete;
  ~ScopedMessageBoxAnswer();
  void SetAnswer(int32_t answer) { answer_ = answer; }
  const std::vector<Asked>& asked() const { return asked_; }

 private:
  int32_t answer_;
  std::vector<Asked> asked_;
  MessageBoxFunction previous_;
};

}  // namespace nerx

#endif
