// The usage agreement of the video files: its text in the two wordings
// (before and after the user agreed) and how the stored answer reads.
#ifndef NERX_VIDEO_EULA_H
#define NERX_VIDEO_EULA_H

#include <string>
#include <string_view>

namespace nerx {

// The agreement; notYetAgreed: "agree" and the closing instruction,
// otherwise "have agreed" without it.
std::string BuildEulaText(bool notYetAgreed);

// "Video"/AgreeEULA as a truth value: a number other than 0, or "True" in
// any case; anything else (missing and empty included) is not agreed.
bool AgreedText(std::string_view stored);
bool EulaAgreed();
// Stores the agreement ("1").
void StoreEulaAgreed();

}  // namespace nerx

#endif
