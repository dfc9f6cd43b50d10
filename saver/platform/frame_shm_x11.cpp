/*
 * Shows pixel buffers on an X window by letting the server read them out of shared memory.
 * ShmFrames opens and vets the connection, hands out segments and sends puts; ShmConnection notes
 * each put as outstanding until the server reports its completion or an error. A segment is
 * written to or detached only after that note is gone, so the list of outstanding puts ties the
 * classes together. The segments share ownership of the connection, which therefore lives until
 * the last of them is destroyed.
 */
#include "platform/frame_shm_x11.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace nerx::platform {

// The program's own connection: puts in flight and the windows drawn on.
class ShmConnection {
 public:
  explicit ShmConnection(xcb_connection_t* c) : c_(c) {}
  ~ShmConnection() {
    for (auto& [window, info] : windows_) {
      if (info.gc) xcb_free_gc(c_, info.gc);
    }
    xcb_disconnect(c_);
  }
  // Copying is ruled out because the destructor disconnects: two copies would close the same
  // connection twice.
  ShmConnection(const ShmConnection&) = delete;
  ShmConnection& operator=(const ShmConnection&) = delete;

  xcb_connection_t* Get() const { return c_; }
  bool Broken() const { return xcb_connection_has_error(c_) != 0; }
  void SetCompletionType(uint8_t type) { completionType_ = type; }

  void Sent(uint32_t sequence, uint32_t segment) { outstanding_.push_back({sequence, segment}); }
  size_t InFlight() const { return outstanding_.size(); }
  // True while at least one put of segment is outstanding. The same segment can be listed several
  // times, once for each put that has not been answered.
  bool Reading(uint32_t segment) const {
    for (const Outstanding& o : outstanding_) {
      if (o.segment == segment) return true;
    }
    return false;
  }
  // Waits for the server's completion (or error) of every put of segment.
  void Await(uint32_t segment) {
    // One event may concern another segment or nothing tracked here, so the test is repeated after
    // each. The loop has no time limit; it ends when the last put of segment is answered or the
    // connection fails.
    while (Reading(segment)) {
      if (!WaitOne()) return;
    }
  }
  void AwaitAll() {
    while (!outstanding_.empty()) {
      if (!WaitOne()) return;
    }
  }
  // Takes in whatever the server has sent, without waiting.
  void Drain() {
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) Handle(ev);
  }

  // The graphics context for window; 0 when the frame cannot be drawn there.
  uint32_t ContextFor(uint32_t window) {
    // The answer is cached per window, a refusal (gc 0) included, because Drawable waits for
    // replies from the server. It stays until ForgetWindows empties the table.
    auto it = windows_.find(window);
    if (it != windows_.end()) return it->second.gc;
    WindowInfo info;
    if (Drawable(window)) {
      info.gc = xcb_generate_id(c_);
      // With this value at zero the server sends no GraphicsExpose or NoExpose events for copies
      // made with the context.
      const uint32_t noExposures = 0;
      xcb_create_gc(c_, info.gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    windows_[window] = info;
    return info.gc;
  }

 private:
  struct Outstanding {
    uint32_t sequence;
    uint32_t segment;
  };
  struct WindowInfo {
    uint32_t gc = 0;
  };

  // Handles one event, blocking until it comes. False means the connection is broken and the list
  // has been emptied, which also makes Reading false for every segment, so the waiting loops
  // cannot hang.
  bool WaitOne() {
    xcb_generic_event_t* ev = Broken() ? nullptr : xcb_wait_for_event(c_);
    if (!ev) {
      // The server is gone: nothing reads the segments any more.
      outstanding_.clear();
      return false;
    }
    Handle(ev);
    return true;
  }

  void Handle(xcb_generic_event_t* ev) {
    // The top bit only marks events sent by another client, so it is masked off. Type 0 is an
    // error; puts are sent unchecked, so their errors arrive in this same event stream.
    const uint8_t type = ev->response_type & 0x7f;
    if (type == 0) {
      // A put that failed (its window went away): nothing reads the segment,
      // and the window is looked at afresh before the next put.
      const auto* e = reinterpret_cast<const xcb_generic_error_t*>(ev);
      for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
        // An error is matched by the sequence number stored in Sent, since it does not name the
        // segment. Errors of other requests match nothing and are merely freed.
        if (it->sequence == e->full_sequence) {
          outstanding_.erase(it);
          ForgetWindows();
          break;
        }
      }
    } else if (completionType_ != 0 && type == completionType_) {
      const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(ev);
      for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
        // Each completion removes just the oldest put of its segment. With segments A, B, A
        // outstanding, the first completion for A leaves B, A, so Reading(A) remains true until
        // the second one comes.
        if (it->segment == done->shmseg) {
          outstanding_.erase(it);
          break;
        }
      }
    }
    std::free(ev);
  }

  void ForgetWindows() {
    for (auto& [window, info] : windows_) {
      if (info.gc) xcb_free_gc(c_, info.gc);
    }
    windows_.clear();
  }

  // A window of depth 24 whose visual is 0x00RRGGBB true colour.
  bool Drawable(uint32_t window) {
    // Either reply is null when the window no longer exists; the window then counts as not
    // drawable. Both replies are allocated by xcb and must be freed on every path.
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    bool ok = g && a && g->depth == 24;
    if (ok) {
      ok = false;
      for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c_)); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
          if (d.data->depth != 24) continue;
          for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            // The window names its visual only by id, so the server's screens and depths are
            // searched for the masks behind it. An id that is not found leaves ok false.
            if (v.data->visual_id == a->visual) {
              ok = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000u &&
                   v.data->green_mask == 0x00FF00u && v.data->blue_mask == 0x0000FFu;
            }
          }
        }
      }
    }
    std::free(g);
    std::free(a);
    return ok;
  }

  xcb_connection_t* c_;
  uint8_t completionType_ = 0;
  std::deque<Outstanding> outstanding_;
  std::unordered_map<uint32_t, WindowInfo> windows_;
};

namespace {

class ShmSegment : public nerx::FrameMemory {
 public:
  ShmSegment(std::shared_ptr<ShmConnection> connection, uint32_t segment, void* address, size_t elements)
      : connection_(std::move(connection)), segment_(segment), address_(address), elements_(elements) {}
  ~ShmSegment() override {
    // Only once the server has finished reading it.
    connection_->Await(segment_);
    // The flush matters because xcb buffers requests: without it the server could stay attached,
    // and the memory stay in use, until something else is sent. On a broken connection only this
    // process's own mapping is left to undo.
    if (!connection_->Broken()) {
      xcb_shm_detach(connection_->Get(), segment_);
      xcb_flush(connection_->Get());
    }
    shmdt(address_);
  }
  uint32_t* Pixels() override { return static_cast<uint32_t*>(address_); }
  size_t Capacity() const override { return elements_; }
  // Has to be called before the pixels are changed, or the server may read a half-written frame.
  // It returns at once when no put of this segment is outstanding.
  void AwaitWritable() override {
    if (connection_->Reading(segment_)) connection_->Await(segment_);
  }

  const ShmConnection* Connection() const { return connection_.get(); }
  uint32_t Segment() const { return segment_; }

 private:
  std::shared_ptr<ShmConnection> connection_;
  uint32_t segment_;
  void* address_;
  size_t elements_;
};

}  // namespace

ShmFrames::ShmFrames(const char* displayName) {
  xcb_connection_t* c = xcb_connect(displayName, nullptr);
  // A failed xcb_connect still yields an object, which has to be released with xcb_disconnect.
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    reason_ = "the display cannot be opened";
    return;
  }
  // From here the shared pointer owns c. The early returns below drop it, which disconnects, and
  // leave connection_ null so that Usable() is false.
  auto connection = std::make_shared<ShmConnection>(c);
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present) {
    reason_ = "the X server offers no MIT-SHM";
    return;
  }
  xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  if (!version) {
    reason_ = "the X server offers no MIT-SHM";
    return;
  }
  std::free(version);
  const xcb_setup_t* setup = xcb_get_setup(c);
  const bool littleEndian = std::endian::native == std::endian::little;
  // Pixels are written as native 32-bit integers and read by the server unchanged, so both orders
  // must agree. On a little-endian machine a server that is not LSB-first gives false != true and
  // is refused.
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) {
    reason_ = "the X server's pixels are in another byte order";
    return;
  }
  bool format = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    // Depth 24 says nothing about storage size; only 32 bits per pixel matches the four bytes per
    // element that Allocate reserves.
    if (f.data->depth == 24 && f.data->bits_per_pixel == 32) format = true;
  }
  if (!format) {
    reason_ = "the X server has no 32-bit pixels of depth 24";
    return;
  }
  // The server assigns extension event numbers at run time, so the completion type is computed
  // from first_event. It must be set before the first put, as Handle ignores completions while it
  // is 0.
  connection->SetCompletionType(static_cast<uint8_t>(ext->first_event + XCB_SHM_COMPLETION));
  connection_ = std::move(connection);
}

ShmFrames::~ShmFrames() = default;

bool ShmFrames::Usable() const { return connection_ && !connection_->Broken(); }

std::shared_ptr<nerx::FrameMemory> ShmFrames::Allocate(size_t elements) {
  // The upper limit keeps elements * 4 from wrapping round to a small segment. A 1920 x 1080 frame
  // has 2,073,600 elements and takes 8,294,400 bytes.
  if (!Usable() || elements == 0 || elements > SIZE_MAX / 4) return nullptr;
  const size_t bytes = elements * 4;
  // Private to this user; removed as soon as both sides have attached it.
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) {
    reason_ = std::string("a shared-memory segment cannot be made: ") + std::strerror(errno);
    return nullptr;
  }
  void* address = shmat(id, nullptr, 0);
  // Marked for removal at once: the segment lives only while attached, so
  // a program killed from here on leaves none behind. The server still
  // attaches it by its id as long as this process has it attached.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) {
    reason_ = std::string("a shared-memory segment cannot be attached: ") + std::strerror(errno);
    return nullptr;
  }
  xcb_connection_t* c = connection_->Get();
  const uint32_t segment = xcb_generate_id(c);
  // The checked request waits for the server's verdict, so a refusal is known before the caller
  // gets any memory. The final 1 asks for a read-only attachment.
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(id), 1));
  if (error) {
    std::free(error);
    // This was the last attachment of a segment already marked for removal, so the system frees it
    // here.
    shmdt(address);
    reason_ = "the X server cannot attach the shared-memory segment";
    return nullptr;
  }
  return std::make_shared<ShmSegment>(connection_, segment, address, elements);
}

// Also guards the static_cast in Put: memory of another class, or a segment id that belongs to
// another connection, must not reach the request.
bool ShmFrames::Owns(const nerx::FrameMemory* memory) const {
  const auto* s = dynamic_cast<const ShmSegment*>(memory);
  return s && connection_ && s->Connection() == connection_.get();
}

bool ShmFrames::Put(const std::shared_ptr<nerx::FrameMemory>& memory, uint32_t window, int32_t x, int32_t y,
                    int32_t width, int32_t height) {
  if (!Usable() || !Owns(memory.get()) || window == 0) return false;
  // The request carries 16-bit sizes and positions, and these limits keep the casts below exact.
  // Unchecked, x = 40000 would turn into -25536.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || x < -32768 || x > 32767 || y < -32768 ||
      y > 32767) {
    return false;
  }
  if (memory->Capacity() < static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
  // Must come before ContextFor: an error already received drops the cached contexts, so the
  // window is examined again instead of being drawn on with an old answer.
  connection_->Drain();
  const uint32_t gc = connection_->ContextFor(window);
  if (!gc) return false;
  const auto* segment = static_cast<const ShmSegment*>(memory.get());
  xcb_connection_t* c = connection_->Get();
  // The 1 before the segment id requests the completion event. Without it the entry added by Sent
  // would never be cleared by a successful put, and Await would block.
  const xcb_void_cookie_t cookie = xcb_shm_put_image(
      c, window, gc, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, 0, static_cast<uint16_t>(width),
      static_cast<uint16_t>(height), static_cast<int16_t>(x), static_cast<int16_t>(y), 24, XCB_IMAGE_FORMAT_Z_PIXMAP,
      1, segment->Segment(), 0);
  connection_->Sent(cookie.sequence, segment->Segment());
  xcb_flush(c);
  // True means the request went out, not that it was drawn; a put the server rejects shows up
  // later as an error in Handle.
  return !connection_->Broken();
}

// Counts from the list as last updated; it does not read new events itself.
size_t ShmFrames::PutsInFlight() const { return connection_ ? connection_->InFlight() : 0; }

void ShmFrames::Finish() {
  if (connection_) connection_->AwaitAll();
}

}  // namespace nerx::platform
