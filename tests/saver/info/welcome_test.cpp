// The Welcome window: its height follows the text, the shadows, the one
// painting of the decoration, and the ways it closes.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "config/props_links.h"
#include "info/frmWelcome.h"
#include "info/info_links_qt.h"
#include "info/info_texts.h"
#include "info_fixture.h"

namespace {

using nerxtest::InfoWindowTest;

class WelcomeTest : public InfoWindowTest {};

// One window is fitted to three texts in turn, so FitText must give the right layout again after
// an earlier call, for a longer text as well as a shorter one.
TEST_F(WelcomeTest, ButtonAndWindowFollowTheText) {
  nerx::frmWelcome w;
  auto* text = w.findChild<QLabel*>("lblSmall_0");
  auto* ok = w.findChild<QPushButton*>("cmdDismiss");
  ASSERT_TRUE(text && ok);
  for (const QString& s : {QString("Short."), QString("A long line of welcome text. ").repeated(60),
                           QString::fromStdString(nerx::WelcomeText())}) {
    w.FitText(s);
    EXPECT_EQ(text->height(), text->heightForWidth(468));
    EXPECT_EQ(ok->y() + ok->height(), text->y() + text->height());
    // Leaves 0.4 of the button's height free below it: a button 30 high at y 200 gives a window
    // 242 high.
    EXPECT_EQ(w.height(), qRound(ok->y() + ok->height() * 1.4)) << s.size();
    EXPECT_EQ(ok->x(), 424);
  }
}

// The names ending in _0 are the front labels, those ending in _1 their shadows. The title's
// shadow is shifted by (2, 1), the smaller text's by (1, 1).
TEST_F(WelcomeTest, TextsShadowsAndColours) {
  nerx::frmWelcome w;
  auto* title = w.findChild<QLabel*>("lblProduct_0");
  auto* titleShadow = w.findChild<QLabel*>("lblProduct_1");
  auto* text = w.findChild<QLabel*>("lblSmall_0");
  auto* textShadow = w.findChild<QLabel*>("lblSmall_1");
  ASSERT_TRUE(title && titleShadow && text && textShadow);
  EXPECT_EQ(title->text(), "Welcome to Nerx Veltrane 3.2.");
  EXPECT_EQ(titleShadow->pos(), title->pos() + QPoint(2, 1));
  EXPECT_EQ(textShadow->pos(), text->pos() + QPoint(1, 1));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(96, 255, 176));
  EXPECT_EQ(titleShadow->palette().color(QPalette::WindowText), QColor(32, 192, 64));
  EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(128, 224, 255));
  EXPECT_TRUE(text->text().startsWith("Thank you for installing Nerx Veltrane 3.2.  You can use"));
  EXPECT_TRUE(text->text().endsWith("\n\nCheers."));
  EXPECT_FALSE(text->text().contains('\r'));
  // The front labels lie above their shadows.
  const QObjectList& children = w.children();
  // Overlapping sibling widgets are painted in the order of this list, so the higher index ends up
  // on top.
  EXPECT_GT(children.indexOf(title), children.indexOf(titleShadow));
  EXPECT_GT(children.indexOf(text), children.indexOf(textShadow));
}

// Building the window must not paint the decoration, since the count is still 0 before show(). The
// second show() must reuse the surface, which by then has the window's final size.
TEST_F(WelcomeTest, DecorationIsPaintedOnceOnTheFirstShow) {
  nerx::frmWelcome w;
  EXPECT_EQ(w.decorationCount(), 0);
  w.show();
  EXPECT_EQ(w.decorationCount(), 1);
  EXPECT_EQ(w.Surface().size(), w.size());
  EXPECT_EQ(QColor(w.Surface().pixel(60, 48)), QColor(63, 125, 173));
  EXPECT_EQ(QColor(w.Surface().pixel(0, 0)), QColor(255, 60, 160));
  w.hide();
  w.show();
  EXPECT_EQ(w.decorationCount(), 1);
}

TEST_F(WelcomeTest, OkEscapeCloseAndAltF4HideIt) {
  nerx::frmWelcome w;
  auto* ok = w.findChild<QPushButton*>("cmdDismiss");
  ASSERT_TRUE(ok);
  // As the default button it also answers the Return key, which the hook test below relies on.
  EXPECT_TRUE(ok->isDefault());
  const std::vector<std::function<void()>> ways = {
      [&] { ok->click(); },
      [&] { QTest::keyClick(&w, Qt::Key_Escape); },
      [&] { w.close(); },
      [&] { QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier); },
  };
  for (size_t i = 0; i < ways.size(); ++i) {
    // Shown again for each way; a window still hidden from the previous one would pass without the
    // way doing anything.
    w.show();
    ways[i]();
    EXPECT_FALSE(w.isVisible()) << i;
  }
}

TEST_F(WelcomeTest, HookShowsItModallyAndReleasesIt) {
  nerx::InstallInfoLinks();
  int shown = 0;
  // RunLink blocks while the modal window is open, so the key press is queued beforehand and runs
  // inside the window's own event loop. Without it nothing would close the window.
  QTimer::singleShot(0, [&] {
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (t->objectName() == "frmWelcome" && t->isVisible()) {
        ++shown;
        QTest::keyClick(t, Qt::Key_Return);
      }
    }
  });
  nerxtest::Watchdog dog(10000);
  nerx::RunLink(nerx::CurrentPropsLinks().showWelcome, nullptr);
  EXPECT_FALSE(dog.fired());
  EXPECT_EQ(shown, 1);
  // The list of top-level widgets includes hidden ones, so this fails if the window was only
  // hidden and not destroyed.
  for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_NE(t->objectName(), "frmWelcome");
}

}  // namespace
