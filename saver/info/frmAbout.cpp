/*
 * Fills the About window's label pairs, then runs an endless series of effects in picZIVO from
 * within the window's own event handling. The constructor calls Form_Load; the first show queues
 * Form_Activate, which paints the decoration and enters RunAboutAnimation. That loop stays on the
 * stack while the window is open, so clicks are handled inside it and opening Credits nests a
 * further level. G_bCancel stops whichever loop is running, while dismissed_ records that this
 * window is finished and no loop may be started again.
 */
#include "info/frmAbout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "core/globals.h"
#include "core/numeric.h"
#include "config/help_menu.h"
#include "core/product.h"
#include "engine/canvas.h"
#include "engine/effect_run.h"
#include "engine/pacing.h"
#include "engine/playlist.h"
#include "info/frmCredits.h"
#include "info/info_texts.h"
#include "info/info_widgets_qt.h"
#include "platform/links_qt.h"
#include "platform/placement_qt.h"
#include "platform/run_services_qt.h"
#include "ui_frmAbout.h"

namespace nerx {

namespace {

// The label arrays whose clicks the window handles.
constexpr const char* kClickArrays[] = {"lblEmail", "lblWeb", "lblCopy", "lblSmall"};

}  // namespace

frmAbout::frmAbout(QWidget* parent) : DecoratedDialog(parent), ui(new Ui::frmAbout) {
  ui->setupUi(this);
  picZIVO = new platform::FrameView(QStringLiteral("picZIVO"), QStringLiteral("frmAbout"), this);
  picZIVO->setGeometry(16, 16, 140, 136);

  // Point sizes a .ui file cannot hold.
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString n = w->objectName();
    // Matching by prefix gives a label and its shadow the same size. lblEmail_2 and _3 and
    // lblWeb_4 to _7 match no branch and keep the size from the .ui file.
    if (n.startsWith(QLatin1String("lblVersion")) || n.startsWith(QLatin1String("lblCopy"))) {
      SetPointSize(w, 9.75);
    } else if (n.startsWith(QLatin1String("lblNerx"))) {
      SetPointSize(w, 14.25);
    } else if (n.startsWith(QLatin1String("lblContact")) || n.startsWith(QLatin1String("lblSmall")) ||
               ((n == QLatin1String("lblEmail_0") || n == QLatin1String("lblEmail_1") ||
                 n == QLatin1String("lblWeb_0") || n == QLatin1String("lblWeb_1") ||
                 n == QLatin1String("lblWeb_2") || n == QLatin1String("lblWeb_3")))) {
      SetPointSize(w, 8.25);
    } else if (n == QLatin1String("cmdTellFriend") || n == QLatin1String("cmdDismiss")) {
      SetPointSize(w, 8.25);
    }
  }
  for (const char* array : kClickArrays) {
    // Eight indices reach the highest pair, lblWeb_6 and lblWeb_7; shorter arrays yield null for
    // the rest and are skipped.
    for (int i = 0; i < 8; ++i) {
      if (QLabel* l = Label(array, i)) l->installEventFilter(this);
    }
  }
  for (QLabel* link : {ui->lblEmail_2, ui->lblWeb_4, ui->lblWeb_6}) link->setCursor(Qt::WhatsThisCursor);

  connect(ui->cmdDismiss, &QPushButton::clicked, this, [this] { cmdDismiss_Click(); });
  connect(ui->cmdCredits, &QPushButton::clicked, this, [this] { cmdCredits_Click(); });
  connect(ui->cmdTellFriend, &QPushButton::clicked, this, [this] { cmdTellFriend_Click(); });
  Form_Load();
}

frmAbout::~frmAbout() { delete ui; }

QLabel* frmAbout::Label(const char* name, int index) const {
  // Finds the label by object name, so "lblWeb" with 4 looks for "lblWeb_4". The result is null
  // when there is none, and callers must test it.
  return findChild<QLabel*>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
}

void frmAbout::FormLet(const std::vector<std::string>& credits) { credits_ = credits; }

void frmAbout::Form_Load() {
  setFixedSize(612, 263);
  platform::CenterForm(this);

  struct Pair {
    const char* name;
    int index;
    QString text;
    QColor front, shadow;
    int dx;
    QSize size;  // empty: kept
  };
  const QColor green(96, 255, 176), darkGreen(32, 192, 64), cyan(0, 255, 255), teal(32, 176, 192),
      link(32, 255, 192), pale(128, 224, 255);
  // The e-mail and web labels take the design's sizes in pixels (300 x 16
  // and 340 x 16): at their twips values as pixels they would cover the
  // window's blank background and open the FAQ page from anywhere there.
  const QSize email(300, 16), web(340, 16);
  const Pair pairs[] = {
      {"lblProduct", 0, QString::fromUtf8(product::kName), green, darkGreen, 2, {}},
      {"lblNerx", 0, ui->lblNerx_0->text(), green, darkGreen, 1, {}},
      {"lblVersion", 0, LabelText(AboutVersionCaption()), green, darkGreen, 1, {}},
      {"lblContact", 0, QStringLiteral("Contact the Product Author for Information:"), cyan, teal, 1, {}},
      {"lblEmail", 0, QStringLiteral("Email: "), cyan, teal, 1, email},
      {"lblEmail", 2, QString::fromUtf8(product::kMakerMail), link, teal, 1, email},
      {"lblWeb", 0, QStringLiteral("Web:   "), cyan, teal, 1, web},
      {"lblWeb", 2, QStringLiteral("FAQ:   "), cyan, teal, 1, web},
      {"lblWeb", 4, QString::fromUtf8(product::kHomePage), link, teal, 1, web},
      {"lblWeb", 6, QString::fromUtf8(product::kFaqPage), link, teal, 1, web},
      {"lblSmall", 0, LabelText(AboutSmallPrint()), cyan, teal, 1, {}},
      {"lblCopy", 0, LabelText(AboutCopyCaption()), pale, teal, 1, {}},
  };
  for (const Pair& p : pairs) {
    QLabel* front = Label(p.name, p.index);
    // A shadow has the index after its front label: lblWeb_4 is drawn over lblWeb_5.
    QLabel* shadow = Label(p.name, p.index + 1);
    if (!front || !shadow) continue;
    // An entry's {} makes a QSize of -1 x -1, which is not valid, so those labels keep their size.
    if (p.size.isValid()) {
      front->resize(p.size);
      shadow->resize(p.size);
    }
    SetLabelPair(front, shadow, p.text, p.front, p.shadow, p.dx, 1);
  }
  // The product name fits its text.
  ui->lblProduct_0->adjustSize();
  ui->lblProduct_1->adjustSize();

  // Stacking from the top: product, maker, copyright, small print, the web
  // labels from the FAQ address down, the e-mail labels, contact, version;
  // the shadows below them all, the picture and the buttons above.
  const std::pair<const char*, int> order[] = {{"lblVersion", 0}, {"lblContact", 0}, {"lblEmail", 0},
                                               {"lblEmail", 2},   {"lblWeb", 0},     {"lblWeb", 2},
                                               {"lblWeb", 4},     {"lblWeb", 6},     {"lblSmall", 0},
                                               {"lblCopy", 0},    {"lblNerx", 0},    {"lblProduct", 0}};
  for (const auto& [name, index] : order) {
    // Each raise puts the label above its siblings, so the last entry, lblProduct, ends up
    // highest. Where labels overlap, the higher one gets the mouse clicks.
    if (QLabel* l = Label(name, index)) l->raise();
  }
  picZIVO->raise();
  ui->cmdCredits->raise();
  ui->cmdTellFriend->raise();
  ui->cmdDismiss->raise();
}

void frmAbout::showEvent(QShowEvent* event) {
  DecoratedDialog::showEvent(event);
  if (activated_) return;
  // The animation runs from the event loop, not inside the show.
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmAbout::Form_Activate() {
  // The timer may fire after the window was hidden again; activated_ then stays false and the next
  // show tries once more. Two queued timers still start just one animation.
  if (activated_ || !isVisible()) return;
  activated_ = true;
  // The flag is global, and a true left by an earlier window would end the loop before its first
  // effect.
  G_bCancel = false;
  PaintDecoration();
  // Lets the decoration appear before the animation takes over. This may also deliver a click on
  // OK, which is why dismissed_ is tested right after it.
  QApplication::processEvents();
  if (dismissed_) return;
  RunAboutAnimation();
}

void frmAbout::RunAboutAnimation() {
  platform::InstallRunPlatform();
  // Done at every start, because the Credits window binds the renderer to its own picture in
  // between.
  InitRenderCanvas(*picZIVO, true, 1.0f, 0);
  LoadPropsInitDX();
  ++animationDepth_;
  ++animationsStarted_;
  // Each pass picks a theme and runs one effect. Once G_bCancel is set it must stay set until
  // every level that should end has tested it.
  while (!G_bCancel) {
    G_lCycleFrameCount = 0;
    SelectNextTheme();
    RunEffect(0);
  }
  --animationDepth_;
}

void frmAbout::cmdDismiss_Click() {
  // The flag unwinds the loops and dismissed_ keeps ShowCreditsWindow from starting a new one.
  // done() alone is not enough: exec() cannot return while RunAboutAnimation is still on the stack
  // above it.
  G_bCancel = true;
  dismissed_ = true;
  done(QDialog::Accepted);
}

void frmAbout::cmdCredits_Click() { ShowCreditsWindow(); }

void frmAbout::ShowCreditsWindow() {
  if (dismissed_) return;
  auto* credits = new frmCredits(this);
  // The values must be handed over before Form_Load, which prints the credit lines at once.
  credits->FormLet(1200, 0.005f, 1.0f, credits_);
  credits->Form_Load();
  // Slightly wider than this window: 612 * 1.05 is 642.6, rounded to 643. If a rounding has no
  // result, the size stays as it was and the position becomes 0.
  const double w = width() * 1.05;
  const double h = credits->height() * 1.25;
  credits->setFixedSize(RoundToLong(w).value_or(credits->width()), RoundToLong(h).value_or(credits->height()));
  credits->move(RoundToLong((G_lScreenWidthPx - w) * 0.5).value_or(0),
                RoundToLong((G_lScreenHeightPx - h) * 0.5).value_or(0));
  // A hidden window gets its resize only when shown: lay it out now, so the
  // canvas is bound to the picture at its final size.
  credits->Form_Resize();
  platform::InstallRunPlatform();
  InitRenderCanvas(*credits->picField, true, 1.0f, 0);
  credits->exec();
  delete credits;

  // If this window was dismissed meanwhile, G_bCancel has to stay true for the outer levels.
  if (dismissed_) return;
  // Closing Credits set the flag, which would also end the animation waiting below this handler.
  // It is cleared and a new level starts on top: after one visit to Credits the depth is 2. OK
  // then sets the flag again, the inner loop returns, the outer one sees it too, and the depth
  // falls to 0.
  G_bCancel = false;
  PaintDecoration();
  RunAboutAnimation();
}

void frmAbout::cmdTellFriend_Click() { platform::OpenLink(nullptr, TellFriendLink()); }

void frmAbout::lblEmail_Click(int index) {
  // The front label and its shadow both count as the link.
  if (index == 2 || index == 3) platform::OpenLink(nullptr, MakerMailLink());
}

void frmAbout::lblWeb_Click(int index) {
  if (index == 4 || index == 5) platform::OpenLink(this, HomePageLink());
  if (index == 6 || index == 7) platform::OpenLink(this, FaqLink());
}

void frmAbout::lblCopy_DblClick(int) { AskPerformanceLogging(this); }

void frmAbout::lblSmall_DblClick(int) { AskPerformanceDisplay(this); }

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  const QString name = watched->objectName();
  // Splits at the last underscore: "lblWeb_6" gives the array "lblWeb" and index 6. Names without
  // one are passed on.
  const int bar = static_cast<int>(name.lastIndexOf(QLatin1Char('_')));
  if (bar < 0) return DecoratedDialog::eventFilter(watched, event);
  const QString array = name.left(bar);
  const int index = name.mid(bar + 1).toInt();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Taken, so the release comes back to this label.
      return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      auto* w = static_cast<QWidget*>(watched);
      // A release outside the label cancels the click, as it does on a button.
      if (m->button() != Qt::LeftButton || !w->rect().contains(m->position().toPoint())) return true;
      if (array == QLatin1String("lblEmail")) lblEmail_Click(index);
      if (array == QLatin1String("lblWeb")) lblWeb_Click(index);
      return true;
    }
    // Qt sends this in place of the second press. The first click's release has been handled by
    // then, and it does nothing for lblCopy and lblSmall.
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
      if (array == QLatin1String("lblCopy")) lblCopy_DblClick(index);
      if (array == QLatin1String("lblSmall")) lblSmall_DblClick(index);
      return true;
    default:
      return DecoratedDialog::eventFilter(watched, event);
  }
}

void ShowAboutWindow(QWidget* owner) {
  auto* form = new frmAbout(owner);
  form->FormLet(AboutCreditLines());
  form->exec();
  // By now exec() has returned, so no animation level on the stack still uses the window.
  delete form;
}

}  // namespace nerx
