// The Credits window: its values and clamps, the printed credit lines, the
// layout on resize, the trail length on clicks, and the dot field's loop with
// the library's kernel faked.
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>
#include <cmath>

#include "core/library_binder.h"
#include "engine/canvas.h"
#include "engine/themes.h"
#include "info/frmAbout.h"
#include "info/frmCredits.h"
#include "info/info_texts.h"
#include "info_fixture.h"

namespace {

using nerxtest::InfoWindowTest;

// One recorded call of the dot kernel. The values behind pointers are copied at the time of the
// call, because the loop passes the same buffers again for the next frame.
struct PelloryCall {
  int32_t centreX, centreY, width, pitch, heightBound, count;
  float speed, huePhase, driftAngle;
  std::vector<float> firstDot;
  int32_t firstColour;
};

class CreditsTest : public InfoWindowTest {
 protected:
  // Fakes the kernel; the loop stops at call `stopAt`.
  void FakeKernel(int stopAt) {
    // Records the arguments and draws nothing. Dots, hue and drift come in by pointer and are left
    // as they are, so any change in them between calls comes from the window's own code.
    nerx::lib::DisplayCreditsPellory.InstallFake([this, stopAt](int32_t cx, int32_t cy, int32_t w, int32_t pitch,
                                                                int32_t hb, uint32_t*, const uint32_t*, int32_t n,
                                                                float* dots, int32_t* colours, float speed,
                                                                float* hue, float* drift) {
      calls.push_back({cx, cy, w, pitch, hb, n, speed, *hue, *drift, std::vector<float>(dots, dots + 8), colours[0]});
      // Sets the flag the loop watches, so the frame in progress still completes and the number of
      // recorded calls equals stopAt.
      if (static_cast<int>(calls.size()) >= stopAt) G_bCancel = true;
    });
  }
  std::vector<PelloryCall> calls;
};

TEST_F(CreditsTest, FormLetValuesAreClampedWhenTheLoopStarts) {
  FakeKernel(2);
  nerx::frmCredits c;
  // All three values are outside their ranges: 5 dots rise to 10, a speed of 1 falls to 0.25 and a
  // scroll step of 20 falls to 10.
  c.FormLet(5, 1.0f, 20.0f, {});
  c.Form_Load();
  c.resize(643, 400);
  // Called by hand because the window is never shown, and Qt holds back the resize event of a
  // hidden widget. The canvas is set up afterwards, since it takes its size from the picture laid
  // out here.
  c.Form_Resize();
  nerx::InitRenderCanvas(*c.picField, true, 1.0f, 0);
  c.RunCreditsStars();
  EXPECT_EQ(c.starCount(), 10);
  EXPECT_FLOAT_EQ(c.starSpeed(), 0.25f);
  EXPECT_FLOAT_EQ(c.scrollStep(), 10.0f);
  ASSERT_EQ(calls.size(), 2u);
  const PelloryCall& first = calls[0];
  EXPECT_EQ(first.count, 10);
  EXPECT_FLOAT_EQ(first.speed, 0.25f);
  // A 643-pixel client gives a 644 canvas, its picture widened to it.
  EXPECT_EQ(c.picField->width(), 644);
  // Half of the widened 644, not of 643, so centre and pitch describe the same canvas.
  EXPECT_EQ(first.centreX, 322);
  EXPECT_EQ(first.centreY, 200);
  EXPECT_EQ(first.width, 644);
  EXPECT_EQ(first.pitch, 644);
  EXPECT_EQ(first.heightBound, 398);
  EXPECT_FLOAT_EQ(first.huePhase, 43253.76f);
  EXPECT_EQ(first.driftAngle, 1.5707964f);
  // The colour of the first dot is the starting hue phase of 43253.76 rounded to a whole number.
  EXPECT_EQ(first.firstColour, 43254);
  // The position of a dot is only checked against its range, while elements 3 and 4 have fixed
  // starting values.
  EXPECT_GE(first.firstDot[0], -1.0f);
  EXPECT_LE(first.firstDot[0], 1.0f);
  EXPECT_GE(first.firstDot[2], 0.1f);
  EXPECT_LE(first.firstDot[2], 1.0f);
  EXPECT_EQ(first.firstDot[3], 0.0f);
  EXPECT_EQ(first.firstDot[4], 0.005f);
  EXPECT_EQ(nerx::G_lBlendMult, 96);
  EXPECT_FALSE(c.running());
}

TEST_F(CreditsTest, HalfAPixelStepStillMovesTheText) {
  FakeKernel(3);
  nerx::frmCredits c;
  c.FormLet(100, 0.005f, 0.25f, {});  // clamped to 0.5
  c.Form_Load();
  c.resize(400, 320);
  c.Form_Resize();
  nerx::InitRenderCanvas(*c.picField, true, 1.0f, 0);
  // The height of 320 leaves a frame of 320 - 90 = 230, and the text starts 10 pixels above its
  // lower edge, at 220.
  const float start = c.creditsTop();
  EXPECT_EQ(start, 230 - 10.0f);
  c.RunCreditsStars();
  // Three frames, two scroll steps between them.
  EXPECT_FLOAT_EQ(c.creditsTop(), start - 1.0f);
  // The position is kept as a float and cut to whole pixels only for the widget: 220, 219.5, 219.
  // If the cut value were carried on, half-pixel steps would not add up properly.
  EXPECT_EQ(c.picCredits->y(), static_cast<int>(start) - 1);
}

TEST_F(CreditsTest, HeadingsAreCentredNameLinesIndented) {
  nerx::frmCredits c;
  const std::string longHeading(50, 'H');
  // A leading blank marks a name line, and anything else is a heading. The two long entries test
  // the cuts at 32 and 40 characters.
  c.FormLet(1200, 0.005f, 1.0f, {"Heading:", "     a name   ", longHeading, " " + std::string(60, 'n')});
  c.Form_Load();
  const auto& printed = c.picCredits->printed();
  // Six fixed lines, then per heading an empty line and the heading, per
  // name line one line, then the three closing lines: each printed twice.
  ASSERT_EQ(printed.size(), 2u * (6 + 2 + 1 + 2 + 1 + 3));
  // Gives line n as a pair. The shadow is printed first and the front second, so that the front
  // covers it.
  auto line = [&](size_t n) { return std::pair{printed[2 * n], printed[2 * n + 1]}; };
  EXPECT_EQ(line(0).second.text, "Nerx Veltrane");
  EXPECT_EQ(line(0).second.points, 18);
  EXPECT_EQ(line(5).second.text, "Version 3.2");

  const auto [blankShadow, blank] = line(6);
  EXPECT_EQ(blank.text, " ");
  EXPECT_EQ(blank.points, 8);
  const auto [headShadow, head] = line(7);
  EXPECT_EQ(head.text, "Heading:");
  EXPECT_EQ(head.points, 10);
  EXPECT_EQ(head.colour, QColor(96, 255, 176));
  EXPECT_EQ(headShadow.colour, QColor(32, 192, 64));
  EXPECT_EQ(headShadow.x, head.x + 1);
  EXPECT_EQ(headShadow.y, head.y + 1);
  const int width = c.picCredits->width();
  // Measured at 10 points, the size of the heading; any other size would give a different width
  // and so a wrong centre.
  const int textWidth = QFontMetrics([&] {
                          QFont f = c.picCredits->font();
                          f.setPointSizeF(10);
                          return f;
                        }()).horizontalAdvance("Heading:");
  EXPECT_EQ(head.x, static_cast<int>(std::floor((width - textWidth) * 0.5)));
  const auto [nameShadow, name] = line(8);
  EXPECT_EQ(name.text, "     a name");
  EXPECT_EQ(name.x, 5);
  EXPECT_EQ(nameShadow.x, 6);
  EXPECT_EQ(name.colour, QColor(128, 224, 255));
  EXPECT_EQ(nameShadow.colour, QColor(32, 176, 192));
  EXPECT_GT(name.y, head.y);
  EXPECT_EQ(line(10).second.text, QString(32, 'H'));
  EXPECT_EQ(line(11).second.text, "     " + QString(40, 'n'));
  EXPECT_EQ(line(14).second.text, "     in the United States of America.");
  // The text reaches the sheet in its colour.
  bool found = false;
  const QImage& image = c.picCredits->Image();
  for (int x = 0; x < image.width() && !found; ++x) {
    // Scans one pixel row slightly above the baseline. Smoothed edges mix colours, so a single
    // pixel in the exact heading colour is enough.
    found = QColor(image.pixel(x, head.y + QFontMetrics(c.picCredits->font()).ascent() - 3)) == QColor(96, 255, 176);
  }
  EXPECT_TRUE(found);
  EXPECT_GT(c.picFrame->width(), 260 - 1);
}

TEST_F(CreditsTest, ResizeLaysOutOnlyAboveTheMinimum) {
  nerx::frmCredits c;
  c.FormLet(1200, 0.005f, 1.0f, {});
  c.Form_Load();
  auto* ok = c.findChild<QPushButton*>("cmdDismiss");
  c.resize(400, 300);
  c.Form_Resize();
  // The frame keeps 45 pixels free above and below: 300 - 2 * 45 = 210 high. The text then starts
  // at 210 - 10 = 200.
  EXPECT_EQ(c.picFrame->y(), 45);
  EXPECT_EQ(c.picFrame->height(), 210);
  EXPECT_EQ(c.picFrame->x(), (400 - c.picFrame->width()) / 2);
  EXPECT_EQ(c.picField->geometry(), QRect(0, 0, 400, 300));
  EXPECT_EQ(ok->y(), qRound(300 - 1.25 * ok->height()));
  EXPECT_EQ(ok->x(), (400 - ok->width()) / 2);
  EXPECT_EQ(c.creditsTop(), 200.0f);
  const QRect frame = c.picFrame->geometry();
  // Only the width goes below the minimum, and that alone keeps the whole previous layout, the
  // field's size included.
  c.resize(200, 300);
  c.Form_Resize();
  EXPECT_EQ(c.picFrame->geometry(), frame);
  EXPECT_EQ(c.picField->geometry(), QRect(0, 0, 400, 300));
}

TEST_F(CreditsTest, ClicksOnTheFieldChangeTheTrails) {
  nerx::frmCredits c;
  auto press = [&](Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), b, b, Qt::NoModifier);
    QApplication::sendEvent(c.picField, &e);
  };
  nerx::G_lBlendMult = 96;
  // A hundred presses from 96 would run past the end, so the value has to stop at 0. On the other
  // side five presses from 99 stop at 100.
  for (int i = 0; i < 100; ++i) press(Qt::LeftButton);
  EXPECT_EQ(nerx::G_lBlendMult, 0);
  press(Qt::RightButton);
  EXPECT_EQ(nerx::G_lBlendMult, 1);
  nerx::G_lBlendMult = 99;
  for (int i = 0; i < 5; ++i) press(Qt::RightButton);
  EXPECT_EQ(nerx::G_lBlendMult, 100);
  press(Qt::MiddleButton);
  EXPECT_EQ(nerx::G_lBlendMult, 100);
}

TEST_F(CreditsTest, OpenedFromAboutAt643By400) {
  // The limit is far beyond what the test needs, so the key press ends the loop and not the fake.
  FakeKernel(1000000);
  QSize seen;
  // The timer keeps firing while the windows work, so these flags make sure each request is sent
  // once.
  bool creditsAsked = false, dismissed = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    nerx::frmAbout* about = nullptr;
    nerx::frmCredits* credits = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (!t->isVisible()) continue;
      if (auto* a = qobject_cast<nerx::frmAbout*>(t)) about = a;
      if (auto* c = qobject_cast<nerx::frmCredits*>(t)) credits = c;
    }
    if (credits) {
      // An unset QSize counts as empty, so seen also marks that the size has been taken. Waiting
      // for more than three calls makes sure the loop is really running.
      if (credits->running() && calls.size() > 3 && seen.isEmpty()) {
        seen = credits->size();
        // Queued so that the key is handled after this slot has returned, as the timer does not
        // fire again while its slot is running.
        QMetaObject::invokeMethod(credits, [credits] { QTest::keyClick(credits, Qt::Key_Escape); },
                                  Qt::QueuedConnection);
      }
    } else if (about && about->animationDepth() > 0) {
      if (!creditsAsked) {
        creditsAsked = true;
        QMetaObject::invokeMethod(about->findChild<QPushButton*>("cmdCredits"), &QPushButton::click,
                                  Qt::QueuedConnection);
      } else if (!seen.isEmpty() && !dismissed) {
        // About is closed only after Credits was seen, otherwise the test could end without
        // opening it.
        dismissed = true;
        QMetaObject::invokeMethod(about, [about] { QTest::keyClick(about, Qt::Key_Escape); }, Qt::QueuedConnection);
      }
    }
  });
  driver.start(100);
  nerxtest::Watchdog dog(30000);
  nerx::ShowAboutWindow(nullptr);
  EXPECT_FALSE(dog.fired());
  EXPECT_EQ(seen, QSize(643, 400));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].centreX, 322);
  EXPECT_EQ(calls[0].centreY, 200);
  // The clamp test passes its own values, while here the count of 1200 and the speed of 0.005 are
  // those About hands over.
  EXPECT_EQ(calls[0].count, 1200);
  EXPECT_FLOAT_EQ(calls[0].speed, 0.005f);
}

}  // namespace
