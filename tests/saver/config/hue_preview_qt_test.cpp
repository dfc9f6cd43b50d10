// The colour previews on widgets: the disc written into the picture and shown
// by the image, the wedge lines painted over it.
#include "config/hue_preview_qt.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "core/settings.h"
#include "saver/engine/engine_fixture.h"
#include "saver/platform/process_helpers.h"

namespace {

// The application exists before the widgets of the fixture.
struct WithApp {
  WithApp() { nerxtest::QtApp(); }
};

class HuePreviewQtTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    nerx::ResetHueDiscGeometry();
    pic.resize(110, 110);
    img.resize(110, 110);
  }
  void TearDown() override {
    nerx::ResetHueDiscGeometry();
    EngineTest::TearDown();
  }
  WithApp app;
  nerx::HuePicture pic;
  nerx::HueWheelImage img;
};

TEST_F(HuePreviewQtTest, TheDiscGoesIntoThePictureAndTheImageInTheWheelsColours) {
  nerx::DrawHueCone(&pic, &img, {"100", "30", "120", "30"});
  const QImage& p = pic.Image();
  ASSERT_EQ(p.size(), QSize(110, 110));
  EXPECT_EQ(p.format(), QImage::Format_RGB32);
  EXPECT_EQ(img.Picture(), p);
  // Hue 0 of the wheel is red: right of the centre the pixel is reddest.
  const QColor c = p.pixelColor(94, 54);
  EXPECT_GT(c.red(), c.blue());
  EXPECT_GT(c.red(), c.green());
  // The disc's own palette entry, red in the low byte.
  const uint32_t want = nerx::HueDiscPalette()[0 * 64 + static_cast<int>(15.0 * static_cast<double>(63.0f / 55.0f))];
  EXPECT_EQ(c.red(), static_cast<int>(want & 0xFF));
  EXPECT_EQ(c.blue(), static_cast<int>((want >> 16) & 0xFF));
  // Outside the disc: the picture's background.
  EXPECT_EQ(p.pixelColor(0, 0), pic.palette().color(QPalette::Window));
  // A plain label as the image shows the same picture.
  QLabel label;
  nerx::DrawHueCone(&pic, &label, {"100", "30", "120", "30"});
  EXPECT_EQ(label.pixmap().toImage().convertToFormat(QImage::Format_RGB32), pic.Image());
}

TEST_F(HuePreviewQtTest, WithoutAPropertiesWindowTheStoredValuesAreDrawnWithinTheLibrarysRanges) {
  WriteSetting("GenColor", "HWC_ConeBlack", "999");
  EXPECT_EQ(nerx::CurrentConeTexts()[1], "999");
  nerx::DrawHueCone(&pic, &img);
  const QImage stored = pic.Image();
  nerx::DrawHueCone(&pic, &img, {"100", "100", "120", "30"});
  EXPECT_EQ(stored, pic.Image());
}

TEST_F(HuePreviewQtTest, TheImagePaintsTheVisibleLinesInTheirColours) {
  nerx::DrawHueCone(&pic, &img, {"100", "30", "120", "30"});
  img.WedgeLineAt(0)->setVisible(true);
  nerx::DrawWedgeLines(&img, 0.0f, 0.0f, 0.0f, true, true);
  const QImage shown = img.Rendered();
  // The black start line runs right of the centre, from radius 11 to 52.
  EXPECT_EQ(shown.pixelColor(80, 55), QColor(Qt::black));
  EXPECT_NE(shown.pixelColor(80, 40), QColor(Qt::black));
  // No page button bold (no "Hue Dynamics" page): no red lines.
  EXPECT_FALSE(img.WedgeLineAt(3)->isVisible());
  // The lines are findable by their names.
  EXPECT_EQ(img.findChild<nerx::WedgeLineItem*>("linWedge_4"), img.WedgeLineAt(4));
}

TEST_F(HuePreviewQtTest, RedLinesFollowTheDynamicsPageButton) {
  QWidget window;
  auto* page = new QPushButton(&window);
  page->setObjectName("cmdHueProps_1");
  auto* image = new nerx::HueWheelImage(&window);
  image->resize(110, 110);
  QFont bold = page->font();
  bold.setBold(true);
  page->setFont(bold);
  nerx::DrawWedgeLines(image, 90.0f, 60.0f, 180.0f, true, true);
  EXPECT_TRUE(image->WedgeLineAt(3)->isVisible());
  EXPECT_TRUE(image->WedgeLineAt(4)->isVisible());
  bold.setBold(false);
  page->setFont(bold);
  nerx::DrawWedgeLines(image, 90.0f, 60.0f, 180.0f, true, true);
  EXPECT_FALSE(image->WedgeLineAt(3)->isVisible());
}

TEST_F(HuePreviewQtTest, ALargePreviewIsDrawnWhole) {
  // 170 pixels: a radius above what the classic fixed point list held.
  pic.resize(170, 170);
  nerx::DrawHueCone(&pic, nullptr, {"100", "30", "120", "30"});
  ASSERT_EQ(pic.Image().size(), QSize(170, 170));
  EXPECT_NE(pic.Image().pixelColor(84, 84), pic.palette().color(QPalette::Window));
  EXPECT_NE(pic.Image().pixelColor(84 + 80, 84), pic.palette().color(QPalette::Window));
}

}  // namespace
