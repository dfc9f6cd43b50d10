/*
 * Runs the full-screen saver from start to teardown. RunSaver prepares the run globals, builds and
 * shows the window, takes keyboard and mouse, sets up the canvas and then stays in DisplayEffects
 * until G_bCancel is set. Qt events reach the Form_ handlers, which pass them to the shared input
 * object; that object answers through two callbacks, one closing the window and one capturing the
 * picture. A close request must pass SaverQueryUnload, and the window object outlives an accepted
 * close until RunSaver deletes it.
 */
#include "app/frmSaver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "core/clock.h"
#include "core/globals.h"
#include "core/settings.h"
#include "engine/canvas.h"
#include "engine/desktop_snapshot.h"
#include "engine/pacing.h"
#include "engine/perf_log.h"
#include "engine/perf_counters.h"
#include "engine/playlist.h"
#include "engine/effect_run.h"
#include "platform/capture_qt.h"
#include "platform/run_services_qt.h"

namespace nerx {

frmSaver::frmSaver() : platform::FrameSurface(nullptr) {
  setObjectName(QStringLiteral("frmSaver"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // A close can arrive while DisplayEffects is still on the stack and using picScreen, so closing
  // must not delete the form; RunSaver does that after the loop returns.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Without tracking, Qt reports mouse moves only while a button is held down.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::BlankCursor);
  picScreen = new platform::FrameView(QStringLiteral("picScreen"), QStringLiteral("frmSaver"), this);
  // Mouse events over the picture go to the form beneath it, where the handlers are.
  picScreen->setAttribute(Qt::WA_TransparentForMouseEvents);
  picScreen->hide();
  picMessage = new QWidget(this);
  picMessage->setObjectName(QStringLiteral("picMessage"));
  picMessage->hide();
  input.closeSaver = [this] { CloseSaver(); };
  input.capture = [this](SaverKeyAction a) { Capture(a); };
}

frmSaver::~frmSaver() {
  // Cleared only if it still points here, so a surface registered by another form is left alone.
  if (platform::FrameBlitterQt().saverSurface == this) platform::FrameBlitterQt().saverSurface = nullptr;
  platform::HookSaverWindow(this, false);
}

// G_bCancel is not reset here, so the caller must clear it first; if it is already set, no effect
// runs. The two input switches are read once, before the loop.
void frmSaver::DisplayEffects() {
  platform::HookSaverWindow(this, true);
  input.ignoreMouseMove = ReadSettingText("Advanced", "Adv_MouseMove", "0") == "1";
  input.captureKeys = ReadSettingText("Advanced", "Adv_ScreenCapt", "0") == "1";
  LoadPropsInitDX();
  while (!G_bCancel) {
    G_lCycleFrameCount = 0;
    SelectNextTheme();
    RunEffect(0);
  }
}

void frmSaver::CloseSaver() { close(); }

void frmSaver::Capture(SaverKeyAction action) {
  switch (action) {
    case SaverKeyAction::CopyToClipboard:
      platform::CopyFrameToClipboard(picScreen, true);
      break;
    case SaverKeyAction::SaveWallpaper:
      platform::SaveScreenCapture(picScreen, true, true);
      break;
    case SaverKeyAction::SaveCapture:
      platform::SaveScreenCapture(picScreen, true, false);
      break;
    default:
      break;
  }
}

void frmSaver::Form_KeyDown(int32_t keyCode) { input.KeyDown(keyCode); }
void frmSaver::Form_KeyPress(char32_t character) { input.KeyPress(character); }
void frmSaver::Form_MouseDown() { input.MouseDown(); }
void frmSaver::Form_MouseMove(float x, float y) { input.MouseMove(x, y, GetTickCount()); }

void frmSaver::keyPressEvent(QKeyEvent* event) {
  // One keystroke: its key-down, then the character it types.
  Form_KeyDown(VirtualKeyCode(event->key(), event->modifiers()));
  const QString text = event->text();
  // Only the first code point is passed on. Keys that type nothing, such as Shift, end at the
  // key-down.
  if (!text.isEmpty()) Form_KeyPress(static_cast<char32_t>(text.toUcs4().value(0)));
  event->accept();
}

void frmSaver::mousePressEvent(QMouseEvent* event) {
  Form_MouseDown();
  event->accept();
}

void frmSaver::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  Form_MouseMove(static_cast<float>(p.x()), static_cast<float>(p.y()));
  event->accept();
}

// A refused close returns before the grabs are released, so the saver keeps keyboard and mouse. An
// accepted one frees both at once, without waiting for the effect loop to end.
void frmSaver::closeEvent(QCloseEvent* event) {
  if (!SaverQueryUnload(static_cast<int32_t>(winId()), [this] { platform::HookSaverWindow(this, false); })) {
    event->ignore();
    return;
  }
  ++closesAccepted;
  releaseKeyboard();
  releaseMouse();
  event->accept();
}

// Maps by key, not by typed character: C gives 65 + 2 = 67 in either case. The digit 5 gives 48 +
// 5 = 53, or kKeyNumpad0 + 5 from the keypad. Keys without a mapping give 0.
int32_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    const int digit = qtKey - Qt::Key_0;
    return (modifiers & Qt::KeypadModifier) ? kKeyNumpad0 + digit : 48 + digit;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  switch (qtKey) {
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    default:
      return 0;
  }
}

// With monitors counted and G_iMultiMonitor other than 2, a right edge of 3840 and a bottom of
// 1080 give a 3840 x 1080 window at the primary screen's corner. The lower bound of 1 keeps the
// size from being empty.
QRect SaverWindowGeometry(const QRect& primaryScreen) {
  if (G_iMonitorCount > 0 && G_iMultiMonitor != 2) {
    return QRect(primaryScreen.topLeft(), QSize(std::max<int>(G_iMonitorsRight, 1), std::max<int>(G_iMonitorsBottom, 1)));
  }
  return primaryScreen;
}

void RunSaver() {
  platform::InstallRunPlatform();
  CurrentSaverServices().programFolder = QCoreApplication::applicationDirPath().toStdString();
  G_bCancel = false;
  G_lRunMode = 1;
  SetSaverRunning(true);
  CurrentCursorControl().ShowCursor(false);
  auto* form = new frmSaver;
  // The desktop must be captured before the form is shown, or the saver's own window would cover
  // it. Either setting at 1 or more is enough.
  if (ReadSettingLong("DirectX", "DX_DesktopPercent", 0) >= 1 || ReadSettingLong("DirectX", "DX_DesktopFrames", 0) >= 1) {
    platform::CaptureDesktop(form->picScreen);
  }
  form->setWindowTitle(QString::fromUtf8(kSaverWindowCaption));
  QScreen* primary = QGuiApplication::primaryScreen();
  form->setGeometry(SaverWindowGeometry(primary ? primary->geometry() : QRect(0, 0, G_lScreenWidthPx, G_lScreenHeightPx)));
  platform::FrameBlitterQt().saverSurface = form;
  form->show();
  form->raise();
  form->activateWindow();
  // The X server grants grabs only to a viewable window: wait until the
  // window is shown (at most a second) before taking keyboard and mouse.
  const uint32_t shownAt = GetTickCount();
  while (form->windowHandle() && !form->windowHandle()->isExposed() && TickDistance(GetTickCount(), shownAt) < 1000) {
    // Exposure is reported through the event queue, so the wait has to process events or it would
    // run the full second.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  form->grabKeyboard();
  form->grabMouse(Qt::BlankCursor);
  InitRenderCanvas(*form->picScreen, false, 1.0f, 0);
  FitDesktopSnapshotToCanvas();
  form->DisplayEffects();
  // The loop has ended: the window can go.
  platform::FrameBlitterQt().saverSurface = nullptr;
  delete form;
  SetSaverRunning(false);
  CurrentCursorControl().ShowCursor(true);
  if (!G_sPerfText.empty() && G_lWriteLog >= 1) {
    AppendPerformanceLog(kPerformanceLogName, PerformanceReportLines(ProgramBaseName()));
  }
}

}  // namespace nerx
