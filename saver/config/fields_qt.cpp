#include "config/fields_qt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "config/field_rules.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/numeric.h"
#include "platform/help_qt.h"

namespace nerx {

namespace {

std::atomic<int32_t> g_beepCount{0};

// Names of the child objects these helpers hang on a widget, so that a second
// call finds the first one's instead of adding another.
constexpr const char* kFieldBehaviourName = "nerx_field_behaviour";
constexpr const char* kHelpKeyName = "nerx_help_key";
constexpr const char* kHelpContextProperty = "helpContext";
constexpr const char* kCheckHookProperty = "nerx_check_hook";

// Everything a text box does beyond a plain QLineEdit, as one event filter
// per box: the key filter, the typing limit and select-all on focus.
class FieldBehaviour : public QObject {
 public:
  enum class Keys { Any, Digits, Decimal };

  explicit FieldBehaviour(QLineEdit* box) : QObject(box), box_(box) {
    setObjectName(QString::fromLatin1(kFieldBehaviourName));
    box->installEventFilter(this);
  }

  Keys keys = Keys::Any;
  int32_t limit = 0;  // 0: none
  bool selectAllOnFocus = false;

  // Room left for inserted text, given what the insertion replaces.
  int32_t Room() const {
    if (limit <= 0) return std::numeric_limits<int32_t>::max();
    const int32_t kept = static_cast<int32_t>(box_->text().size() - box_->selectedText().size());
    return limit - kept;
  }

  // Inserts as much of the text as the limit leaves room for, as a paste
  // into a limited classic edit box does.
  void InsertLimited(const QString& text) {
    if (box_->isReadOnly()) return;
    const int32_t room = Room();
    if (room <= 0 && !box_->hasSelectedText()) return;
    box_->insert(room >= static_cast<int32_t>(text.size()) ? text : text.left(std::max(room, 0)));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        return KeyPress(static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
        if (selectAllOnFocus) {
          // After the focus change is complete: a mouse click that brought
          // the focus would otherwise place the cursor over the selection.
          QPointer<QLineEdit> box = box_;
          QTimer::singleShot(0, box_, [box] {
            if (box && QApplication::focusWidget() == box) SelectAllText();
          });
        }
        return false;
      case QEvent::ContextMenu:
        if (limit > 0) return ContextMenu(static_cast<QContextMenuEvent*>(event));
        return false;
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (limit > 0 && mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
          InsertLimited(QGuiApplication::clipboard()->text(QClipboard::Selection));
          return true;
        }
        return false;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (limit > 0 && drop->mimeData() && drop->mimeData()->text().size() > Room()) {
          drop->ignore();
          return true;
        }
        return false;
      }
      case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        if (limit > 0 && im->commitString().size() > Room()) return true;
        return false;
      }
      default:
        return false;
    }
  }

 private:
  bool KeyPress(QKeyEvent* key) {
    if (limit > 0 && key->matches(QKeySequence::Paste)) {
      InsertLimited(QGuiApplication::clipboard()->text());
      return true;
    }
    const QString text = key->text();
    // Only keys that type a character; Backspace, Enter, Esc, Tab and the
    // shortcuts (paste among them) pass untouched.
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
      return false;
    }
    const char32_t ch = text.toUcs4().value(0);
    bool accepted = true;
    if (keys == Keys::Digits) {
      accepted = AcceptDigitKey(ch);
    } else if (keys == Keys::Decimal) {
      accepted = AcceptDecimalKey(box_->text().toStdString(), box_->selectedText().toStdString(), ch);
    }
    if (!accepted) {
      Beep();
      return true;
    }
    return limit > 0 && static_cast<int32_t>(text.size()) > Room();
  }

  bool ContextMenu(QContextMenuEvent* event) {
    // The standard menu with its paste kept inside the limit. The paste
    // entry is known by the text the line edit gives it (this Qt version
    // names none of the entries).
    QMenu* menu = box_->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(QLineEdit::tr("&Paste"))) {
        disconnect(action, nullptr, box_, nullptr);
        connect(action, &QAction::triggered, this, [this] { InsertLimited(QGuiApplication::clipboard()->text()); });
      }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
  }

  QLineEdit* box_;
};

FieldBehaviour* BehaviourOf(QLineEdit* box, bool create) {
  if (!box) return nullptr;
  for (QObject* child : box->children()) {
    if (auto* b = dynamic_cast<FieldBehaviour*>(child)) return b;
  }
  return create ? new FieldBehaviour(box) : nullptr;
}

// The arrows and the trough of a scroll bar keep their places when its
// appearance is inverted: the upper arrow would still lower the value. While
// the mouse is down on the spinner, its line and page steps run the other way.
class SpinnerBehaviour : public QObject {
 public:
  explicit SpinnerBehaviour(QScrollBar* spinner) : QObject(spinner), spinner_(spinner) {
    spinner->installEventFilter(this);
    connect(spinner, &QAbstractSlider::actionTriggered, this, [this](int action) { Reverse(action); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == spinner_) {
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        mouseDown_ = true;
      } else if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Hide ||
                 event->type() == QEvent::FocusOut) {
        mouseDown_ = false;
      }
    }
    return false;
  }

 private:
  void Reverse(int action) {
    if (!mouseDown_) return;
    int step = 0;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        step = -spinner_->singleStep();
        break;
      case QAbstractSlider::SliderSingleStepSub:
        step = spinner_->singleStep();
        break;
      case QAbstractSlider::SliderPageStepAdd:
        step = -spinner_->pageStep();
        break;
      case QAbstractSlider::SliderPageStepSub:
        step = spinner_->pageStep();
        break;
      default:
        return;
    }
    const int64_t target = static_cast<int64_t>(spinner_->value()) + step;
    spinner_->setSliderPosition(static_cast<int>(
        std::clamp<int64_t>(target, spinner_->minimum(), spinner_->maximum())));
  }

  QScrollBar* spinner_;
  bool mouseDown_ = false;
};

// A control of a window as the classic control collection held it: a widget
// the window's form or code named, not one the toolkit makes inside its own
// widgets (scroll area viewports, a combo box's popup and line edit).
bool IsControl(const QWidget* w) {
  if (!w || w->isWindow()) return false;
  const QString name = w->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool IsFrame(const QWidget* w) { return qobject_cast<const QGroupBox*>(w) != nullptr; }

bool IsLine(const QWidget* w) {
  const auto* frame = qobject_cast<const QFrame*>(w);
  if (!frame || w->metaObject() != &QFrame::staticMetaObject) return false;
  return frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
}

// A container of controls that is not itself one (a central widget, a page,
// a plain widget holding a layout): its children are set one by one instead.
bool HoldsControls(const QWidget* w) {
  for (const QWidget* child : w->findChildren<QWidget*>()) {
    if (IsControl(child)) return true;
  }
  return false;
}

// The name without the "_n" of a control array element.
QString BaseName(const QString& name) {
  static const QRegularExpression kIndex(QStringLiteral("_\\d+$"));
  QString base = name;
  base.remove(kIndex);
  return base;
}

bool IsExceptedMenuArray(const QString& name) {
  const QString base = BaseName(name);
  return base == QLatin1String("mnuFileArray") || base == QLatin1String("mnuEditArray") ||
         base == QLatin1String("mnuHelpArray");
}

// The nearest control that contains this one, or the window.
QWidget* ContainerOf(const QWidget* w) {
  QWidget* p = w->parentWidget();
  while (p && !p->isWindow() && !IsControl(p)) p = p->parentWidget();
  return p;
}

HelpRequestHandler& HelpHandler() {
  static HelpRequestHandler handler;
  return handler;
}

}  // namespace

// --- spinners -------------------------------------------------------------

void MakeSpinner(QScrollBar* spinner) {
  if (!spinner) return;
  spinner->setOrientation(Qt::Vertical);
  // The highest value at the top; the Up and Page Up keys and the wheel
  // turned up raise the value.
  spinner->setInvertedAppearance(true);
  spinner->setInvertedControls(false);
  spinner->setPageStep(1);
  for (QObject* child : spinner->children()) {
    if (dynamic_cast<SpinnerBehaviour*>(child)) return;
  }
  new SpinnerBehaviour(spinner);
}

void SetupSpinBox(QLineEdit* box, QScrollBar* spinner, int32_t lowest, int32_t highest, int32_t maxLength,
                  int32_t smallChange) {
  // The range first, so that the box's change handler, run by the text
  // below, finds the spinner ready to take the clamped value.
  if (spinner) {
    MakeSpinner(spinner);
    {
      QSignalBlocker block(spinner);
      spinner->setRange(lowest, highest);
    }
    spinner->setSingleStep(smallChange >= 1 ? smallChange : AutoSmallChange(highest));
  }
  if (box) {
    const int32_t v = TextToWhole(box->text().toStdString());
    SetFieldText(box, QString::fromStdString(LongToText(ClampLong(v, lowest, highest))));
    SetTypingLimit(box, maxLength);
  }
}

bool SetSpinnerValue(QScrollBar* spinner, int32_t value) {
  if (!spinner || value < spinner->minimum() || value > spinner->maximum()) return false;
  QSignalBlocker block(spinner);
  spinner->setValue(value);
  return true;
}

// --- text boxes -----------------------------------------------------------

void ClampTextBox(QLineEdit* box, int32_t kind, float lowest, float highest) {
  if (!box) return;
  const std::string text = box->text().toStdString();
  const std::string clamped = ClampedFieldText(text, kind, lowest, highest);
  if (clamped != text) SetFieldText(box, QString::fromStdString(clamped));
}

void SetTypingLimit(QLineEdit* box, int32_t maxLength) {
  if (FieldBehaviour* b = BehaviourOf(box, maxLength > 0)) b->limit = std::max(maxLength, 0);
}

int32_t TypingLimit(const QLineEdit* box) {
  FieldBehaviour* b = BehaviourOf(const_cast<QLineEdit*>(box), false);
  return b ? b->limit : 0;
}

void FilterDigitKeys(QLineEdit* box) {
  if (FieldBehaviour* b = BehaviourOf(box, true)) b->keys = FieldBehaviour::Keys::Digits;
}

void FilterDecimalKeys(QLineEdit* box) {
  if (FieldBehaviour* b = BehaviourOf(box, true)) b->keys = FieldBehaviour::Keys::Decimal;
}

void FilterDigitKey(int32_t& keyAscii) {
  if (AcceptDigitKey(static_cast<char32_t>(keyAscii))) return;
  keyAscii = 0;
  Beep();
}

void FilterDecimalKey(const QLineEdit* box, int32_t& keyAscii) {
  const std::string text = box ? box->text().toStdString() : std::string();
  const std::string selection = box ? box->selectedText().toStdString() : std::string();
  if (AcceptDecimalKey(text, selection, static_cast<char32_t>(keyAscii))) return;
  keyAscii = 0;
  Beep();
}

void SelectAllOnFocus(QLineEdit* box) {
  if (FieldBehaviour* b = BehaviourOf(box, true)) b->selectAllOnFocus = true;
}

void SelectAllText() {
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (box && !box->isReadOnly()) box->selectAll();
}

bool SetFieldText(QLineEdit* box, const QString& text) {
  if (!box || box->text() == text) return false;
  box->setText(text);
  return true;
}

void Beep() {
  ++g_beepCount;
  QApplication::beep();
}

int32_t BeepCount() { return g_beepCount.load(); }

// --- lists ----------------------------------------------------------------

void ClearListSelection(QComboBox* list) {
  if (!list) return;
  QSignalBlocker block(list);
  list->setCurrentIndex(-1);
}

bool SetListIndex(QComboBox* list, int32_t index) {
  if (!list || index < -1 || index >= list->count()) return false;
  list->setCurrentIndex(index);
  return true;
}

int32_t FindListItem(const QComboBox* list, const QString& text) {
  if (!list) return 0;
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i) == text) return i;
  }
  return 0;
}

int32_t FindListItem(const QListWidget* list, const QString& text) {
  if (!list) return 0;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == text) return i;
  }
  return 0;
}

void FillFontList(QComboBox* list) {
  if (!list) return;
  // A classic list fires nothing while it is cleared and filled, and
  // selects nothing.
  QSignalBlocker block(list);
  list->clear();
  list->addItems(QFontDatabase::families());
  list->setCurrentIndex(-1);
}

void FillFontList(QListWidget* list) {
  if (!list) return;
  QSignalBlocker block(list);
  list->clear();
  list->addItems(QFontDatabase::families());
  list->setCurrentRow(-1);
}

// --- check boxes ----------------------------------------------------------

void SetCheckValue(QCheckBox* box, int32_t value) {
  if (!box || value < 0 || value > 2) return;
  if (!box->property(kCheckHookProperty).toBool()) {
    box->setProperty(kCheckHookProperty, true);
    // A click never leads to the partly checked state: it is set by code
    // only, and a click from it goes on to checked.
    QObject::connect(box, &QCheckBox::clicked, box, [box] {
      if (box->checkState() != Qt::PartiallyChecked) box->setTristate(false);
    });
  }
  if (value == 2) {
    box->setCheckState(Qt::PartiallyChecked);  // makes the box tristate
  } else {
    box->setTristate(false);
    box->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
  }
}

int32_t CheckValue(const QCheckBox* box) {
  if (!box) return 0;
  switch (box->checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    default:
      return 0;
  }
}

// --- enabling -------------------------------------------------------------

void EnableFormControls(QWidget* form, bool disable, const QString& keepName) {
  if (!form) return;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      // Menu titles: the menu and its entry in the menu bar.
      const QString name = menu->objectName();
      if (name.isEmpty() || IsExceptedMenuArray(name)) continue;
      const bool on = !disable || name == keepName;
      menu->setEnabled(on);
      menu->menuAction()->setEnabled(on);
      continue;
    }
    if (!IsControl(w) || IsLine(w) || qobject_cast<QMenuBar*>(w) || qobject_cast<QStatusBar*>(w)) continue;
    const bool frame = IsFrame(w);
    if (!frame && HoldsControls(w)) continue;
    const QString name = w->objectName();
    const QString base = BaseName(name);
    const bool on = frame || !disable || base == QLatin1String("cmdCaptureImage") || name == keepName ||
                    base == keepName;
    w->setEnabled(on);
  }
  // Menu items: the actions the window names (the menu arrays excepted).
  for (QAction* action : form->findChildren<QAction*>()) {
    const QString name = action->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"))) continue;
    if (IsExceptedMenuArray(name)) continue;
    action->setEnabled(!disable || name == keepName || BaseName(name) == keepName);
  }
}

void SetContainerEnabled(QWidget* container, bool enabled) {
  if (!container) return;
  container->setEnabled(enabled);
  QWidget* window = container->window();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!IsControl(w) || IsLine(w) || qobject_cast<QMenu*>(w)) continue;
    if (ContainerOf(w) != container) continue;
    w->setEnabled(enabled);
    if (IsFrame(w)) SetContainerEnabled(w, enabled);
  }
}

bool ControlEnabled(const QWidget* control) {
  return control && !control->testAttribute(Qt::WA_ForceDisabled);
}

// --- help -----------------------------------------------------------------

void SetHelpContext(QWidget* widget, int32_t context) {
  if (widget) widget->setProperty(kHelpContextProperty, context);
}

int32_t HelpContextOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    bool ok = false;
    const int32_t n = w->property(kHelpContextProperty).toInt(&ok);
    if (ok && n != 0) return n;
  }
  return 0;
}

void SetHelpRequestHandler(HelpRequestHandler handler) { HelpHandler() = std::move(handler); }

void ShowHelpFor(QWidget* window, QWidget* control) {
  if (!window) return;
  const int32_t n = HelpContextOf(control ? control : window);
  // Without a context anywhere the contents are shown.
  const uint32_t command = n != 0 ? platform::kHelpContext : platform::kHelpContents;
  const uint32_t data = static_cast<uint32_t>(n);
  if (HelpHandler()) {
    HelpHandler()(window, command, data);
  } else {
    platform::WinHelp(window, G_sHelpFile, command, data);
  }
}

void InstallHelpKey(QWidget* window) {
  if (!window) return;
  for (QObject* child : window->children()) {
    if (child->objectName() == QLatin1String(kHelpKeyName) && qobject_cast<QShortcut*>(child)) return;
  }
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  shortcut->setObjectName(QString::fromLatin1(kHelpKeyName));
  shortcut->setContext(Qt::WindowShortcut);
  QPointer<QWidget> owner = window;
  QObject::connect(shortcut, &QShortcut::activated, window, [owner] {
    if (!owner) return;
    QWidget* focus = QApplication::focusWidget();
    ShowHelpFor(owner, focus && (focus == owner || owner->isAncestorOf(focus)) ? focus : owner.data());
  });
}

}  // namespace nerx
