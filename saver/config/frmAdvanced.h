// The advanced settings window: frame delay and focal length, captures,
// theme and template cycling, the on-screen message, the hue wheel and its
// brightness band, multi-monitor mode and product cycling. Nothing reaches
// the store before OK.
#ifndef NERX_CONFIG_FRMADVANCED_H
#define NERX_CONFIG_FRMADVANCED_H

#include <QDialog>
#include <array>
#include <cstdint>

#include "config/advanced_settings.h"

namespace Ui {
class frmAdvanced;
}

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace nerx {

class frmAdvanced : public QDialog {
  Q_OBJECT
 public:
  // props: the properties window, whose theme-cycling box this window shows
  // and sets (null: the stored switch is shown and nothing is set).
  explicit frmAdvanced(QWidget* props = nullptr);
  ~frmAdvanced() override;

  void Form_Load();
  void LoadAdvancedSettings();
  void SaveAdvancedSettings();
  void cmdDefaults_Click();
  void cmdOK_Click();
  void cmdToggleThemeView_Click();
  void UpdateMessagePreview();
  int32_t ThemeFlagsFromList() const;
  void ThemeListFromFlags(int32_t flags);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  AdvancedValues ValuesFromControls() const;
  void PutValues(const AdvancedValues& v);
  void SelectFont(const QString& name);
  void FieldLostFocus(QObject* field);
  bool ArrowKey(QObject* field, int key);
  void RedrawHueWheel();
  QCheckBox* PropsCycleThemes() const;

  Ui::frmAdvanced* ui;
  QWidget* props_;
  std::array<QLineEdit*, 6> txtAdv_{};
  std::array<QScrollBar*, 6> spnAdv_{};
  std::array<QLineEdit*, 8> txtMessage_{};  // 4 and 7 are the multi-line boxes below
  QPlainTextEdit* txtMessage4_ = nullptr;
  QPlainTextEdit* txtMessage7_ = nullptr;
  std::array<QScrollBar*, 8> spnMessage_{};
  std::array<QLineEdit*, 9> txtHueWheel_{};
  bool templateView_ = false;
  bool loading_ = false;
  bool templatesChanged_ = false;
};

// Shows the advanced settings modally over the properties window.
void ShowAdvancedDialog(QWidget* props);

}  // namespace nerx

#endif
