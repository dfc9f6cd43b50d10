/*
 * Gives the run loops their event pump, cursor count, host-window probe and text rasterizer, and
 * watches for events that must end a run. InstallRunPlatform registers the services with the
 * engine. HookSaverWindow works apart from it, adding or removing windows in the watcher's list.
 * The X event filter and the sleep signal both consult that list, and either stops the run by
 * setting the shared flag G_bCancel.
 */
#include "platform/run_services_qt.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "core/globals.h"
#include "engine/compositor.h"
#include "platform/frame_view_qt.h"

namespace nerx::platform {

void QtEventPump::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Touches Qt's cursor only when the count crosses zero: from 0, two hides give -2 with one
// override, and it takes two shows to restore the cursor. The count stops at the int32 limits
// instead of overflowing.
int32_t QtCursorControl::ShowCursor(bool show) {
  if (show) {
    if (count_ < INT32_MAX) ++count_;
  } else if (count_ > INT32_MIN) {
    --count_;
  }
  if (!qGuiApp) return count_;
  // Qt stacks override cursors, so each push needs exactly one pop; hidden_ records whether ours
  // is on the stack.
  if (count_ < 0 && !hidden_) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    hidden_ = true;
  } else if (count_ >= 0 && hidden_) {
    QGuiApplication::restoreOverrideCursor();
    hidden_ = false;
  }
  return count_;
}

void* XConnection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

std::optional<QSize> X11WindowSize(int32_t window) {
  if (window == 0) return std::nullopt;
  auto* c = static_cast<xcb_connection_t*>(XConnection());
  if (!c) return std::nullopt;
  // The geometry answers for any drawable; only a window has attributes.
  const xcb_get_window_attributes_cookie_t isWindow = xcb_get_window_attributes(c, static_cast<xcb_window_t>(window));
  const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c, static_cast<xcb_drawable_t>(window));
  // Both requests went out before this first wait, so they share one round trip. The null error
  // argument makes xcb drop the error for a bad id and return a null reply. Replies belong to the
  // caller, so g is collected and freed even when the id is no window.
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, isWindow, nullptr);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometry, nullptr);
  const bool isAWindow = a != nullptr;
  std::free(a);
  if (!isAWindow) {
    std::free(g);
    return std::nullopt;
  }
  if (!g) return std::nullopt;
  const QSize size(g->width, g->height);
  std::free(g);
  return size;
}

bool X11HostProbe::IsWindow(int32_t handle) { return X11WindowSize(handle).has_value(); }

// Fills out with width * height pixels, top row first. Empty text succeeds with a bitmap of 0 by
// 0; false is returned only without an application.
bool QtMessageRasterizer::Render(std::string_view text, std::string_view fontName, int32_t fontSize,
                                 int32_t colour, nerx::MessageBitmap& out) {
  if (!qGuiApp) return false;
  QFont font(QString::fromUtf8(fontName.data(), static_cast<qsizetype>(fontName.size())));
  // Qt rejects point sizes of 0 or less.
  font.setPointSize(std::max(fontSize, 1));
  font.setBold(false);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(font);
  // The limits bound the allocation; text wider than 16384 pixels is cut at the right.
  const int w = std::clamp(metrics.horizontalAdvance(s), 0, 16384);
  const int h = s.isEmpty() ? 0 : std::clamp(metrics.height(), 0, 4096);
  out.width = w;
  out.height = h;
  out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (w == 0 || h == 0) return true;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    p.setFont(font);
    // The colour has red in the low byte.
    p.setPen(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    // drawText takes the baseline, so the ascent puts the top of the font at row 0.
    p.drawText(0, metrics.ascent(), s);
  }
  // The painter's scope has closed, so drawing is complete before the pixels are read.
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    std::copy(row, row + w, out.pixels.begin() + static_cast<ptrdiff_t>(y) * w);
  }
  // Format_RGB32 holds 0xFF in the top byte. Clearing it makes the background 0, and text given as
  // 0x0000FF (red) ends as 0xFF0000.
  for (uint32_t& px : out.pixels) px &= 0xFFFFFFu;
  return true;
}

// The application object must exist already. SLOT names the slot as text, so renaming
// PrepareForSleep or changing its argument breaks the connection without a compile error.
RunEndWatcher::RunEndWatcher() {
  QCoreApplication::instance()->installNativeEventFilter(this);
  QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                       QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                       QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
}

// The application may already be gone when the watcher is destroyed.
RunEndWatcher::~RunEndWatcher() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Removing an earlier entry first keeps each widget in the list at most once. The id is read here,
// so a widget whose native window is recreated has to be watched again. Without X the id is 0,
// which the filter skips, but the entry still counts for the sleep signal.
void RunEndWatcher::Watch(QWidget* widget, std::function<void()> onEnd) {
  if (!widget) return;
  Unwatch(widget);
  const uint32_t id = XConnection() ? static_cast<uint32_t>(widget->winId()) : 0;
  watched_.push_back({widget, id, std::move(onEnd)});
}

void RunEndWatcher::Unwatch(QWidget* widget) {
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(), [&](const Entry& e) { return e.widget == widget; }),
                 watched_.end());
}

// Returns false on every path, so Qt goes on to handle the event itself.
bool RunEndWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  // The top bit only marks an event sent by another client and is masked off before the
  // comparison.
  if ((ev->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(ev);
  for (const Entry& e : watched_) {
    if (e.window != 0 && e.window == d->window) {
      G_bCancel = true;
      if (e.onEnd) e.onEnd();
      break;
    }
  }
  return false;
}

// logind sends true before sleep and false after waking; the latter is ignored. No onEnd runs
// here.
void RunEndWatcher::PrepareForSleep(bool start) {
  if (start && !watched_.empty()) G_bCancel = true;
}

RunEndWatcher& RunEnd() {
  static RunEndWatcher* watcher = new RunEndWatcher;  // lives with the application
  return *watcher;
}

void HookSaverWindow(QWidget* form, bool install) {
  if (install) {
    RunEnd().Watch(form);
  } else {
    RunEnd().Unwatch(form);
  }
}

QtCursorControl& CursorQt() {
  static QtCursorControl cursor;
  return cursor;
}

void InstallRunPlatform() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Static, because the engine is given bare pointers that must outlive this call.
  static QtEventPump pump;
  static X11HostProbe probe;
  static QtMessageRasterizer rasterizer;
  nerx::InstallEventPump(&pump);
  nerx::InstallHostWindowProbe(&probe);
  nerx::InstallCursorControl(&CursorQt());
  nerx::InstallMessageRasterizer(&rasterizer);
  nerx::InstallFrameBlitter(&FrameBlitterQt());
  nerx::G_fnActiveFormName = [] {
    QWidget* w = QApplication::activeWindow();
    return w ? w->objectName().toStdString() : std::string();
  };
}

}  // namespace nerx::platform
