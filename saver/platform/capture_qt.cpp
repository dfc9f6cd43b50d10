/*
 * Lets the capture code of namespace nerx work through Qt: it shows and copies frames, finds
 * folders, grabs the desktop, sets GNOME's wallpaper and reads the locale. Pixels cross the border
 * as packed rows of 0x00RRGGBB numbers, with the top byte set on the way into a QImage and cleared
 * on the way out. Surfaces and grabbers are built for each call, while the folder and wallpaper
 * objects persist and can be replaced through InstallCaptureTargets.
 */
#include "platform/capture_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <cstring>

#include "platform/system_qt.h"

namespace nerx::platform {

QImage CaptureImageToQImage(const nerx::CaptureImage& image) {
  // Too few pixels for the stated size give a null image instead of a read past the end; surplus
  // pixels are ignored. The product is taken in size_t because an int32_t product could overflow.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return {};
  QImage out(image.width, image.height, QImage::Format_RGB32);
  for (int32_t y = 0; y < image.height; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const uint32_t* src = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
    // Format_RGB32 expects 0xFF in the top byte: 0x00102030 is stored as 0xFF102030.
    for (int32_t x = 0; x < image.width; ++x) dst[x] = 0xFF000000u | src[x];
  }
  return out;
}

void QtCaptureSurface::Prepare(int32_t width, int32_t height) {
  image_ = QImage();
  if (width <= 0 || height <= 0) return;
  image_ = QImage(width, height, QImage::Format_RGB32);
  image_.fill(Qt::black);
}

void QtCaptureSurface::Draw(const nerx::CaptureImage& image) {
  image_ = CaptureImageToQImage(image);
  // Without a QLabel the picture is kept only in image_. A rejected image leaves image_ null, and
  // the label is then emptied.
  if (auto* label = qobject_cast<QLabel*>(picture_)) label->setPixmap(QPixmap::fromImage(image_));
}

void QtCaptureSurface::PutOnClipboard() {
  if (image_.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image_);
}

std::string QtCaptureFolders::ProgramFolder() { return nerx::platform::ProgramFolder().toStdString(); }

std::string QtCaptureFolders::PicturesFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
}

GsettingsWallpaper::GsettingsWallpaper(QString program, Notify notify)
    : program_(std::move(program)), notify_(std::move(notify)) {
  // An empty Notify is replaced here, so SetWallpaper can call notify_ unchecked.
  if (!notify_) {
    notify_ = [](const std::string& text) { std::fprintf(stderr, "Nerx Veltrane: %s\n", text.c_str()); };
  }
}

// Runs program_ without a shell, so spaces and quotes in an argument arrive unchanged. Blocks the
// caller for up to about 16 seconds (5 to start, 10 to finish, 1 after a kill). Success with no
// output is an empty string, distinct from nullopt, which covers a failed start, a timeout, a
// crash or a nonzero exit code.
std::optional<QString> GsettingsWallpaper::Run(const QStringList& arguments) {
  QProcess process;
  process.setProgram(program_);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(5000)) return std::nullopt;
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(1000);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool GsettingsWallpaper::SetWallpaper(const std::string& path) {
  static const QString schema = QStringLiteral("org.gnome.desktop.background");
  const auto writable = Run({QStringLiteral("writable"), schema, QStringLiteral("picture-uri")});
  if (!writable || *writable != QLatin1String("true")) {
    // told_ limits the message to once per object; a later refusal just returns false.
    if (!told_) {
      told_ = true;
      notify_("this desktop offers no wallpaper setting the program knows (GNOME's background keys through "
              "gsettings), so the wallpaper is left as it is; the capture is saved as " + path + ".");
    }
    return false;
  }
  // Every byte outside the unreserved set is percent-encoded, so the value
  // holds no quote and stays one GVariant string whatever the folder is named.
  const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(path), "/");
  const QString value = QStringLiteral("'file://") + QString::fromLatin1(encoded) + QLatin1Char('\'');
  const bool ok = Run({QStringLiteral("set"), schema, QStringLiteral("picture-uri"), value}).has_value();
  // A schema without the dark key fails this query and is passed over; the outcome for this key
  // does not alter the returned result.
  const auto dark = Run({QStringLiteral("writable"), schema, QStringLiteral("picture-uri-dark")});
  if (dark && *dark == QLatin1String("true")) Run({QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), value});
  return ok;
}

nerx::DesktopImage DesktopImageFromQImage(const QImage& source) {
  nerx::DesktopImage out;
  if (source.isNull()) return out;
  // A screen's alpha means nothing: 32-bit pictures are read as they are
  // (converting would composite a transparent grab onto black).
  const QImage::Format f = source.format();
  const QImage image = (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                        f == QImage::Format_ARGB32_Premultiplied)
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
    for (int x = 0; x < out.width; ++x) dst[x] = src[x] & 0x00FFFFFFu;
  }
  return out;
}

namespace {

// A null pixmap stands for no GUI application, no screen or a failed grab; both callers test for
// it.
QPixmap GrabDesktop() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return screen->grabWindow(0);
}

}  // namespace

std::optional<nerx::DesktopImage> QtDesktopGrabber::GrabPrimaryScreen() {
  const QPixmap shot = GrabDesktop();
  if (shot.isNull()) return std::nullopt;
  nerx::DesktopImage image = DesktopImageFromQImage(shot.toImage());
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  return image;
}

void CopyDesktopToWindow(QPaintDevice& target) {
  const QPixmap shot = GrabDesktop();
  if (shot.isNull() || target.width() <= 0 || target.height() <= 0) return;
  QPainter painter(&target);
  if (!painter.isActive()) return;
  painter.drawPixmap(QRect(0, 0, target.width(), target.height()), shot);
}

nerx::ReportLocale ReportLocaleFor(const QLocale& locale) {
  nerx::ReportLocale out;
  const QString decimal = locale.decimalPoint();
  if (!decimal.isEmpty()) out.decimal = decimal.toStdString();
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  // The separator is the first character outside quotes that is neither letter nor space:
  // "dd.MM.yyyy" gives ".". Letters are field codes, and quoted text is literal wording. If
  // nothing qualifies, ReportLocale's own default remains.
  bool quoted = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
    } else if (!quoted && !c.isLetter() && !c.isSpace()) {
      out.dateSeparator = QString(c).toStdString();
      break;
    }
  }
  return out;
}

void CopyFrameToClipboard(QWidget* picture, bool pixelUnits) {
  QtCaptureSurface surface(picture);
  nerx::CopyFrameToClipboard(surface, pixelUnits);
}

namespace {

// Borrowed pointers, not deleted here; null selects the built-in object. An installed object must
// outlive the captures made with it.
nerx::CaptureFolders* g_captureFolders = nullptr;
nerx::WallpaperSetter* g_wallpaper = nullptr;

}  // namespace

void InstallCaptureTargets(nerx::CaptureFolders* folders, nerx::WallpaperSetter* wallpaper) {
  g_captureFolders = folders;
  g_wallpaper = wallpaper;
}

void SaveScreenCapture(QWidget* picture, bool pixelUnits, bool setWallpaper) {
  static QtCaptureFolders folders;
  // Static, so told_ survives between captures and the message is not repeated with each one.
  static GsettingsWallpaper wallpaper;
  QtCaptureSurface surface(picture);
  nerx::SaveScreenCapture(surface, pixelUnits, setWallpaper, g_captureFolders ? *g_captureFolders : folders,
                          g_wallpaper ? g_wallpaper : &wallpaper);
}

void CaptureDesktop(QWidget* /*picture*/) {
  QtDesktopGrabber grabber;
  nerx::CaptureDesktop(grabber);
}

// The locale is read at the moment of the call; a later change of the system's settings needs
// another call.
void InstallQtCaptureServices() { nerx::SetReportLocale(ReportLocaleFor(QLocale::system())); }

}  // namespace nerx::platform
