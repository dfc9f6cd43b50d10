/*
 * Paints frame buffers on Qt widgets and chooses how each frame gets to the screen. Blit first
 * offers a saver-window frame to PutShared, which sends it straight to the X server; when that
 * declines, or for a FrameView target, ShowFrame records the frame as a layer and repaints at
 * once. Layers hold pointers to the caller's buffers, and paintEvent reads the pixels from there.
 * FrameMemoryFor and PutShared use the same ShmFrames object, so memory handed out by one is
 * recognised by the other.
 */
#include "platform/frame_view_qt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "core/globals.h"
#include "platform/frame_shm_x11.h"

namespace nerx::platform {

namespace {

// The shared-memory frames of the full-screen saver, on X only.
ShmFrames* SaverShm(std::string* reason) {
  // The platform is examined on the first call only and the outcome is kept for the process, so a
  // failed setup is not repeated. Usable() is asked each time, so a connection that breaks later
  // gives nullptr as well.
  static std::unique_ptr<ShmFrames> shm;
  static std::string notX;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      shm = std::make_unique<ShmFrames>();
    } else {
      notX = "the display is not an X server (" + QGuiApplication::platformName().toStdString() + ")";
    }
  }
  if (shm && shm->Usable()) return shm.get();
  if (reason) *reason = shm ? shm->Reason() : notX;
  return nullptr;
}

// Said once per process: the full-screen frame takes the copying path.
void SayCopyPath(const std::string& why) {
  // Only the first reason is printed; later calls are silent even when their reason differs.
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "Nerx Veltrane: the frame is copied to the screen (%s)\n", why.c_str());
}

}  // namespace

const uint32_t* FrameSurface::Layer::Pixels() const {
  return buffer ? buffer->data() : vector ? vector->data() : nullptr;
}

bool FrameSurface::Layer::Holds() const {
  // Measured anew at each paint, since the owner may have resized the buffer. A 640 x 480 frame
  // needs 307,200 elements. The sign tests come first because a negative size cast to size_t would
  // become huge.
  const size_t size = buffer ? buffer->size() : vector ? vector->size() : 0;
  return width > 0 && height > 0 && size >= static_cast<size_t>(width) * static_cast<size_t>(height);
}

FrameSurface::FrameSurface(QWidget* parent) : QWidget(parent) {
  // This attribute promises Qt that paintEvent covers every pixel it is asked for, which is why
  // the uncovered area there has to be filled.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

const FrameSurface::Layer& FrameSurface::SetLayer(const Layer& layer) {
  // The exact rectangle is the key. Rectangles that differ but overlap remain separate layers, and
  // the one added later is drawn on top. The returned reference is valid only until layers_ next
  // changes.
  auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.dst == layer.dst; });
  if (it == layers_.end()) {
    layers_.push_back(layer);
    return layers_.back();
  }
  *it = layer;
  return *it;
}

void FrameSurface::ShowFrame(const std::vector<uint32_t>& frame, int32_t width, int32_t height, const QRect& dst) {
  Layer layer;
  // Only the address is kept, so the vector must outlive the layer, which lasts until another
  // frame takes the same dst or ClearFrames is called.
  layer.vector = &frame;
  layer.width = width, layer.height = height, layer.dst = dst;
  SetLayer(layer);
  // repaint draws before it returns, unlike update. A hidden surface just records the frame and
  // shows it at its next paint event.
  if (isVisible()) repaint(dst.intersected(rect()));
}

void FrameSurface::ShowFrame(const nerx::FrameBuffer& frame, int32_t width, int32_t height, const QRect& dst) {
  KeepFrame(frame, width, height, dst);
  if (isVisible()) repaint(dst.intersected(rect()));
}

void FrameSurface::KeepFrame(const nerx::FrameBuffer& frame, int32_t width, int32_t height, const QRect& dst) {
  Layer layer;
  layer.buffer = &frame;
  layer.width = width, layer.height = height, layer.dst = dst;
  SetLayer(layer);
}

// Also drops the stored buffer addresses, so call it before destroying a buffer that is still
// shown.
void FrameSurface::ClearFrames() {
  layers_.clear();
  if (isVisible()) repaint();
}

void FrameSurface::FillUncovered(QPainter& painter, const QRegion& region) {
  for (const QRect& r : region) painter.fillRect(r, Qt::black);
}

void FrameSurface::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Black only where no frame will be drawn: filling under a frame would
  // write every pixel twice.
  QRegion uncovered = event->region();
  for (const Layer& l : layers_) {
    // The same Holds test decides here and in the drawing loop, so a layer that is skipped there
    // has its rectangle filled black instead of left undefined.
    if (l.Holds()) uncovered -= l.dst;
  }
  if (!uncovered.isEmpty()) FillUncovered(p, uncovered);
  for (const Layer& l : layers_) {
    if (!l.Holds() || !l.dst.intersects(event->rect())) continue;
    // The program's buffer as it is: rows of width pixels, 0x00RRGGBB.
    const QImage image(reinterpret_cast<const uchar*>(l.Pixels()), l.width, l.height,
                       static_cast<qsizetype>(l.width) * 4, QImage::Format_RGB32);
    p.drawImage(l.dst, image, QRect(0, 0, l.width, l.height));
  }
}

// Runs the normal paint code into an image, so a frame that went through shared memory appears
// too, because KeepFrame recorded it.
QImage FrameSurface::Rendered() {
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  render(&image);
  return image;
}

FrameView::FrameView(const QString& name, const QString& formName, QWidget* parent)
    : FrameSurface(parent), formName_(formName) {
  setObjectName(name);
}

FrameView::~FrameView() {
  // The cast is needed for a correct comparison: with two base classes, the CanvasTarget part may
  // lie at a different address from the FrameView itself.
  if (nerx::G_oCanvasTarget == static_cast<nerx::CanvasTarget*>(this)) nerx::G_oCanvasTarget = nullptr;
}

std::string FrameView::TargetName() const { return objectName().toStdString(); }
std::string FrameView::FormName() const { return formName_.toStdString(); }
int32_t FrameView::ScaleWidthPx() const { return width(); }
int32_t FrameView::ScaleHeightPx() const { return height(); }
void FrameView::ResizePx(int32_t w, int32_t h) { resize(std::max(w, 0), std::max(h, 0)); }
// Negative pixels narrow the view, stopping at zero: a width of 10 widened by -25 becomes 0.
void FrameView::WidenPx(int32_t pixels) { resize(std::max(width() + pixels, 0), height()); }
void FrameView::ClearPicture() { ClearFrames(); }
// Returns null whenever the shared path does not apply, and the caller has to provide ordinary
// memory. The width and height only decide whether the frame is shown unscaled; elements alone
// sets the segment's size.
std::shared_ptr<nerx::FrameMemory> FrameView::FrameMemoryFor(int32_t width, int32_t height, size_t elements) {
  // Only the full-screen saver's picture is shown one to one on a window.
  if (formName_ != QLatin1String("frmSaver")) return nullptr;
  if (width != G_lScreenWidthPx || height != G_lScreenHeightPx) {
    SayCopyPath("the frame is stretched to the screen");
    return nullptr;
  }
  std::string why;
  ShmFrames* shm = SaverShm(&why);
  std::shared_ptr<nerx::FrameMemory> memory = shm ? shm->Allocate(elements) : nullptr;
  // When shm exists the failure came from Allocate, which left its reason there; otherwise
  // SaverShm filled in why.
  if (!memory) SayCopyPath(shm ? shm->Reason() : why);
  return memory;
}

namespace {

// A frame in shared memory shown one to one: the server reads it from there.
bool PutShared(FrameSurface* s, const nerx::FrameBuffer& frame, int32_t width, int32_t height, const QRect& dst) {
  // Put neither scales nor clips to the widget, so dst must start at the origin, have the frame's
  // size and fit inside the surface. A 1920 x 1080 frame for a dst starting at x = 1920 is refused
  // and goes through ShowFrame.
  if (!frame.Memory() || dst != QRect(0, 0, width, height) || !s->rect().contains(dst)) return false;
  ShmFrames* shm = SaverShm(nullptr);
  if (!shm || !shm->Owns(frame.Memory().get())) return false;
  QWidget* top = s->window();
  // internalWinId does not create a native window, so 0 here means there is nothing to draw on
  // yet.
  if (!top || !s->isVisible() || !top->internalWinId()) return false;
  // The put addresses the top-level window, so the surface's corner is converted to that window's
  // coordinates.
  const QPoint at = s->mapTo(top, dst.topLeft());
  if (!shm->Put(frame.Memory(), static_cast<uint32_t>(top->internalWinId()), at.x(), at.y(), width, height)) {
    SayCopyPath("the frame cannot be put on the window");
    return false;
  }
  // Kept for the repaints the window system asks for.
  s->KeepFrame(frame, width, height, dst);
  return true;
}

}  // namespace

// The target is used only for surfaces other than the saver window. A null saverSurface, or a
// target that is no FrameView, means the frame is dropped silently. saverSurface is a plain
// pointer, so it must be reset before its widget is destroyed.
void QtFrameBlitter::Blit(nerx::BlitSurface surface, nerx::CanvasTarget* target, const nerx::FrameBuffer& frame,
                          int32_t width, int32_t height, const nerx::BlitRect& dst) {
  FrameSurface* s = nullptr;
  if (surface == nerx::BlitSurface::SaverWindow) {
    s = saverSurface;
    if (s && PutShared(s, frame, width, height, QRect(dst.x, dst.y, dst.width, dst.height))) return;
  } else {
    s = dynamic_cast<FrameView*>(target);
  }
  if (s) s->ShowFrame(frame, width, height, QRect(dst.x, dst.y, dst.width, dst.height));
}

QtFrameBlitter& FrameBlitterQt() {
  static QtFrameBlitter blitter;
  return blitter;
}

}  // namespace nerx::platform
