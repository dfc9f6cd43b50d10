// The colour, display, filter, preview and cycling-editor side of the
// properties window: thin handlers over the rules of config/color_fields.h,
// config/cycle_editor.h, config/props_preview.h and the previews of
// config/hue_preview_qt.h.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "config/color_fields.h"
#include "config/cycle_editor.h"
#include "config/field_rules.h"
#include "config/fields_qt.h"
#include "config/frmProps.h"
#include "config/hue_preview_qt.h"
#include "config/props_preview.h"
#include "core/globals.h"
#include "core/numeric.h"
#include "engine/canvas.h"
#include "engine/colors.h"
#include "engine/filters.h"
#include "engine/themes.h"
#include "platform/capture_qt.h"
#include "platform/frame_view_qt.h"
#include "platform/run_services_qt.h"

namespace nerx {

namespace {

// Ties the colour, display, preview and cycling controls to rule functions that mostly take plain
// texts and numbers, and writes their results back into the controls. connectColorHandlers wires
// it all up; from then on a changed cone box moves its spinner and a changed spinner rewrites its
// box, until both agree. Typed values are clamped only when a field is left, so a step that needs
// settled values has to run the lost-focus handler first. The preview reaches the window through
// an adapter built for each start or stop, and through global hooks that are cleared when the
// window goes.
constexpr int32_t kColorFieldIndexes[] = {0, 1, 2, 3, 10, 11, 12, 13, 14};

// While the window exists the running preview reaches its colour previews;
// when it goes, neither they nor its preview picture may be reached any more.
class ColorPreviewGuard : public QObject {
 public:
  // Keeps its own copy of the picture pointer: as a child object it is deleted in the QObject
  // cleanup, when the window's own members are already gone.
  ColorPreviewGuard(QObject* parent, CanvasTarget* preview) : QObject(parent), preview_(preview) {}
  ~ColorPreviewGuard() override {
    G_tColorPreview = ColorPreviewHooks{};
    // Cleared only if it still points at this window's picture, so a target set by someone else
    // stays. The pointer is compared, not dereferenced, so it does not matter whether the picture
    // was deleted first.
    if (G_oCanvasTarget == preview_) G_oCanvasTarget = nullptr;
  }

 private:
  CanvasTarget* preview_;
};

// The preview's steps on this window.
class PreviewOnForm : public PropsPreviewForm {
 public:
  // Holds a plain reference to the window, so it must not outlive it; TogglePropsPreview keeps it
  // on the stack for one call.
  explicit PreviewOnForm(frmProps& f) : f_(f) {}
  void EnableFormControls(bool disable) override {
    // The nerx:: is needed: inside this class the bare name finds the one-argument member, which
    // hides the free function.
    nerx::EnableFormControls(&f_, disable, QStringLiteral("cmdDispPreview"));
  }
  void SetPreviewCaption(const std::string& caption) override { f_.SetText("cmdDispPreview", caption); }
  void SetPreviewIsCancel(bool previewCancels) override {
    // Moves Esc along with the state: true makes Esc click the preview button, false gives it back
    // to cmdDismiss.
    f_.SetCancelButton(f_.ControlAs<QPushButton>(previewCancels ? "cmdDispPreview" : "cmdDismiss"));
  }
  void SetVideoVisible(bool visible) override {
    if (QWidget* w = f_.Control("cmdVideo")) w->setVisible(visible);
  }
  int32_t CaptureButtonCount() const override {
    // Counts upward from index 0 until a name is missing: buttons 0, 1 and 2 give 3, none gives 0.
    // A gap in the numbering would hide the buttons after it; the connecting loop in
    // connectColorHandlers stops by the same rule.
    int32_t n = 0;
    while (f_.Control(ControlName("cmdCaptureImage", n))) ++n;
    return n;
  }
  void SetCaptureVisible(int32_t index, bool visible) override {
    if (QWidget* w = f_.Control(ControlName("cmdCaptureImage", index))) w->setVisible(visible);
  }
  void RefreshFormValues() override { f_.RefreshFormValues(); }
  CanvasTarget* PreviewTarget() override { return f_.picPreview; }
  bool CycleProps() const override { return f_.CheckValue("chkCycleProps") == 1; }
  void EnableCycleControls(bool enabled) override { f_.EnableCycleControls(enabled); }
  void RefreshColorWheel() override { f_.RefreshColorWheel(); }
  void EnablePropControls() override { f_.EnablePropControls(); }
  void ShowExtrasFrame(int32_t cycleIndex) override { f_.ShowExtrasFrame(cycleIndex); }

 private:
  frmProps& f_;
};

// The display fields: which group a box belongs to and its index in it.
struct DisplayBox {
  // The name finds the box; field and index select its upper limit and its lost-focus handler. A
  // single control such as txtBlendMult uses index 0.
  const char* name;
  DisplayField field;
  int32_t index;
};
constexpr DisplayBox kDisplayBoxes[] = {
    {"txtFilterRGB_0", DisplayField::FilterRGB, 0},       {"txtFilterRGB_1", DisplayField::FilterRGB, 1},
    {"txtFilterRGB_2", DisplayField::FilterRGB, 2},       {"txtDesktopBlend_0", DisplayField::DesktopBlend, 0},
    {"txtDesktopBlend_1", DisplayField::DesktopBlend, 1}, {"txtBlendMult", DisplayField::BlendMult, 0},
};

}  // namespace

// Run it once per window and after picPreview is set: a second run would double the signal
// connections, and the guard copies the picture pointer when it is built.
void frmProps::connectColorHandlers() {
  for (int32_t i : kColorFieldIndexes) {
    auto* box = ControlAs<QLineEdit>(ControlName("txtColorProps", i));
    if (!box) continue;
    // textChanged also fires for text set from code, so loaded values and presets move the
    // spinners just as typing does.
    connect(box, &QLineEdit::textChanged, this, [this, i] { txtColorProps_Change(i); });
    SelectAllOnFocus(box);
    // Digits only: the twist's minus sign comes from the arrows and the spinner.
    if (i == 13) {
      FilterDecimalKeys(box);
    } else {
      FilterDigitKeys(box);
    }
    OnFieldKeyDown(box, [this, i](int32_t key) {
      auto* b = ControlAs<QLineEdit>(ControlName("txtColorProps", i));
      const auto text = b ? StepColorPropText(b->text().toStdString(), i, key) : std::nullopt;
      // No new text means the key was not used, and false reports that to the event filter.
      // Otherwise the SetText below fires textChanged, so a cone field's spinner follows the arrow
      // keys too.
      if (!text) return false;
      SetText(ControlName("txtColorProps", i), *text);
      return true;
    });
    OnFieldLostFocus(box, [this, i] { txtColorProps_LostFocus(i); });
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (auto* spin = ControlAs<QScrollBar>(ControlName("spnHue", i))) {
      connect(spin, &QScrollBar::valueChanged, this, [this, i] { spnHue_Change(i); });
    }
  }

  for (const DisplayBox& d : kDisplayBoxes) {
    auto* box = ControlAs<QLineEdit>(d.name);
    if (!box) continue;
    SelectAllOnFocus(box);
    FilterDigitKeys(box);
    const std::string name = d.name;
    // Read once here and captured for the arrow keys, while the lost-focus handlers ask again each
    // time. A limit that changed at run time would therefore reach the clamping but not the
    // stepping.
    const int32_t highest = DisplayFieldHighest(d.field, d.index);
    OnFieldKeyDown(box, [this, name, highest](int32_t key) {
      const auto text = StepDisplayFieldText(Text(name), highest, key);
      if (!text) return false;
      SetText(name, *text);
      return true;
    });
    const DisplayField field = d.field;
    const int32_t index = d.index;
    OnFieldLostFocus(box, [this, field, index] {
      if (field == DisplayField::FilterRGB) txtFilterRGB_LostFocus(index);
      if (field == DisplayField::DesktopBlend) txtDesktopBlend_LostFocus(index);
      if (field == DisplayField::BlendMult) txtBlendMult_LostFocus();
    });
  }
  if (auto* list = ControlAs<QComboBox>("cboFilterEffect")) {
    // Fires when the index changes, from code as well; choosing the entry already selected does
    // not run the handler.
    connect(list, &QComboBox::currentIndexChanged, this, [this] { cboFilterEffect_Click(); });
  }

  if (auto* b = ControlAs<QPushButton>("cmdDispPreview")) {
    connect(b, &QPushButton::clicked, this, [this] { cmdDispPreview_Click(); });
  }
  for (int32_t i = 0;; ++i) {
    auto* b = ControlAs<QPushButton>(ControlName("cmdCaptureImage", i));
    if (!b) break;
    connect(b, &QPushButton::clicked, this, [this, i] { cmdCaptureImage_Click(i); });
  }

  // The running preview redraws the disc and the lines through these.
  G_tColorPreview.drawHueCone = [this] { DrawHueCone(); };
  G_tColorPreview.drawWedgeLines = [this](float start, float wedgeMin, float wedgeMax, bool inDegrees, bool showMax) {
    nerx::DrawWedgeLines(Control("imgHueWheel"), start, wedgeMin, wedgeMax, inDegrees, showMax);
  };
  // Owned by the window through the parent argument, so no delete is needed. Without it the two
  // hooks above would keep a dangling this after the window is deleted.
  new ColorPreviewGuard(this, picPreview);
}

// --- colour fields -----------------------------------------------------------

void frmProps::DrawHueCone() {
  std::array<std::string, 4> cone;
  // The texts go on as they stand in the boxes, not clamped here, so a field still being edited
  // can pass a value that is out of range.
  for (int32_t i = 0; i < 4; ++i) cone[i] = Text(ControlName("txtColorProps", i));
  nerx::DrawHueCone(Control("picHueWheel"), Control("imgHueWheel"), cone);
}

void frmProps::RefreshColorWheel() {
  RefreshHuePreview([this] { DrawHueCone(); });
  // The lines come after the cone because both are drawn with imgHueWheel. Field 14 is the start,
  // 10 the wedge minimum and 11 the maximum, so the argument order differs from the field order.
  nerx::DrawWedgeLines(Control("imgHueWheel"), TextToSingle(Text("txtColorProps_14")),
                       TextToSingle(Text("txtColorProps_10")), TextToSingle(Text("txtColorProps_11")), true, true);
}

void frmProps::txtColorProps_Change(int32_t index) {
  // Typing in a cone field moves its spinner, whose change redraws the cone.
  auto* spin = ControlAs<QScrollBar>(ControlName("spnHue", index));
  if (!spin) return;
  const auto v = SpinnerPositionOf(Text(ControlName("txtColorProps", index)));
  // An out-of-range number is dropped, because setValue would clamp it and spnHue_Change would
  // write the clamped number over what is being typed: with a maximum of 255, typing 300 would
  // turn into 255 at once. The equality test ends the round trip when spnHue_Change writes the
  // text back.
  if (!v || *v < spin->minimum() || *v > spin->maximum() || *v == spin->value()) return;
  spin->setValue(*v);
}

void frmProps::spnHue_Change(int32_t index) {
  auto* spin = ControlAs<QScrollBar>(ControlName("spnHue", index));
  if (!spin) return;
  // The text is set before the redraw because DrawHueCone reads the boxes, not the spinners. The
  // nested change handler finds the spinner already at this value and returns.
  SetText(ControlName("txtColorProps", index), LongToText(spin->value()));
  DrawHueCone();
}

void frmProps::txtColorProps_LostFocus(int32_t index) {
  const ColorFieldRule* rule = ColorFieldRuleFor(index);
  auto* box = ControlAs<QLineEdit>(ControlName("txtColorProps", index));
  if (!rule || !box) return;
  // Clamped before the redraws, which read the boxes again. An index without a rule is neither
  // clamped nor redrawn.
  ClampTextBox(box, rule->kind, rule->lowest, rule->highest);
  if (rule->redraw == ColorRedraw::Cone) DrawHueCone();
  if (rule->redraw == ColorRedraw::Wheel) RefreshColorWheel();
}

void frmProps::ApplyColorPreset(std::string_view record, int32_t firstField, int32_t cycleField) {
  for (const ColorPresetField& f : ColorPresetTexts(record, firstField)) {
    SetText(ControlName("txtColorProps", f.index), f.text);
  }
  // One refresh after all the texts are in, so the wedge lines are not drawn from a mix of old and
  // new fields; changes to fields 10, 11 and 14 do not redraw by themselves unless they have a
  // spinner.
  RefreshColorWheel();
  // A record that gives no switch leaves the check box as it was, and the test below goes by the
  // resulting state, so cycling that was already on still reads the record's cycle values.
  if (const auto on = ColorPresetCycleSwitch(record, cycleField)) SetCheckValue("chkCycleProps", *on);
  if (CheckValue("chkCycleProps") != 0) {
    // The cycle values start one field after the switch: cycleField 20 reads from 21. The addition
    // is unsigned so that the largest int32_t wraps instead of overflowing, which would be
    // undefined. It must come before the list is reselected, since the editor shows the stored
    // values.
    ParseCycleProps(record, static_cast<int32_t>(static_cast<uint32_t>(cycleField) + 1u));
    // Through "none" so that the editor shows property 0's new values even
    // when it was showing property 0 already.
    SetListIndex("cboCycleProp", -1);
    SetListIndex("cboCycleProp", 0);
  }
}

// --- display fields ----------------------------------------------------------

void frmProps::cboFilterEffect_Click() {
  SelectColorFilter(ListIndex("cboFilterEffect"), kFilterSourceShow, &FormValues());
  // Copies the mask the engine just wrote into the boxes; otherwise the next RefreshFormValues
  // would put the previous filter's numbers back.
  ShowFormFilterMask();
}

void frmProps::txtFilterRGB_LostFocus(int32_t index) {
  // Uses the same upper limit as the arrow keys, with 0 as the lowest value.
  ClampTextBox(ControlAs<QLineEdit>(ControlName("txtFilterRGB", index)), kClampWhole, 0,
               DisplayFieldHighest(DisplayField::FilterRGB, index));
}

void frmProps::txtDesktopBlend_LostFocus(int32_t index) {
  ClampTextBox(ControlAs<QLineEdit>(ControlName("txtDesktopBlend", index)), kClampWhole, 0,
               DisplayFieldHighest(DisplayField::DesktopBlend, index));
}

void frmProps::txtBlendMult_LostFocus() {
  ClampTextBox(ControlAs<QLineEdit>("txtBlendMult"), kClampWhole, 0, DisplayFieldHighest(DisplayField::BlendMult, 0));
}

// --- property controls and the cycling editor -----------------------------

void frmProps::EnablePropControls() {
  // The theme cycling value is passed on unreduced, while the other two boxes count as on only at
  // exactly 1. Names without a control in this window are skipped.
  for (const auto& [name, enabled] : PropControlStates(CheckValue("chkCycleThemes"), CheckValue("chkCycleProps") == 1,
                                                       CheckValue("chkVeltStereo") == 1)) {
    if (QWidget* w = Control(name)) w->setEnabled(enabled);
  }
}

void frmProps::ShowCycleProp() {
  const CyclePropView view = ShowCyclePropView(ListIndex("cboCycleProp"));
  SetText("lblCycleProps_0", view.lowCaption);
  SetText("lblCycleProps_1", view.highCaption);
  // Length and texts are optional: when absent, the boxes keep their previous limit or content.
  // The limit covers only the low and high boxes, while the texts fill all three.
  if (view.length) {
    SetTypingLimit(ControlAs<QLineEdit>("txtCycleProps_0"), *view.length);
    SetTypingLimit(ControlAs<QLineEdit>("txtCycleProps_1"), *view.length);
  }
  if (view.texts) {
    for (int32_t i = 0; i < 3; ++i) SetText(ControlName("txtCycleProps", i), (*view.texts)[i]);
  }
}

// The property is the caller's choice and the list's current selection is not consulted. A field
// that is not one of the three txtCycleProps boxes is ignored.
void frmProps::StoreCycleEdit(QLineEdit* field, int32_t property) {
  if (!field) return;
  int32_t f = -1;
  for (int32_t i = 0; i < 3; ++i) {
    if (field == Control(ControlName("txtCycleProps", i))) f = i;
  }
  if (f < 0) return;
  // Clamps the box first, because the next line stores whatever text the box then holds. Without a
  // clamp rule the text is stored as typed.
  if (const auto clamp = CycleEditClamp(f, property)) ClampTextBox(field, clamp->kind, clamp->lowest, clamp->highest);
  StoreCycleValue(f, property, field->text().toStdString());
}

void frmProps::EnableCycleControls(bool enabled) {
  for (const char* name : kCycleEditorControls) {
    if (QWidget* w = Control(name)) w->setEnabled(enabled);
  }
}

// --- preview and capture -------------------------------------------------------

void frmProps::TogglePropsPreview(bool start) {
  // The pump and the blitter of the run loops (installed once).
  if (start) platform::InstallRunPlatform();
  PreviewOnForm form(*this);
  nerx::TogglePropsPreview(form, start);
}

void frmProps::cmdDispPreview_Click() {
  // As Accept does: the field being edited is left first, so the preview
  // starts with its clamped value.
  auto* button = ControlAs<QPushButton>("cmdDispPreview");
  if (!button) return;
  QWidget* focused = focusWidget();
  // A mouse click has usually moved the focus to the button already, and then this is skipped. Esc
  // can click the button while the focus is still in a field, and a click from code moves no
  // focus.
  if (focused && focused != button) {
    RunLostFocus(focused);
    button->setFocus(Qt::OtherFocusReason);
  }
  // The caption is the state: exactly "Preview" starts, and any other text, even "&Preview",
  // stops. A changed or translated caption has to be changed here as well.
  TogglePropsPreview(button->text() == QLatin1String("Preview"));
}

void frmProps::cmdCaptureImage_Click(int32_t index) {
  QWidget* picture = Control("picScreenCapture");
  // The two saving buttons differ only in the last flag. Another button numbered 3 would be
  // connected and counted, but would do nothing until it has a case here.
  switch (index) {
    case 0: platform::CopyFrameToClipboard(picture, false); break;
    case 1: platform::SaveScreenCapture(picture, false, true); break;
    case 2: platform::SaveScreenCapture(picture, false, false); break;
    default: break;
  }
}

}  // namespace nerx
