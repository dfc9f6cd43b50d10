/*
 * Shows a classic message box as a QMessageBox and turns the clicked button back into a classic
 * answer code. ShowQtBox splits one style word: ButtonsOf reads the low three bits, IconOf bits 4
 * to 6, and the default-button bits give an index into the button list. The same list adds the
 * buttons, picks the default and maps the click to its answer, so its order and its pairs both
 * matter.
 */
#include "platform/message_box_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "core/message_box.h"

namespace nerx::platform {

namespace {

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int32_t answer;
};

std::vector<ButtonSpec> ButtonsOf(int32_t style) {
  switch (style & 7) {
    case kMbOkCancel:
      return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
      return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case kMbYesNoCancel:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kMbRetryCancel:
      return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default:
      return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon IconOf(int32_t style) {
  switch (style & 0x70) {
    case kMbCritical: return QMessageBox::Critical;
    case kMbQuestion: return QMessageBox::Question;
    case kMbExclamation: return QMessageBox::Warning;
    case kMbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int32_t ShowQtBox(void* owner, std::string_view text, int32_t style, std::string_view title) {
  // Widgets need a QApplication; with a plainer application object, or none, the cast gives null
  // and the box is answered without being shown.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return DefaultMsgBoxAnswer(style);
  QWidget* parent = static_cast<QWidget*>(owner);
  if (!parent) parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QMessageBox box(IconOf(style), QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), message,
                  QMessageBox::NoButton, parent);
  const std::vector<ButtonSpec> buttons = ButtonsOf(style);
  for (const ButtonSpec& b : buttons) box.addButton(b.button);
  // Counts from zero in the button list: Yes, No, Cancel with kMbDefaultButton2 gives 1, so No. An
  // index beyond the list, such as 2 for a lone OK, is ignored.
  const size_t defaultIndex = (style & kMbDefaultButton3) ? 2 : (style & kMbDefaultButton2) ? 1 : 0;
  if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].button);
  box.exec();
  // A null or unmatched button falls through the loop to the style's default answer.
  const QAbstractButton* clicked = box.clickedButton();
  for (const ButtonSpec& b : buttons) {
    if (clicked && clicked == box.button(b.button)) return b.answer;
  }
  return DefaultMsgBoxAnswer(style);
}

}  // namespace

void InstallQtMessageBox() { SetMessageBox(ShowQtBox); }

}  // namespace nerx::platform
