// The Credits window: the credit lines scroll upwards through a frame in the
// middle while the library's dot field flies towards the viewer behind them.
// The About window creates it, hands it its values (FormLet), loads, sizes
// and lays it out, binds the renderer to picField and shows it modally; the
// animation runs from the first show until OK (Enter, Esc, a close request,
// Alt+F4) sets G_bCancel. The caller deletes the window afterwards.
#ifndef NERX_INFO_FRMCREDITS_H
#define NERX_INFO_FRMCREDITS_H

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "info/decoration_qt.h"
#include "platform/frame_view_qt.h"

namespace Ui {
class frmCredits;
}

namespace nerx {

// picCredits: the printed credit text (kept drawing), taller with every line.
class CreditSheet : public QWidget {
  Q_OBJECT

 public:
  explicit CreditSheet(QWidget* parent = nullptr);
  // Grows by pixels (a fraction is kept for the next growth).
  void Grow(double pixels);
  void Clear();
  void Print(const QString& text, const QFont& font, int x, int y, const QColor& colour);
  const QImage& Image() const { return image_; }
  double exactHeight() const { return height_; }

  // What has been printed on the sheet, in order.
  struct Printed {
    QString text;
    int x, y;
    QColor colour;
    qreal points;
  };
  const std::vector<Printed>& printed() const { return printed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();
  QImage image_;
  double height_ = 0.0;
  std::vector<Printed> printed_;
};

class frmCredits : public FramelessDialog {
  Q_OBJECT

 public:
  explicit frmCredits(QWidget* parent = nullptr);
  ~frmCredits() override;

  void FormLet(int32_t i3DStars, float f3DSpeed, float fScrlInc, const std::vector<std::string>& sCredits);
  // The load step: lays the credit text out.
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void cmdDismiss_Click();
  void picField_MouseDown(Qt::MouseButton button);

  void ResetCreditsLayout();
  void PrintCreditLine(std::string_view text, double fontSize);
  void LayoutCredits();
  void RunCreditsStars();


  platform::FrameView* picField;
  QWidget* picFrame;
  CreditSheet* picCredits;

  // Values the window keeps (tests read them).
  int32_t starCount() const { return i3DStars_; }
  float starSpeed() const { return f3DSpeed_; }
  float scrollStep() const { return fScrlInc_; }
  float creditsTop() const { return creditsTop_; }
  double runningY() const { return runningY_; }
  const std::vector<std::string>& creditLines() const { return sCredits_; }
  bool running() const { return running_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void Dismiss() override { cmdDismiss_Click(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveCredits(float top);

  Ui::frmCredits* ui;
  int32_t i3DStars_ = 1200;
  float f3DSpeed_ = 0.005f;
  float fScrlInc_ = 1.0f;
  std::vector<std::string> sCredits_;
  double runningY_ = 10.0;
  float creditsTop_ = 0.0f;  // a fraction of a pixel per frame still moves the text
  QSize laidOut_;
  bool activated_ = false;
  bool dismissed_ = false;
  bool running_ = false;
};

}  // namespace nerx

#endif
