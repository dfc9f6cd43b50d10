/*
 * Puts a question to the callable in one process-wide slot, or prints it to standard error and
 * derives an answer from the button code when the slot is empty. Installing swaps the slot and
 * hands back the old callable. The scoped answerer keeps that one and reinstalls it on
 * destruction, so nested scopes must end in reverse order.
 */
#include "core/message_box.h"

#include <cstdio>
#include <utility>

#include "core/product.h"

namespace nerx {

namespace {

MessageBoxFunction& InstalledBox() {
  static MessageBoxFunction box;
  return box;
}

}  // namespace

MessageBoxFunction SetMessageBox(MessageBoxFunction box) { return std::exchange(InstalledBox(), std::move(box)); }

int32_t DefaultMsgBoxAnswer(int32_t style) {
  // Icon and default-button bits are masked off: 4 + 32 + 256 = 292, and 292 & 7 is 4, so the
  // answer is No.
  switch (style & 7) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
      return kIdCancel;
    case kMbYesNo:
      return kIdNo;
    case kMbAbortRetryIgnore:
      return kIdAbort;
    default:
      return kIdOk;
  }
}

int32_t MsgBox(std::string_view text, int32_t style, std::string_view title, void* owner) {
  if (title.empty()) title = product::kName;
  if (const MessageBoxFunction& box = InstalledBox()) return box(owner, text, style, title);
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
  return DefaultMsgBoxAnswer(style);
}

ScopedMessageBoxAnswer::ScopedMessageBoxAnswer(int32_t answer) : answer_(answer) {
  // The lambda captures this, so the object must stay at one address for as long as it is
  // installed.
  previous_ = SetMessageBox([this](void*, std::string_view text, int32_t style, std::string_view title) {
    asked_.push_back({std::string(text), style, std::string(title)});
    return answer_;
  });
}

ScopedMessageBoxAnswer::~ScopedMessageBoxAnswer() { SetMessageBox(std::move(previous_)); }

}  // namespace nerx
