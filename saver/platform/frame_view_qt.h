// Stands in for gdi32 StretchDIBits of a top-down 32-bit DIB onto a window's
// device context, and for the picture boxes the renderer binds to.
//
// What it does: a FrameSurface shows frame buffers of the program as
// QImage::Format_RGB32 wrapped over the buffer (no copy, no conversion; the
// fourth byte is never read as alpha), stretched nearest-neighbour to the
// destination rectangle on an opaque widget. Each destination rectangle
// keeps the buffer it was last given, so the full-screen window shows the
// primary-screen frame and the copies for further monitors side by side. A
// blit repaints at once, so frames reach the screen without an event pass
// (the exit fade blits several frames in a row). Black is painted only where
// no frame covers the widget (the strips beside a letter-boxed frame, a
// monitor without a frame), never under a frame. A FrameView is a surface
// that is also a render target (engine/canvas.h).
//
// A frame in shared memory (platform/frame_shm_x11.h) shown one to one on the
// saver window goes to the X server without the toolkit: no copy at all.
//
// What it cannot do: the surface refers to the buffer vector, not a copy;
// it paints only while the vector still holds the frame's pixels (a smaller
// vector is left unpainted, black).
#ifndef NERX_PLATFORM_FRAME_VIEW_QT_H
#define NERX_PLATFORM_FRAME_VIEW_QT_H

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/compositor.h"

namespace nerx::platform {

class FrameSurface : public QWidget {
  Q_OBJECT

 public:
  explicit FrameSurface(QWidget* parent = nullptr);

  // Shows width x height pixels of frame in dst (widget pixels) and repaints it.
  void ShowFrame(const std::vector<uint32_t>& frame, int32_t width, int32_t height, const QRect& dst);
  void ShowFrame(const nerx::FrameBuffer& frame, int32_t width, int32_t height, const QRect& dst);
  // Records frame for dst without painting (it reached the window another way).
  void KeepFrame(const nerx::FrameBuffer& frame, int32_t width, int32_t height, const QRect& dst);
  // Forgets every frame; the surface shows black.
  void ClearFrames();
  // The colour a frame put at widget pixel (x, y), black where none (tests).
  QImage Rendered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Paints the part of a paint event that no frame covers (black).
  virtual void FillUncovered(QPainter& painter, const QRegion& region);

  struct Layer {
    // One of the two is set.
    const std::vector<uint32_t>* vector = nullptr;
    const nerx::FrameBuffer* buffer = nullptr;
    int32_t width = 0, height = 0;
    QRect dst;
    const uint32_t* Pixels() const;
    // The buffer still holds the frame's pixels.
    bool Holds() const;
  };
  // Records the layer of dst (replacing the one there) and returns it.
  const Layer& SetLayer(const Layer& layer);
  std::vector<Layer> layers_;
};

// A picture box the renderer binds to: its objectName and that of its window
// name it, its size is the drawable size in device pixels.
class FrameView : public FrameSurface, public nerx::CanvasTarget {
  Q_OBJECT

 public:
  // formName: the window the picture belongs to ("frmSaver", "frmPreview"),
  // kept even while the picture sits in a foreign host window.
  FrameView(const QString& name, const QString& formName, QWidget* parent = nullptr);
  // A picture that goes away while it is the render target leaves none.
  ~FrameView() override;

  std::string TargetName() const override;
  std::string FormName() const override;
  int32_t ScaleWidthPx() const override;
  int32_t ScaleHeightPx() const override;
  void ResizePx(int32_t width, int32_t height) override;
  void WidenPx(int32_t pixels) override;
  void ClearPicture() override;
  std::shared_ptr<nerx::FrameMemory> FrameMemoryFor(int32_t width, int32_t height, size_t elements) override;

 private:
  QString formName_;
};

// The blitter of the compositor: the full-screen saver window's surface (set
// while it exists) and the FrameView render targets.
class QtFrameBlitter : public nerx::FrameBlitter {
 public:
  void Blit(nerx::BlitSurface surface, nerx::CanvasTarget* target, const nerx::FrameBuffer& frame,
            int32_t width, int32_t height, const nerx::BlitRect& dst) override;
  FrameSurface* saverSurface = nullptr;
};
QtFrameBlitter& FrameBlitterQt();

}  // namespace nerx::platform

#endif
