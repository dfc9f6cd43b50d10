// Stands in for what the frame capture and the desktop snapshot asked of
// Windows: the clipboard (EmptyClipboard/SetClipboardData of a bitmap), the
// picture box the frame is drawn into (SetPixelV), GDI's copy of the desktop
// window (GetDesktopWindow, StretchBlt), the program folder, and
// SystemParametersInfoA (SPI_SETDESKWALLPAPER).
//
// What it does: the clipboard gets the frame as a QImage (QClipboard::setImage);
// a QLabel given as the picture shows it; the desktop is grabbed from the
// primary screen (QScreen::grabWindow (0)) straight into memory; capture
// files go to the program folder or, when that is not writable, to
// <pictures folder>/Nerx Veltrane (QStandardPaths::PicturesLocation); the
// wallpaper is set with GNOME's "gsettings" (run with an argument list, the
// file's URI as one argument). The number and date separators of the
// performance report follow QLocale::system().
//
// What it cannot do: X11 keeps clipboard contents only while their owner
// runs, so after the saver ends the picture stays on the clipboard only where
// a clipboard manager takes it over. There is no portable wallpaper call:
// desktops without the GNOME background settings keep their wallpaper (the
// user is told once per run on standard error). Wayland compositors may
// refuse to let a program grab the screen; then no desktop is blended.
#ifndef NERX_PLATFORM_CAPTURE_QT_H
#define NERX_PLATFORM_CAPTURE_QT_H

#include <QImage>
#include <QLocale>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "engine/capture.h"
#include "engine/desktop_snapshot.h"
#include "engine/perf_log.h"

namespace nerx::platform {

// The picture a capture draws into: a QImage the size of the canvas, shown
// by picture when that is a QLabel, and put on the clipboard.
class QtCaptureSurface : public nerx::CaptureSurface {
 public:
  explicit QtCaptureSurface(QWidget* picture = nullptr) : picture_(picture) {}
  void Prepare(int32_t width, int32_t height) override;
  void Draw(const nerx::CaptureImage& image) override;
  void PutOnClipboard() override;
  const QImage& Image() const { return image_; }

 private:
  QWidget* picture_;
  QImage image_;
};

// The frame image as an opaque RGB32 QImage (the same byte order as the frame).
QImage CaptureImageToQImage(const nerx::CaptureImage& image);

class QtCaptureFolders : public nerx::CaptureFolders {
 public:
  std::string ProgramFolder() override;
  std::string PicturesFolder() override;
};

// The wallpaper through "gsettings set org.gnome.desktop.background
// picture-uri <file URI>" (and picture-uri-dark, where the desktop has it).
// Without the command or the schema nothing is changed and notify is told
// once for the life of the object.
class GsettingsWallpaper : public nerx::WallpaperSetter {
 public:
  using Notify = std::function<void(const std::string& text)>;
  explicit GsettingsWallpaper(QString program = QStringLiteral("gsettings"), Notify notify = nullptr);
  bool SetWallpaper(const std::string& path) override;

 private:
  // Exit code 0 and the standard output, or empty when the program did not run.
  std::optional<QString> Run(const QStringList& arguments);
  QString program_;
  Notify notify_;
  bool told_ = false;
};

// The primary screen as it is now (QScreen::grabWindow (0)).
class QtDesktopGrabber : public nerx::DesktopGrabber {
 public:
  std::optional<nerx::DesktopImage> GrabPrimaryScreen() override;
};

// A QImage of any format as the snapshot's source picture.
nerx::DesktopImage DesktopImageFromQImage(const QImage& image);

// Draws the desktop (the primary screen) onto target, stretched to its size.
void CopyDesktopToWindow(QPaintDevice& target);

// The report's separators in locale: its decimal point and the separator of
// its short date format ("/" when it has none).
nerx::ReportLocale ReportLocaleFor(const QLocale& locale);

// The entry points of the windows (the saver's capture keys, the properties
// window's capture buttons and the full-screen run). picture is the picture
// box the window draws into (picScreen, picScreenCapture).
void CopyFrameToClipboard(QWidget* picture, bool pixelUnits);
void SaveScreenCapture(QWidget* picture, bool pixelUnits, bool setWallpaper);
// Where SaveScreenCapture puts its files and what makes one the wallpaper;
// nullptr puts back the program's own (QtCaptureFolders, GsettingsWallpaper).
// Tests of the windows give a folder of their own. Not owned.
void InstallCaptureTargets(nerx::CaptureFolders* folders, nerx::WallpaperSetter* wallpaper);
// Grabs the desktop before the saver window covers it; the snapshot is
// fitted to the canvas by nerx::FitDesktopSnapshotToCanvas once
// InitRenderCanvas has decided its size.
void CaptureDesktop(QWidget* picture);

// Installs the report locale of the system (called by InstallQtPlatform).
void InstallQtCaptureServices();

}  // namespace nerx::platform

#endif
