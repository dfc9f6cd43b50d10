/*
 * Lays out a modal window around a text whose height is known only at run time: the text is
 * measured at a fixed width, then the button and the client area are placed from the result.
 * Construction does the whole layout, while the decoration waits for the first show.
 * ShowWelcomeWindow owns the window and deletes it when its modal loop ends.
 */
#include "info/frmWelcome.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "core/numeric.h"
#include "info/info_texts.h"
#include "info/info_widgets_qt.h"
#include "platform/placement_qt.h"
#include "ui_frmWelcome.h"

namespace nerx {

frmWelcome::frmWelcome(QWidget* parent) : DecoratedDialog(parent), ui(new Ui::frmWelcome) {
  ui->setupUi(this);
  // The fonts must be set before Form_Load, because FitText measures the text with the label's
  // current font.
  SetPointSize(ui->lblSmall_0, 9.75);
  SetPointSize(ui->lblSmall_1, 9.75);
  SetPointSize(ui->cmdDismiss, 8.25);
  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { cmdDismiss_Click(); });
  Form_Load();
}

frmWelcome::~frmWelcome() { delete ui; }

void frmWelcome::Form_Load() {
  setFixedSize(498, 453);
  platform::CenterForm(this);

  FitText(LabelText(WelcomeText()));
  SetLabelPair(ui->lblSmall_0, ui->lblSmall_1, ui->lblSmall_0->text(), QColor(128, 224, 255),
               QColor(32, 176, 192), 1, 1);
  SetLabelPair(ui->lblProduct_0, ui->lblProduct_1, LabelText(WelcomeTitle()), QColor(96, 255, 176),
               QColor(32, 192, 64), 2, 1);
  // SetLabelPair raises its front labels, so the button has to be brought to the top after both
  // calls.
  ui->cmdDismiss->raise();
}

void frmWelcome::FitText(const QString& text) {
  ui->lblSmall_0->setText(text);
  ui->lblSmall_1->setText(text);
  ui->cmdDismiss->setText(QStringLiteral("OK"));
  // The label grows to its wrapped text at the fixed width.
  const int textHeight = ui->lblSmall_0->heightForWidth(468);
  ui->lblSmall_0->resize(468, textHeight);
  ui->lblSmall_1->resize(468, textHeight);

  // The button's bottom on the text's bottom; the client area ends 0.4
  // button heights below it.
  QPushButton* ok = ui->cmdDismiss;
  ok->move(ok->x(), ui->lblSmall_0->y() + ui->lblSmall_0->height() - ok->height());
  // A button at y 400 with height 30 gives 400 + 42 = 442.
  const int clientHeight = RoundToLong(ok->y() + ok->height() * 1.4).value_or(height());
  setFixedSize(width(), clientHeight);
}

// Runs at each show event; the flag keeps the painting to the first.
void frmWelcome::Form_Activate() {
  if (activated_) return;
  activated_ = true;
  PaintDecoration();
}

// Hiding a dialog ends its exec loop, so ShowWelcomeWindow goes on to the delete.
void frmWelcome::cmdDismiss_Click() { hide(); }

void frmWelcome::showEvent(QShowEvent* event) {
  DecoratedDialog::showEvent(event);
  Form_Activate();
}

void ShowWelcomeWindow(QWidget* owner) {
  auto* form = new frmWelcome(owner);
  form->exec();
  delete form;
}

}  // namespace nerx
