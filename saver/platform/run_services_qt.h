// Stands in for what the run loops ask of Windows besides the blit:
//  - the message pump of the frame pacing (DoEvents): one pass of
//    QCoreApplication::processEvents;
//  - user32 ShowCursor's display count: the cursor is hidden (an override
//    cursor Qt::BlankCursor) while the count is below 0;
//  - user32 IsWindow and GetWindowRect for the preview's host window: the X
//    server is asked with xcb_get_geometry;
//  - the subclassed window procedures that end a run on WM_DESTROY,
//    SC_MONITORPOWER and PBT_APMSUSPEND/PBT_APMSTANDBY: an X DestroyNotify of
//    a watched window, and logind's PrepareForSleep(true) on the system
//    D-Bus, set the stop flag;
//  - gdi32 text output and GetPixel on the message picture box: the message
//    is drawn with QPainter into a black QImage, the font found through
//    fontconfig (a missing family falls back to its substitute).
//
// What it cannot do: there is no event for a monitor powering off (X DPMS
// reports no change), so SC_MONITORPOWER has no equivalent; without an X
// server (offscreen) no window id is a window and nothing is watched;
// without a system bus (or logind) suspend is not seen.
#ifndef NERX_PLATFORM_RUN_SERVICES_QT_H
#define NERX_PLATFORM_RUN_SERVICES_QT_H

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/canvas.h"
#include "engine/message.h"
#include "engine/pacing.h"

namespace nerx::platform {

class QtEventPump : public nerx::EventPump {
 public:
  void ProcessEvents() override;
};

class QtCursorControl : public nerx::CursorControl {
 public:
  int32_t ShowCursor(bool show) override;
  int32_t Count() const { return count_; }

 private:
  int32_t count_ = 0;
  bool hidden_ = false;
};

// The X connection of the application, nullptr when Qt does not run on X.
void* XConnection();

// The size of an X window as the server reports it; empty when the id is 0,
// there is no X server, or the id names no window (a pixmap has a size too).
std::optional<QSize> X11WindowSize(int32_t window);

class X11HostProbe : public nerx::HostWindowProbe {
 public:
  bool IsWindow(int32_t handle) override;
};

class QtMessageRasterizer : public nerx::MessageRasterizer {
 public:
  bool Render(std::string_view text, std::string_view fontName, int32_t fontSize, int32_t colour,
              nerx::MessageBitmap& out) override;
};

// Ends the run (G_bCancel) when a watched window is destroyed or the system
// prepares to sleep; onEnd runs after the flag is set.
class RunEndWatcher : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  RunEndWatcher();
  ~RunEndWatcher() override;
  // Watches the native window of widget (it is created if needed).
  void Watch(QWidget* widget, std::function<void()> onEnd = {});
  void Unwatch(QWidget* widget);
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 public slots:
  void PrepareForSleep(bool start);

 private:
  struct Entry {
    QWidget* widget;
    uint32_t window;
    std::function<void()> onEnd;
  };
  std::vector<Entry> watched_;
};

// HookSaverWindow: the saver window (or the hidden preview window) ends the
// run when it is destroyed or the system suspends.
void HookSaverWindow(QWidget* form, bool install);
RunEndWatcher& RunEnd();

// Installs the pump, cursor, host probe, message rasterizer and the frame
// blitter for the run loops (once; later calls do nothing).
void InstallRunPlatform();
QtCursorControl& CursorQt();

}  // namespace nerx::platform

#endif
