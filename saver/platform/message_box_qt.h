// Stands in for MsgBox / MessageBox: the boxes of core/message_box.h shown as
// QMessageBox, modal to their owner (or the active window), with the
// classic button sets, icons and default button. The answer is the classic
// button code; closing the box with Esc or its close box answers as the
// classic box does (Cancel where there is one).
// Cannot: the system-modal and help-button styles (shown as plain boxes).
#ifndef NERX_PLATFORM_MESSAGE_BOX_QT_H
#define NERX_PLATFORM_MESSAGE_BOX_QT_H

namespace nerx::platform {

// Installs the QMessageBox form (InstallQtPlatform does this).
void InstallQtMessageBox();

}  // namespace nerx::platform

#endif
