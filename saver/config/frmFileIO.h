// The template window: opens an existing template or saves one, choosing the
// folder in drive and folder lists and the file in a file list or by name.
#ifndef NERX_CONFIG_FRMFILEIO_H
#define NERX_CONFIG_FRMFILEIO_H

#include <QDialog>
#include <functional>
#include <string>

namespace Ui {
class frmFileIO;
}

namespace nerx {

class frmFileIO : public QDialog {
  Q_OBJECT
 public:
  // What OK does with an accepted path when the window was asked to act
  // (open mode: load it; save mode: save it). false keeps the window open
  // with the matching message.
  using TemplateAction = std::function<bool(const std::string& path)>;

  explicit frmFileIO(QWidget* parent = nullptr);
  ~frmFileIO() override;

  void FormLet(bool bOpen, bool bAction, const std::string& sTitle, const std::string& sFileTypes,
               const std::string& sFileExtension);
  void SetTemplateAction(TemplateAction action) { action_ = std::move(action); }
  bool Accepted() const { return accepted_; }
  std::string FullFileName() const { return fullFileName_; }

  // Builds the window for the values of FormLet; the first showing runs it
  // when nobody did.
  void Form_Load();
  // The OK logic: check the choice, act on it, remember the folder, close.
  void AcceptFileChoice();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void FocusFileName();

  Ui::frmFileIO* ui;
  bool open_ = true;
  bool action_flag_ = false;
  std::string title_;
  std::string fileTypes_;
  std::string extension_;
  bool accepted_ = false;
  std::string fullFileName_;
  bool loaded_ = false;
  TemplateAction action_;
};

// Shows the template window modally over owner and returns the accepted
// path, or the empty text after Cancel.
std::string ShowFileDialog(QWidget* owner, bool bOpen, bool bAction, const std::string& sTitle,
                           const std::string& sFileTypes, const std::string& sFileExtension,
                           frmFileIO::TemplateAction action = {});

}  // namespace nerx

#endif
