// Stands in for the video memory the full-screen frame was drawn in and
// flipped to the screen from: frame buffers in a System V shared-memory
// segment that the X server reads directly (MIT-SHM), shown with
// xcb_shm_put_image on the window's X window, without a copy in the program.
//
// What it does: its own xcb connection to the display (so the server's
// completion events come to us, not to the toolkit), one segment per frame
// buffer, attached read-only by the server, created with mode 0600 and
// marked for removal as soon as this process has attached it (a killed
// program leaves no segment behind). Each put asks for a completion event;
// writing into a segment (FrameMemory::AwaitWritable) first waits for the
// completion of every put still reading it, and a segment is detached only
// then.
//
// What it cannot do: only a window of depth 24 with 32-bit pixels
// 0x00RRGGBB in the order of this machine; no scaling (a stretched frame goes
// through the toolkit); a server on another machine cannot attach the
// segment (Allocate fails and the caller falls back).
#ifndef NERX_PLATFORM_FRAME_SHM_X11_H
#define NERX_PLATFORM_FRAME_SHM_X11_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/frame_buffer.h"

struct xcb_connection_t;

namespace nerx::platform {

class ShmConnection;

class ShmFrames {
 public:
  // Connects to displayName (nullptr: $DISPLAY); without MIT-SHM the object
  // is not usable and Reason() says why.
  explicit ShmFrames(const char* displayName = nullptr);
  ~ShmFrames();
  ShmFrames(const ShmFrames&) = delete;
  ShmFrames& operator=(const ShmFrames&) = delete;

  bool Usable() const;
  // Why the shared-memory path cannot be taken (empty while it can).
  const std::string& Reason() const { return reason_; }

  // A segment of elements pixels, zero-filled; nullptr (and Reason()) when
  // it cannot be made or attached.
  std::shared_ptr<nerx::FrameMemory> Allocate(size_t elements);
  // Whether memory is a segment of this connection.
  bool Owns(const nerx::FrameMemory* memory) const;
  // Puts width x height pixels (pitch = width) of memory onto X window
  // window at (x, y). False when nothing was sent (not a segment of ours,
  // too small, a window it cannot draw on, a broken connection).
  bool Put(const std::shared_ptr<nerx::FrameMemory>& memory, uint32_t window, int32_t x, int32_t y, int32_t width,
           int32_t height);
  // Waits until the server has finished every put sent so far.
  void Finish();
  // Puts sent whose completion has not been seen yet.
  size_t PutsInFlight() const;

 private:
  std::shared_ptr<ShmConnection> connection_;
  std::string reason_;
};

}  // namespace nerx::platform

#endif
