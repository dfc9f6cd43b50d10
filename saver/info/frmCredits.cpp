/*
 * Prints the credits once onto a tall sheet, then slides that sheet upwards inside picFrame while
 * a star field is drawn into picField behind it. FormLet must come before Form_Load, which lays
 * out the text, and Form_Resize then places the frame and the sheet's starting position. The first
 * show queues Form_Activate, which enters RunCreditsStars; its loop draws, paces and scrolls once
 * per frame until PaceFrame reports the end. The sheet's exact position lives in creditsTop_, and
 * the widget gets the rounded value.
 */
#include "info/frmCredits.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "core/clock.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/library_binder.h"
#include "core/numeric.h"
#include "core/prog_random.h"
#include "core/product.h"
#include "engine/canvas.h"
#include "engine/colors.h"
#include "engine/compositor.h"
#include "engine/pacing.h"
#include "engine/themes.h"
#include "info/info_widgets_qt.h"
#include "ui_frmCredits.h"

namespace nerx {

namespace {

// Colours as the window's colour values, red in the low byte.
QColor WindowsColour(uint32_t bgr) {
  // 0x40C020 gives red 0x20, green 0xC0 and blue 0x40, that is 32, 192, 64.
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

std::string TrimBlanks(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// The first n characters of a UTF-8 text (the copyright sign is one).
std::string FirstChars(const std::string& s, int n) {
  // Cut as UTF-16, because cutting the bytes could split a character in two. A shorter text comes
  // back whole.
  const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  return q.left(n).toStdString();
}

}  // namespace

CreditSheet::CreditSheet(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName(QStringLiteral("picCredits"));
}

void CreditSheet::Grow(double pixels) {
  // The exact sum is rounded up, not each step: two growths of 20.4 make 40.8 and so 41 pixels,
  // where rounding each would give 42.
  height_ += pixels;
  resize(width(), static_cast<int>(std::ceil(height_)));
}

void CreditSheet::Clear() {
  // The image is dropped so that Fit does not copy the old text into the next one.
  image_ = QImage();
  height_ = 0.0;
  printed_.clear();
  resize(width(), 0);
}

void CreditSheet::Fit() {
  if (image_.size() == size()) return;
  // At least 1 x 1, since a QImage without area is null and cannot be painted on. The old picture
  // is copied over, so growing keeps what was printed.
  QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  grown.fill(Qt::black);
  if (!image_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, image_);
  }
  image_ = grown;
}

void CreditSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Fit();
}

void CreditSheet::Print(const QString& text, const QFont& font, int x, int y, const QColor& colour) {
  // A hidden widget gets its resize event only when shown, so the image has to be fitted here
  // before drawing.
  Fit();
  QPainter p(&image_);
  p.setFont(font);
  p.setPen(colour);
  // drawText takes the baseline; adding the ascent makes y the top of the text.
  p.drawText(x, y + QFontMetrics(font).ascent(), text);
  printed_.push_back({text, x, y, colour, font.pointSizeF()});
  update();
}

void CreditSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

frmCredits::frmCredits(QWidget* parent)
    : FramelessDialog(parent), ui(new Ui::frmCredits) {
  ui->setupUi(this);
  SetPointSize(ui->cmdDismiss, 8.25);
  picField = new platform::FrameView(QStringLiteral("picField"), QStringLiteral("frmCredits"), this);
  picField->setGeometry(rect());
  // picField fills the whole window and would otherwise cover the frame and the button.
  picField->lower();
  picFrame = ui->picFrame;
  QPalette black = picFrame->palette();
  black.setColor(QPalette::Window, Qt::black);
  picFrame->setPalette(black);
  picCredits = new CreditSheet(picFrame);
  picCredits->setFont(picFrame->font());
  picField->installEventFilter(this);
  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { cmdDismiss_Click(); });
}

frmCredits::~frmCredits() { delete ui; }

void frmCredits::FormLet(int32_t i3DStars, float f3DSpeed, float fScrlInc,
                         const std::vector<std::string>& sCredits) {
  i3DStars_ = i3DStars;
  f3DSpeed_ = f3DSpeed;
  fScrlInc_ = fScrlInc;
  sCredits_ = sCredits;
}

void frmCredits::Form_Load() { LayoutCredits(); }

void frmCredits::ResetCreditsLayout() {
  runningY_ = 10.0;
  QFont f = picFrame->font();
  f.setPointSizeF(10);
  picFrame->setFont(f);
  const QString notice = QString::fromUtf8(product::kCreditsNotice) + QStringLiteral("      ");
  // The width must be settled before any line is printed, because PrintCreditLine centres on the
  // sheet's width.
  const int width = std::max(260, QFontMetrics(f).horizontalAdvance(notice));
  picFrame->setGeometry((this->width() - width) / 2, picFrame->y(), width, picFrame->height());
  picCredits->Clear();
  picCredits->setGeometry(0, picCredits->y(), width, 0);
  // Room for the first line's start at y 10 and as much below the last.
  picCredits->Grow(20);
}

void frmCredits::PrintCreditLine(std::string_view text, double fontSize) {
  const QString line = text.empty() ? QStringLiteral(" ") : QString::fromUtf8(text.data(), text.size());
  QFont f = picCredits->font();
  f.setPointSizeF(fontSize);
  picCredits->setFont(f);
  const QFontMetrics m(f);
  // Grown before printing, or the text would fall below the image's edge. runningY_ later advances
  // by the same amount, which keeps the 10 pixels below the last line.
  picCredits->Grow(1.2 * m.height());  // the height of "Spuds": the font's line height

  // Sizes from 9 up are centred, smaller ones start at x 5. The shadow is printed first, one pixel
  // right and down, so the front text covers it. In a width of 300, a text 101 wide starts at 99
  // and its shadow at 100.
  const bool centred = fontSize >= 9;
  const double textWidth = m.horizontalAdvance(line);
  const int width = picCredits->width();
  const int y = static_cast<int>(std::floor(runningY_));
  const int shadowX = centred ? static_cast<int>(std::floor((width - textWidth) * 0.5 + 1)) : 6;
  picCredits->Print(line, f, shadowX, y + 1, WindowsColour(centred ? 0x40C020 : 0xC0B020));
  const int x = centred ? static_cast<int>(std::floor((width - textWidth) * 0.5)) : 5;
  picCredits->Print(line, f, x, y, WindowsColour(centred ? 0xB0FF60 : 0xFFE080));
  runningY_ += 1.2 * m.height();
}

void frmCredits::LayoutCredits() {
  ResetCreditsLayout();
  PrintCreditLine(product::kName, G_lTwipsPerPixelX == 12 ? 20 : 18);
  PrintCreditLine("", 8);
  PrintCreditLine("Quellwin", 14);
  PrintCreditLine("Screen Savers", 14);
  PrintCreditLine("", 8);
  PrintCreditLine(std::string("Version ") + product::kShortVersion, 12);

  // These go into the member itself, so call this once per FormLet; a second run would print them
  // twice.
  sCredits_.push_back(" ");
  sCredits_.push_back(" Product designed and developed");
  sCredits_.push_back(" in the United States of America.");
  for (const std::string& line : sCredits_) {
    // A leading blank marks a detail line: small, indented and cut to 40 characters. Other lines
    // are headings with a gap above, cut to 32. An empty line takes the detail branch and prints
    // as blank.
    if (!line.empty() && line[0] != ' ') {
      PrintCreditLine("", 8);
      PrintCreditLine(FirstChars(TrimBlanks(line), 32), 10);
    } else {
      PrintCreditLine("     " + FirstChars(TrimBlanks(line), 40), 8);
    }
  }
}

void frmCredits::Form_Resize() {
  const int w = width(), h = height();
  // Noted before the early return, so resizeEvent skips this size even when it is too small to lay
  // out.
  laidOut_ = size();
  if (w < 240 || h < 160) return;
  picField->setGeometry(0, 0, w, h);
  picFrame->setGeometry((w - picFrame->width()) / 2, 45, picFrame->width(), h - 90);
  // The sheet's first text starts at y 10, so with its top 10 pixels above the frame's lower edge
  // the text is still just out of sight.
  MoveCredits(static_cast<float>(picFrame->height() - 10));
  QPushButton* ok = ui->cmdDismiss;
  ok->move((w - ok->width()) / 2, RoundToLong(h - 1.25 * ok->height()).value_or(ok->y()));
}

void frmCredits::MoveCredits(float top) {
  creditsTop_ = top;
  // Rounded down, since truncation would make the text pause around zero: -0.5 goes to -1, not 0.
  picCredits->move(0, static_cast<int>(std::floor(top)));
}

void frmCredits::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The resize a show delivers for a size already laid out must not undo
  // the canvas's widening of picField.
  if (size() != laidOut_) Form_Resize();
}

void frmCredits::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmCredits::Form_Activate() {
  if (activated_ || !isVisible()) return;
  activated_ = true;
  G_bCancel = false;
  RunCreditsStars();
}

void frmCredits::RunCreditsStars() {
  // Limited before the arrays are sized from it. The About window's 1200, 0.005 and 1 pass
  // unchanged.
  i3DStars_ = ClampLong(i3DStars_, 10, 2000);
  f3DSpeed_ = ClampSingle(f3DSpeed_, 0.0025f, 0.25f);
  fScrlInc_ = ClampSingle(fScrlInc_, 0.5f, 10.0f);

  // Eight floats per star, of which the loop below sets the first five; the others start at 0.
  std::vector<float> dots(static_cast<size_t>(i3DStars_) * 8 + 1, 0.0f);
  std::vector<int32_t> colours(static_cast<size_t>(i3DStars_), 0);
  LoadPropsInitDX();
  G_lBlendMult = 96;

  const int32_t centreX = picField->ScaleWidthPx() / 2;
  const int32_t centreY = picField->ScaleHeightPx() / 2;
  float driftAngle = 1.5707964f;
  // This comes to 43253.76, so every star starts with colour value 43254.
  float huePhase = static_cast<float>(1024 * 0.66 * 64);
  const int32_t startColour = RoundToLong(huePhase).value_or(0);
  for (int32_t i = 0; i < i3DStars_; ++i) {
    float* d = &dots[static_cast<size_t>(i) * 8];
    d[0] = static_cast<float>(2 * RandomUnit() - 1);
    d[1] = static_cast<float>(2 * RandomUnit() - 1);
    d[2] = static_cast<float>(RandomUnit() * 0.9 + 0.1);
    d[3] = 0.0f;
    d[4] = 0.005f;
    colours[static_cast<size_t>(i)] = startColour;
  }
  lib::CalcHueConeBrightness(reinterpret_cast<const uint32_t*>(G_aHueColors.data()),
                             reinterpret_cast<uint32_t*>(G_aConePalette.data()), 1, 100, 0, 100, 90, 0.0f, 0.0f,
                             0.0f);

  running_ = true;
  while (true) {
    G_lFrameStart = GetTickCount();
    // Without a frame buffer the stars are skipped, but pacing and scrolling go on.
    if (!G_aFrame.empty()) {
      lib::DisplayCreditsPellory(centreX, centreY, G_lCanvasWidth, G_lCanvasPitch, G_lClipBottom, G_aFrame.data(),
                                 reinterpret_cast<const uint32_t*>(G_aConePalette.data()), i3DStars_, dots.data(),
                                 colours.data(), f3DSpeed_, &huePhase, &driftAngle);
    }
    zDX8_BlendBlit_Surface(-1, -1);
    if (PaceFrame()) break;
    // The sheet has wholly left the frame. With a sheet of 500 and a start at 300, steps of 1
    // reach -501 after 801 moves, and the next frame starts again from below.
    if (creditsTop_ < -static_cast<float>(picCredits->height())) {
      MoveCredits(static_cast<float>(picFrame->height() - 10));
    } else {
      MoveCredits(creditsTop_ - fScrlInc_);
    }
  }
  running_ = false;
}

void frmCredits::cmdDismiss_Click() {
  G_bCancel = true;
  dismissed_ = true;
  done(QDialog::Accepted);
}

void frmCredits::picField_MouseDown(Qt::MouseButton button) {
  // Starting from 96, the fourth right click reaches 100 and further ones change nothing; left
  // clicks stop at 0. The second press of a double click arrives as its own event and is not
  // counted.
  if (button == Qt::LeftButton && G_lBlendMult != 0) G_lBlendMult -= 1;
  if (button == Qt::RightButton && G_lBlendMult != 100) G_lBlendMult += 1;
}

bool frmCredits::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picField) {
    if (event->type() == QEvent::MouseButtonPress) {
      picField_MouseDown(static_cast<QMouseEvent*>(event)->button());
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) return true;  // does nothing
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace nerx
