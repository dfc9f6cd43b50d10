#include "app/frmPreview.h"

#include <QWindow>
#include <algorithm>

#include "core/globals.h"
#include "engine/canvas.h"
#include "engine/effect_run.h"
#include "engine/pacing.h"
#include "engine/playlist.h"
#include "platform/run_services_qt.h"

namespace nerx {

frmPreview::frmPreview() {
  setObjectName(QStringLiteral("frmPreview"));
  picPreview = new platform::FrameView(QStringLiteral("picPreview"), QStringLiteral("frmPreview"), this);
}

frmPreview::~frmPreview() {
  platform::HookSaverWindow(this, false);
  platform::RunEnd().Unwatch(picPreview);
  if (picPreview && picPreview->parent() != this) delete picPreview;
}

bool frmPreview::FitPreviewToHost(platform::FrameView* picture) {
  const std::optional<QSize> host = platform::X11WindowSize(G_lPreviewParent);
  if (!host) {
    picture->setGeometry(0, 0, 1, 1);
    return false;
  }
  // Any process can pass a host of 20000 x 20000 pixels; the picture's
  // window memory follows its size, so it stops at what all monitors
  // together can show (the host's top-left part, where it meets the screen).
  const auto [extentWidth, extentHeight] = MonitorExtentPx();
  int width = host->width() + 1, height = host->height() + 1;
  if (extentWidth > 0) width = std::min(width, extentWidth);
  if (extentHeight > 0) height = std::min(height, extentHeight);
  picture->setGeometry(0, 0, width, height);
  return true;
}

void frmPreview::EmbedIntoHost() {
  // The picture becomes a native window whose parent is the host.
  const QRect geometry = picPreview->geometry();
  picPreview->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
  picPreview->setAttribute(Qt::WA_NativeWindow);
  picPreview->winId();
  QWindow* host = QWindow::fromWinId(static_cast<WId>(static_cast<uint32_t>(G_lPreviewParent)));
  picPreview->windowHandle()->setParent(host);
  picPreview->setGeometry(geometry);
  picPreview->show();
}

void frmPreview::Form_Load() {
  setWindowTitle(QString::fromUtf8(kPreviewWindowCaption));
  platform::HookSaverWindow(this, true);
  const bool hostReadable = FitPreviewToHost(picPreview);
  if (hostReadable) {
    EmbedIntoHost();
    // The host's end destroys the picture with it.
    platform::RunEnd().Watch(picPreview);
  }
  RunPreviewLoop(picPreview);
}

void frmPreview::RunPreviewLoop(platform::FrameView* picture) {
  G_bCancel = false;
  InitRenderCanvas(*picture, true, 1.0f, 0);
  LoadPropsInitDX();
  while (!G_bCancel) {
    G_lCycleFrameCount = 0;
    SelectNextTheme();
    RunEffect(0);
  }
  ShowMouseCursor();
}

void RunPreview() {
  platform::InstallRunPlatform();
  auto* form = new frmPreview;
  form->Form_Load();
  delete form;
}

}  // namespace nerx
