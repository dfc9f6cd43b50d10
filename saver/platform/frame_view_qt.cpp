#include "platform/frame_view_qt.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace nerx::platform {

const uint32_t* FrameSurface::Layer::Pixels() const {
  return buffer ? buffer->data() : vector ? vector->data() : nullptr;
}

bool FrameSurface::Layer::Holds() const {
  const size_t size = buffer ? buffer->size() : vector ? vector->size() : 0;
  return width > 0 && height > 0 && size >= static_cast<size_t>(width) * static_cast<size_t>(height);
}

FrameSurface::FrameSurface(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

const FrameSurface::Layer& FrameSurface::SetLayer(const Layer& layer) {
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
  layer.vector = &frame;
  layer.width = width, layer.height = height, layer.dst = dst;
  SetLayer(layer);
  if (isVisible()) repaint(dst.intersected(rect()));
}

void FrameSurface::ShowFrame(const nerx::FrameBuffer& frame, int32_t width, int32_t height, const QRect& dst) {
  Layer layer;
  layer.buffer = &frame;
  layer.width = width, layer.height = height, layer.dst = dst;
  SetLayer(layer);
  if (isVisible()) repaint(dst.intersected(rect()));
}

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
  if (nerx::G_oCanvasTarget == static_cast<nerx::CanvasTarget*>(this)) nerx::G_oCanvasTarget = nullptr;
}

std::string FrameView::TargetName() const { return objectName().toStdString(); }
std::string FrameView::FormName() const { return formName_.toStdString(); }
int32_t FrameView::ScaleWidthPx() const { return width(); }
int32_t FrameView::ScaleHeightPx() const { return height(); }
void FrameView::ResizePx(int32_t w, int32_t h) { resize(std::max(w, 0), std::max(h, 0)); }
void FrameView::WidenPx(int32_t pixels) { resize(std::max(width() + pixels, 0), height()); }
void FrameView::ClearPicture() { ClearFrames(); }
std::shared_ptr<nerx::FrameMemory> FrameView::FrameMemoryFor(int32_t, int32_t, size_t) { return nullptr; }

void QtFrameBlitter::Blit(nerx::BlitSurface surface, nerx::CanvasTarget* target, const nerx::FrameBuffer& frame,
                          int32_t width, int32_t height, const nerx::BlitRect& dst) {
  FrameSurface* s = nullptr;
  if (surface == nerx::BlitSurface::SaverWindow) {
    s = saverSurface;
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
