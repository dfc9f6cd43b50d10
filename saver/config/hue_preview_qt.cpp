/*
 * Puts the disc and the wedge lines on Qt widgets. DrawHueCone sizes the disc by the picture
 * widget, or by the image widget when there is no picture, converts it once and hands the result
 * to each widget given. DrawWedgeLines reads the lines from the image, has them placed and writes
 * them back. The setters of the widgets and line items only store their value and schedule a
 * repaint; the drawing happens in paintEvent.
 */
#include "config/hue_preview_qt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVariant>

#include "core/settings.h"

namespace nerx {

HuePicture::HuePicture(QWidget* parent) : QWidget(parent) {}

void HuePicture::SetImage(const QImage& image) {
  image_ = image;
  update();
}

void HuePicture::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), image_);
}

WedgeLineItem::WedgeLineItem(const QString& name, QColor colour, int width, QObject* parent)
    : QObject(parent), colour_(colour), width_(width) {
  setObjectName(name);
}

void WedgeLineItem::setVisible(bool visible) {
  if (line_.visible == visible) return;
  line_.visible = visible;
  // The item is no widget and cannot repaint itself; its parent draws it, so the parent is
  // updated.
  if (auto* w = qobject_cast<QWidget*>(parent())) w->update();
}

void WedgeLineItem::SetLine(const WedgeLine& line) {
  line_ = line;
  if (auto* w = qobject_cast<QWidget*>(parent())) w->update();
}

HueWheelImage::HueWheelImage(QWidget* parent) : QWidget(parent) {
  static const QColor kColours[5] = {Qt::black, Qt::blue, Qt::blue, Qt::red, Qt::red};
  static const int kWidths[5] = {1, 2, 2, 3, 3};
  for (int i = 0; i < 5; ++i) {
    // Passing this as parent makes the image own the items, and Qt deletes them with it. Lines,
    // SetLines and paintEvent rely on all five pointers being set here.
    lines_[i] = new WedgeLineItem(QStringLiteral("linWedge_%1").arg(i), kColours[i], kWidths[i], this);
  }
}

void HueWheelImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

WedgeLineItem* HueWheelImage::WedgeLineAt(int index) const {
  return (index >= 0 && index < 5) ? lines_[index] : nullptr;
}

WedgeLines HueWheelImage::Lines() const {
  WedgeLines out;
  for (int i = 0; i < 5; ++i) out[i] = lines_[i]->Line();
  return out;
}

void HueWheelImage::SetLines(const WedgeLines& lines) {
  for (int i = 0; i < 5; ++i) lines_[i]->SetLine(lines[i]);
}

void HueWheelImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!picture_.isNull()) painter.drawImage(rect(), picture_);
  // Items are drawn in index order, so where lines overlap, red covers blue and blue covers black.
  for (const WedgeLineItem* item : lines_) {
    const WedgeLine& l = item->Line();
    if (!l.visible) continue;
    painter.setPen(QPen(item->Colour(), item->Width()));
    painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
  }
}

QImage HueWheelImage::Rendered() {
  QImage out(size(), QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so it is filled before the widget renders into it.
  out.fill(palette().color(backgroundRole()));
  render(&out);
  return out;
}

QImage HueDiscToQImage(const HueDiscImage& disc) {
  QImage image(disc.width, disc.height, QImage::Format_RGB32);
  for (int32_t y = 0; y < disc.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uint32_t* src = disc.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(disc.width);
    for (int32_t x = 0; x < disc.width; ++x) {
      const uint32_t c = src[x];
      // Red moves from the low byte to the third one: 0x000000FF becomes the opaque red
      // 0xFFFF0000.
      row[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
  }
  return image;
}

namespace {

QWidget* PropsWindow() {
  // The list includes hidden windows, so a properties window that exists but is not shown is found
  // as well.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("frmProps")) return w;
  }
  return nullptr;
}

// Packs a colour the opposite way to HueDiscToQImage, so the background comes out of that
// conversion as the widget's own colour.
uint32_t RedLow(QColor c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace

std::array<std::string, 4> CurrentConeTexts() {
  std::array<std::string, 4> texts;
  if (QWidget* form = PropsWindow()) {
    bool all = true;
    for (int i = 0; i < 4; ++i) {
      auto* box = form->findChild<QLineEdit*>(QStringLiteral("txtColorProps_%1").arg(i));
      if (!box) {
        all = false;
        break;
      }
      texts[i] = box->text().toStdString();
    }
    // The fields count only as a complete set. If one is missing, the texts already read are
    // overwritten below, so fields and stored settings are never mixed.
    if (all) return texts;
  }
  // The order must match txtColorProps 0 to 3 and the indexes read by ConeValuesFromTexts. Keys
  // and defaults repeat the first four rows of kPropertySet, so a change there belongs here too.
  static const char* const kKeys[4] = {"HWC_ConeBright", "HWC_ConeBlack", "HWC_ConeBBias", "HWC_ConeTwist"};
  static const int32_t kDefaults[4] = {100, 30, 120, 30};
  for (int i = 0; i < 4; ++i) texts[i] = ReadSettingText("GenColor", kKeys[i], kDefaults[i]);
  return texts;
}

void DrawHueCone(QWidget* pic, QWidget* img) { DrawHueCone(pic, img, CurrentConeTexts()); }

void DrawHueCone(QWidget* pic, QWidget* img, const std::array<std::string, 4>& coneTexts) {
  QWidget* surface = pic ? pic : img;
  // With nowhere to draw, DrawHueDisc is not called, so the brightness band does not advance
  // either.
  if (!surface) return;
  HueDiscImage disc;
  const QColor back = surface->palette().color(QPalette::Window);
  DrawHueDisc(ConeValuesFromTexts(coneTexts), surface->width(), surface->height(), RedLow(back), disc);
  const QImage image = HueDiscToQImage(disc);
  if (pic) {
    if (auto* p = qobject_cast<HuePicture*>(pic)) {
      p->SetImage(image);
    } else {
      pic->setProperty("hueImage", image);
    }
  }
  if (img) {
    if (auto* w = qobject_cast<HueWheelImage*>(img)) {
      w->SetPicture(image);
    } else if (auto* label = qobject_cast<QLabel*>(img)) {
      label->setPixmap(QPixmap::fromImage(image));
    }
  }
}

void DrawWedgeLines(QWidget* img, float startAngle, float wedgeMin, float wedgeMax, bool inDegrees, bool showMax) {
  auto* image = qobject_cast<HueWheelImage*>(img);
  if (!image) return;
  bool dynamics = false;
  if (QWidget* form = image->window()) {
    // The active page is known only by its button's bold font. In a window without this button the
    // flag stays false and the red lines are hidden.
    if (auto* page = form->findChild<QPushButton*>(QStringLiteral("cmdHueProps_1"))) dynamics = page->font().bold();
  }
  WedgeLines lines = image->Lines();
  const WedgeFrame frame{0.0f, 0.0f, static_cast<float>(image->width()), static_cast<float>(image->height())};
  PlaceWedgeLines(lines, frame, startAngle, wedgeMin, wedgeMax, inDegrees, showMax, dynamics);
  image->SetLines(lines);
}

}  // namespace nerx
