#include "platform/help_qt.h"

namespace nerx::platform {

bool WinHelp(QWidget*, const std::string&, uint32_t, uint32_t) { return false; }

}  // namespace nerx::platform
