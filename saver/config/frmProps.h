// The properties window "Nerx Veltrane Properties": one property set (effect,
// colour, display and cycling values) edited in place, saved to the store only
// by "&Accept Settings"; "Cancel", Esc, File > Exit and the close box discard
// the edits.
//
// How the classic form maps onto Qt here:
//  - a QMainWindow; its client area is the central widget (the menu bar is
//    outside it), laid out at fixed pixel positions from frmProps.ui;
//  - control arrays are single controls named txtVelt_4, spnVelt_2,
//    mnuHelpArray_9; separators of the menus are named items too;
//  - change and click handlers run on textChanged, currentIndexChanged and
//    stateChanged, that is when a value changes, by the user or by code;
//  - a field's lost-focus handler runs on focus-out, but not on the
//    focus-out a window deactivation or a popup sends;
//  - Enter clicks cmdAccept unless a push button has the focus, Esc clicks
//    the current cancel button (cmdDismiss; the preview switches it);
//  - the window is hidden, not deleted, when it closes; the single instance
//    (ShowPropertiesWindow) is deleted once the event loop has left it.
#ifndef NERX_CONFIG_FRMPROPS_H
#define NERX_CONFIG_FRMPROPS_H

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "config/props_controls.h"
#include "engine/props_form.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class frmProps;
}

namespace nerx {

namespace platform {
class FrameView;
}

class frmProps : public QMainWindow, public PropsControls {
  Q_OBJECT

 public:
  // Builds and loads the window (the load steps, the first start included);
  // it is not shown.
  explicit frmProps(QWidget* parent = nullptr);
  ~frmProps() override;

  // --- the controls as the rules see them (config/props_controls.h) -------
  std::string Text(std::string_view name) const override;
  void SetText(std::string_view name, std::string_view text) override;
  int32_t ListIndex(std::string_view name) const override;
  void SetListIndex(std::string_view name, int32_t index) override;
  int32_t ListCount(std::string_view name) const override;
  void ClickList(std::string_view name) override;
  int32_t CheckValue(std::string_view name) const override;
  void SetCheckValue(std::string_view name, int32_t value) override;

  // A control by its name, nullptr when the window has none.
  QWidget* Control(std::string_view name) const;
  template <typename T>
  T* ControlAs(std::string_view name) const {
    return qobject_cast<T*>(Control(name));
  }

  // --- procedures of the window -----------------------------------------
  void InitPropsForm();
  // Sizes in pixels of the client area.
  void LayoutPropsForm(int32_t minWidth, int32_t minHeight);
  void SelectPropsPanel(int32_t panel);
  void ShowExtrasFrame(int32_t cycleIndex);
  void PreparePropsWindow();

  // The property sets (the adv helper's template procedures call these too).
  void ResetPropsToFactory();
  void LoadPropsFromRegistry();
  // False when the store refused the save; nothing was written.
  bool SavePropsToRegistry();
  void TransferDisplaySettings(int32_t operation);

  void ApplyThemeRecord(std::string_view record);

  // Closes the window from code: no stop flag, then Form_Unload.
  void Unload();

  // The smallest client size, in pixels (computed at load).
  int32_t MinWidth() const { return minWidth_; }
  int32_t MinHeight() const { return minHeight_; }

  // --- the engine's view of the unsaved values --------------------------
  PropsFormValues& FormValues() { return values_; }
  // Controls into FormValues(); run before every engine call that reads it.
  void RefreshFormValues();
  // FormValues()'s filter mask into txtFilterRGB_0..2 (after the engine
  // wrote a filter's own mask there).
  void ShowFormFilterMask();

  // The preview picture (render target, in fraPreview).
  platform::FrameView* picPreview = nullptr;

  // The button Esc clicks: cmdDismiss, or the preview button while it runs.
  void SetCancelButton(QPushButton* button) { cancelButton_ = button; }
  QPushButton* CancelButton() const { return cancelButton_; }

  // Key-down (Windows key code, 38 Up, 40 Down) and lost-focus handlers of a
  // text box, run by the window's event filter. A key-down handler returns
  // true when it used the key.
  void OnFieldKeyDown(QLineEdit* box, std::function<bool(int32_t keyCode)> handler);
  void OnFieldLostFocus(QLineEdit* box, std::function<void()> handler);
  // Runs the lost-focus handler of a control, if it has one.
  void RunLostFocus(QWidget* control);

  // Text set from code: a particle count loaded while the window is shown
  // moves its spinner, typing does not.
  class CodeEdit {
   public:
    explicit CodeEdit(frmProps* f) : f_(f) { ++f_->codeEdits_; }
    ~CodeEdit() { --f_->codeEdits_; }
    CodeEdit(const CodeEdit&) = delete;
    CodeEdit& operator=(const CodeEdit&) = delete;

   private:
    frmProps* f_;
  };
  bool CodeIsEditing() const { return codeEdits_ > 0; }

  // --- event handlers ---------------------------------------------------
  void cmdAccept_Click();
  void cmdDismiss_Click();
  void cmdHueProps_Click(int32_t index);
  void cboExtras_Click();
  void cmdSetThemes_Click();
  void cmdVideo_Click();
  void mnuFileArray_Click(int32_t index);
  void mnuEditArray_Click(int32_t index);
  void mnuHelpArray_Click(int32_t index);

  void txtVelt_Change(int32_t index);
  bool txtVelt_KeyDown(int32_t index, int32_t keyCode);
  void txtVelt_LostFocus(int32_t index);
  void spnVelt_Change(int32_t index);
  void chkVeltStereo_Click();

  void cboTheme_Click();
  void chkCycleThemes_Click();
  void chkCycleProps_Click();
  void cboCycleProp_Click();
  void txtCycleProps_LostFocus(int32_t index);

  // --- colour, display, preview and cycling editor (frmProps_colors.cpp) -
  void connectColorHandlers();
  void ApplyColorPreset(std::string_view record, int32_t firstField, int32_t cycleField);
  void RefreshColorWheel();
  void DrawHueCone();
  void cboFilterEffect_Click();
  void EnablePropControls();
  void ShowCycleProp();
  void StoreCycleEdit(QLineEdit* field, int32_t property);
  void EnableCycleControls(bool enabled);
  void TogglePropsPreview(bool start);
  void cmdDispPreview_Click();
  void cmdCaptureImage_Click(int32_t index);
  void txtColorProps_Change(int32_t index);
  void txtColorProps_LostFocus(int32_t index);
  void spnHue_Change(int32_t index);
  void txtFilterRGB_LostFocus(int32_t index);
  void txtDesktopBlend_LostFocus(int32_t index);
  void txtBlendMult_LostFocus();

 signals:
  // After Form_Unload, when the window has been closed.
  void unloaded();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormLoad();
  void BuildMenus();
  void ConnectHandlers();
  void SetDesignState();
  void SetHelpContexts();
  void Form_QueryUnload(bool fromCode);
  void Form_Unload();

  Ui::frmProps* ui;
  PropsFormValues values_;
  PropsFormValues* previousForm_ = nullptr;
  QHash<QString, QWidget*> controls_;
  QHash<QLineEdit*, std::function<bool(int32_t)>> keyDown_;
  QHash<QLineEdit*, std::function<void()>> lostFocus_;
  QPushButton* cancelButton_ = nullptr;
  int32_t minWidth_ = 0;
  int32_t minHeight_ = 0;
  int codeEdits_ = 0;
  bool unloadFromCode_ = false;
  bool suppressLostFocus_ = false;
};

// The single instance: created and shown modeless on the first call, raised
// on later ones; deleted after it has closed.
frmProps* ShowPropertiesWindow();
// The open instance, or nullptr.
frmProps* OpenPropertiesWindow();

}  // namespace nerx

#endif
