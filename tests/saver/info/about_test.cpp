// The About window: its labels and links, the hidden switches behind double
// clicks, and the live animation with the Credits window nested in it, which
// every way of closing ends.
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

#include "config/props_links.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "info/frmAbout.h"
#include "info/frmCredits.h"
#include "info/info_links_qt.h"
#include "info/info_texts.h"
#include "info_fixture.h"

namespace {

using nerxtest::InfoWindowTest;

// Sends the events straight to the widget under the point, as Qt would for a real mouse. The call
// returns after the handlers have run, so a test can check the result on the next line.
void Click(QWidget* window, QPoint at, Qt::MouseButton button = Qt::LeftButton, bool twice = false) {
  QWidget* target = window->childAt(at);
  // childAt gives null over bare background, and the window itself then receives the click.
  if (!target) target = window;
  const QPointF local = target->mapFrom(window, at);
  const QPointF global = window->mapToGlobal(at);
  auto send = [&](QEvent::Type type) {
    // A release reports no held buttons, because the released one is already up; a press and a
    // double click report the button as held.
    QMouseEvent e(type, local, global, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  // Qt replaces the second press of a double click by the double-click event, so the order is
  // press, release, double click, release. A handler for single clicks therefore still sees the
  // first half.
  if (twice) {
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
  }
}

class AboutTest : public InfoWindowTest {};

TEST_F(AboutTest, LayoutTextsAndStacking) {
  nerx::frmAbout w;
  EXPECT_EQ(w.size(), QSize(612, 263));
  EXPECT_EQ(w.picZIVO->geometry(), QRect(16, 16, 140, 136));
  // Finds a label by its object name. A name that does not exist gives null, and the test would
  // crash on the next access instead of reporting a failure.
  auto label = [&](const char* name) { return w.findChild<QLabel*>(name); };
  EXPECT_EQ(label("lblProduct_0")->text(), "Nerx Veltrane");
  EXPECT_EQ(label("lblNerx_0")->text(), "Quellwin Screen Savers");
  EXPECT_EQ(label("lblVersion_1")->text(), "Version 3.2    Build: 1000 for Windows Vista++");
  EXPECT_EQ(label("lblWeb_4")->text(), "www.example.org/nerx");
  EXPECT_EQ(label("lblCopy_0")->text(), QString::fromUtf8("\xC2\xA9 2026 Nerx\n"));
  // A shadow is a second label with the same text, moved by a pixel or two from its front.
  EXPECT_EQ(label("lblProduct_1")->pos(), label("lblProduct_0")->pos() + QPoint(2, 1));
  EXPECT_EQ(label("lblEmail_3")->pos(), label("lblEmail_2")->pos() + QPoint(1, 1));
  EXPECT_EQ(label("lblEmail_0")->size(), QSize(300, 16));
  EXPECT_EQ(label("lblWeb_6")->size(), QSize(340, 16));
  EXPECT_EQ(label("lblEmail_2")->palette().color(QPalette::WindowText), QColor(32, 255, 192));
  EXPECT_TRUE(label("lblWeb_6")->font().underline());
  EXPECT_EQ(label("lblWeb_6")->cursor().shape(), Qt::WhatsThisCursor);
  EXPECT_TRUE(w.findChild<QPushButton*>("cmdDismiss")->isDefault());
  // The window font is bold; the two plain buttons name a font of their own.
  EXPECT_TRUE(label("lblSmall_0")->font().bold());
  EXPECT_TRUE(w.findChild<QPushButton*>("cmdCredits")->font().bold());
  EXPECT_FALSE(w.findChild<QPushButton*>("cmdTellFriend")->font().bold());
  EXPECT_FALSE(w.findChild<QPushButton*>("cmdDismiss")->font().bold());
  EXPECT_EQ(w.findChild<QPushButton*>("cmdCredits")->text(), QString::fromUtf8("\xC2\xA9"));
  // Fronts above shadows; the FAQ address above the FAQ caption it overlaps.
  const QObjectList& c = w.children();
  // Children of one parent are stacked in list order, later ones on top. The same order decides
  // which label childAt finds, so it affects the clicks as well as the look.
  EXPECT_GT(c.indexOf(label("lblProduct_0")), c.indexOf(label("lblCopy_0")));
  EXPECT_GT(c.indexOf(label("lblWeb_6")), c.indexOf(label("lblWeb_2")));
  EXPECT_GT(c.indexOf(label("lblVersion_0")), c.indexOf(label("lblProduct_1")));
}

TEST_F(AboutTest, ClicksOpenTheLinkUnderThePointerOnly) {
  nerx::frmAbout w;
  struct Case {
    QPoint at;
    std::string link;  // empty: nothing opens
  } cases[] = {
      {{250, 116}, nerx::MakerMailLink()},       // the address
      {{251, 117}, nerx::MakerMailLink()},       // its shadow's pixel
      {{190, 116}, ""},                          // "Email: "
      {{250, 132}, "https://www.example.org/nerx"},
      {{250, 148}, "https://www.example.org/nerx/faq"},
      {{190, 132}, ""},                          // "Web:   "
      {{190, 148}, ""},                          // "FAQ:   "
      {{420, 240}, ""},                          // blank background
      {{600, 150}, ""},
      {{560, 100}, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a link left from the case before cannot pass for a new one.
    opened.clear();
    Click(&w, c.at);
    if (c.link.empty()) {
      EXPECT_TRUE(opened.empty()) << c.at.x() << "," << c.at.y() << " opened " << (opened.empty() ? "" : opened[0]);
    } else {
      ASSERT_EQ(opened.size(), 1u) << c.at.x() << "," << c.at.y();
      EXPECT_EQ(opened[0], c.link);
    }
  }
  // Calls the handlers directly with label indexes to cover captions that a click by position may
  // not reach. Email labels 0 and 1 and web label 3 open nothing.
  for (int index : {0, 1}) {
    opened.clear();
    w.lblEmail_Click(index);
    EXPECT_TRUE(opened.empty());
  }
  for (auto [index, link] : {std::pair{5, "https://www.example.org/nerx"}, std::pair{7, "https://www.example.org/nerx/faq"},
                             std::pair{3, ""}}) {
    opened.clear();
    w.lblWeb_Click(index);
    EXPECT_EQ(opened.empty() ? "" : opened[0], std::string(link)) << index;
  }
  opened.clear();
  w.findChild<QPushButton*>("cmdTellFriend")->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], nerx::TellFriendLink());
}

TEST_F(AboutTest, DoubleClicksOpenTheHiddenSwitches) {
  std::vector<std::string> titles;
  std::optional<std::string> answer;
  // Replaces the input dialog, which would wait for a user. It holds answer by reference, so the
  // test can change the reply between clicks; an empty optional acts as Cancel.
  auto previous = nerx::SetInputBox([&](void*, std::string_view title, std::string_view, std::string_view) {
    titles.emplace_back(title);
    return answer;
  });
  nerx::frmAbout w;
  answer = "250";
  Click(&w, {30, 240}, Qt::LeftButton, true);  // the copyright notice
  EXPECT_EQ(store.Get("DirectX", "DX_WriteLog"), "250");
  EXPECT_FALSE(store.Get("DirectX", "DX_ShowFPS").has_value());
  answer = "1";
  Click(&w, {300, 170}, Qt::LeftButton, true);  // the small print
  EXPECT_EQ(store.Get("DirectX", "DX_ShowFPS"), "1");
  // Answering the display question also writes the log setting: the 250 stored a moment ago is now
  // 100. The order of the two double clicks matters for this check.
  EXPECT_EQ(store.Get("DirectX", "DX_WriteLog"), "100");
  answer = std::nullopt;
  // Cancelling leaves the stored value as it was.
  Click(&w, {300, 170}, Qt::LeftButton, true);
  EXPECT_EQ(store.Get("DirectX", "DX_ShowFPS"), "1");
  Click(&w, {300, 170});  // a single click asks nothing
  // Three titles for four visits to the labels: the cancelled question still counts, the single
  // click does not.
  EXPECT_EQ(titles, (std::vector<std::string>{nerx::kLoggingTitle, nerx::kDisplayTitle, nerx::kDisplayTitle}));
  // The replacement refers to local variables of this test, so it has to be gone before they are.
  nerx::SetInputBox(previous);
}

// Drives a shown About window from a timer: visits the Credits window
// `visits` times, then closes About with `close`.
class AboutDriver {
 public:
  // Must exist before the window is shown, because showing it blocks until it closes and from then
  // on only timer ticks reach this object.
  AboutDriver(int visits, std::function<void(nerx::frmAbout*)> close) : visits_(visits), close_(std::move(close)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(50);
  }
  // maxDepth is the deepest nesting of animations seen, and started the last count read from
  // About. creditsSeen rises when the Credits window is told to close, not when it opens.
  int maxDepth = 0, creditsSeen = 0, creditsFrames = 0, started = 0;
  bool aboutLeftAnimating = false;

 private:
  void Step() {
    nerx::frmAbout* about = nullptr;
    nerx::frmCredits* credits = nullptr;
    // The windows are looked up again on every tick, since each of them may have been closed and
    // destroyed since the last one.
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (!t->isVisible()) continue;
      if (auto* a = qobject_cast<nerx::frmAbout*>(t)) about = a;
      if (auto* c = qobject_cast<nerx::frmCredits*>(t)) credits = c;
    }
    if (credits) {
      // Waits for the fifth tick with the loop running, about a quarter of a second, so the
      // animation has drawn something before its OK button is pressed.
      if (credits->running() && ++ticksInCredits_ > 4) {
        ticksInCredits_ = 0;
        ++creditsSeen;
        Press(credits->findChild<QPushButton*>("cmdDismiss"));
      }
      // About is still visible beneath Credits, so without this return the driver would go on to
      // press its buttons as well.
      return;
    }
    // A depth of 0 means that the animation has not started yet or has already ended; in both
    // cases there is nothing to drive.
    if (!about || about->animationDepth() == 0) return;
    maxDepth = std::max(maxDepth, about->animationDepth());
    started = about->animationsStarted();
    if (++ticksInAbout_ < 4) return;
    ticksInAbout_ = 0;
    if (visits_ > 0) {
      --visits_;
      Press(about->findChild<QPushButton*>("cmdCredits"));
    } else if (close_) {
      // Taken out and cleared so that later ticks cannot close a second time. The explicit null is
      // needed because a moved-from std::function may still hold something.
      auto close = std::move(close_);
      close_ = nullptr;
      // Runs after this slot has returned, and passing about as context drops the call if the
      // window is destroyed first.
      QTimer::singleShot(0, about, [close, about] { close(about); });
    }
  }
  // The click runs after this timer's slot returned: a timer does not fire
  // again while its slot runs, and the Credits window runs inside the click.
  static void Press(QPushButton* button) { QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection); }
  QTimer timer_;
  int visits_;
  int ticksInAbout_ = 0, ticksInCredits_ = 0;
  std::function<void(nerx::frmAbout*)> close_;
};

TEST_F(AboutTest, CreditsThreeTimesThenOkEndsEveryLoop) {
  nerx::InstallInfoLinks();
  AboutDriver driver(3, [](nerx::frmAbout* a) { a->findChild<QPushButton*>("cmdDismiss")->click(); });
  nerxtest::Watchdog dog(60000);
  // Returns only after About has closed, so the checks below see the final state.
  nerx::RunLink(nerx::CurrentPropsLinks().showAbout, nullptr);
  EXPECT_FALSE(dog.fired());
  EXPECT_EQ(driver.creditsSeen, 3);
  // Each return from Credits starts a new animation inside the one still waiting, so three visits
  // give 1 + 3 = 4 nested loops. One OK has to end all of them.
  EXPECT_EQ(driver.maxDepth, 4);
  EXPECT_EQ(driver.started, 4);
  EXPECT_TRUE(G_bCancel);
  EXPECT_EQ(nerx::G_oCanvasTarget, nullptr);
  // Hidden windows are in this list too, so the check is that both windows were destroyed and not
  // merely hidden.
  for (QWidget* t : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(qobject_cast<nerx::frmAbout*>(t) || qobject_cast<nerx::frmCredits*>(t)) << t->objectName().toStdString();
  }
}

TEST_F(AboutTest, CloseEscapeAndAltF4ActAsOk) {
  const std::vector<std::pair<const char*, std::function<void(nerx::frmAbout*)>>> ways = {
      {"close", [](nerx::frmAbout* a) { a->close(); }},
      {"Esc", [](nerx::frmAbout* a) { QTest::keyClick(a, Qt::Key_Escape); }},
      {"Alt+F4", [](nerx::frmAbout* a) { QTest::keyClick(a, Qt::Key_F4, Qt::AltModifier); }},
  };
  for (const auto& [what, way] : ways) {
    // With no visits the driver closes About on its fourth tick with the animation running, so
    // each way of closing meets a live loop.
    AboutDriver driver(0, way);
    nerxtest::Watchdog dog(20000);
    nerx::ShowAboutWindow(nullptr);
    EXPECT_FALSE(dog.fired()) << what;
    EXPECT_EQ(driver.maxDepth, 1) << what;
    EXPECT_EQ(nerx::G_oCanvasTarget, nullptr) << what;
  }
}

}  // namespace
