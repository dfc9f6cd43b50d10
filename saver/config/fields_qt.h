// The widget side of the field helpers shared by every settings window, and
// the one place where the toolkit's controls are made to behave as the
// classic ones the windows were designed for:
//  - a spinner is a vertical QScrollBar with range [lowest, highest] whose up
//    arrow raises the value; a value outside that range is refused and the
//    spinner keeps its value (a bare QScrollBar would clamp);
//  - a text box's length limit stops typing and pasting only; text set by
//    code is never cut (QLineEdit::setMaxLength would truncate it);
//  - key filters act on key press, beep on a refused key and leave paste alone;
//  - select-all on focus-in, deferred until the focus change is done;
//  - a combo box fill leaves nothing selected; an index set by code that is
//    out of range leaves the selection alone;
//  - a check box takes 0, 1 or 2 (2 partly checked), any other value keeps it;
//  - enabling whole windows and frames without the toolkit's "a disabled
//    parent disables its children".
#ifndef NERX_CONFIG_FIELDS_QT_H
#define NERX_CONFIG_FIELDS_QT_H

#include <QString>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QScrollBar;
class QWidget;

namespace nerx {

// --- spinners -------------------------------------------------------------
// SetupSpinBox: clamps the box's whole number into [lowest, highest] (the
// box's change handler then moves the spinner), sets its length limit and
// the spinner's range and step (smallChange < 1: AutoSmallChange).
void SetupSpinBox(QLineEdit* box, QScrollBar* spinner, int32_t lowest, int32_t highest, int32_t maxLength,
                  int32_t smallChange);
// Prepares a spinner made in a .ui file (up arrow raises); SetupSpinBox calls it.
void MakeSpinner(QScrollBar* spinner);
// Sets the spinner's value without its change handler firing; false (value
// kept) when outside its range.
bool SetSpinnerValue(QScrollBar* spinner, int32_t value);

// --- text boxes -----------------------------------------------------------
void ClampTextBox(QLineEdit* box, int32_t kind, float lowest, float highest);
// Limits typing and pasting to maxLength characters (0: no limit).
void SetTypingLimit(QLineEdit* box, int32_t maxLength);
int32_t TypingLimit(const QLineEdit* box);
// Key filters (FilterDigitKey, FilterDecimalKey) installed on a box.
void FilterDigitKeys(QLineEdit* box);
void FilterDecimalKeys(QLineEdit* box);
// The same filters for a window's own key-press handler: keyAscii becomes 0
// (the key is dropped) and the beep sounds when the key is refused.
void FilterDigitKey(int32_t& keyAscii);
void FilterDecimalKey(const QLineEdit* box, int32_t& keyAscii);
// SelectAllText on every focus-in of the box.
void SelectAllOnFocus(QLineEdit* box);
// Selects the whole text of the focused text box unless it is read-only.
void SelectAllText();
// Sets a box's text from code (no limit applies); true when it changed.
bool SetFieldText(QLineEdit* box, const QString& text);
// The system beep; tests count it.
void Beep();
int32_t BeepCount();

// --- lists ----------------------------------------------------------------
// After filling a combo box: nothing selected, no change handler fired.
void ClearListSelection(QComboBox* list);
// Selects an index set by code; an index outside the list changes nothing
// and returns false.
bool SetListIndex(QComboBox* list, int32_t index);
int32_t FindListItem(const QComboBox* list, const QString& text);
int32_t FindListItem(const QListWidget* list, const QString& text);
// Clears the list and adds the screen's font families in the order the font
// database gives them; nothing selected, no change handler fired.
void FillFontList(QComboBox* list);
void FillFontList(QListWidget* list);

// --- check boxes ----------------------------------------------------------
// 0 unchecked, 1 checked, 2 partly checked; any other value keeps the state.
void SetCheckValue(QCheckBox* box, int32_t value);
int32_t CheckValue(const QCheckBox* box);

// --- enabling -------------------------------------------------------------
// EnableFormControls: every control of the window except frames
// (QGroupBox), lines and the menu item arrays mnuFileArray_n, mnuEditArray_n,
// mnuHelpArray_n: enabled := frame or not disable or named cmdCaptureImage_n
// or named keepName. Menu titles are included; frames stay enabled, so their
// controls keep their own state.
void EnableFormControls(QWidget* form, bool disable, const QString& keepName);
// SetContainerEnabled: the frame and every control inside it, nested frames
// included, each set itself (a Qt parent is never disabled for its children).
void SetContainerEnabled(QWidget* container, bool enabled);
// Whether the control itself is enabled by these helpers (its own flag,
// whatever its parents).
bool ControlEnabled(const QWidget* control);

// --- help -----------------------------------------------------------------
// F1: the help context of the focused control, else of its nearest parent
// that has one (property "helpContext"), shown by the help stand-in.
void SetHelpContext(QWidget* widget, int32_t context);
int32_t HelpContextOf(const QWidget* widget);
// Installs the F1 handling on a window (once; a second call does nothing).
void InstallHelpKey(QWidget* window);
// What F1 does: WinHelp(window, G_sHelpFile, kHelpContext, n) for the
// control's context n, the contents (kHelpContents) when it has none.
void ShowHelpFor(QWidget* window, QWidget* control);
// Tests see the help requests instead of the help window; an empty handler
// restores WinHelp.
using HelpRequestHandler = std::function<void(QWidget* owner, uint32_t command, uint32_t data)>;
void SetHelpRequestHandler(HelpRequestHandler handler);

}  // namespace nerx

#endif
