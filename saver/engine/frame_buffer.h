// A frame buffer: pixels the animation draws into and the window shows.
//
// It behaves like the std::vector<uint32_t> the frame used to be (data,
// size, indexing, iteration, assign, resize, clear), but its pixels may live
// in memory the window layer provides: memory the display server reads the
// picture from without a copy. While the server still reads such memory the
// program must not write it, so every writing access (the non-const data(),
// operator[], begin(), end()) first waits until the memory is free again.
// Reading through a const reference never waits.
//
// Without memory of the window layer the pixels are an ordinary vector.
#ifndef NERX_ENGINE_FRAME_BUFFER_H
#define NERX_ENGINE_FRAME_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace nerx {

// A block of pixels that something outside the engine owns and may be
// reading. Its destructor frees the block once no one reads it any more.
class FrameMemory {
 public:
  virtual ~FrameMemory() = default;
  virtual uint32_t* Pixels() = 0;
  // How many pixels the block holds.
  virtual size_t Capacity() const = 0;
  // Returns once nothing outside the program reads the block.
  virtual void AwaitWritable() = 0;
};

class FrameBuffer {
 public:
  using value_type = uint32_t;
  using size_type = size_t;
  using reference = uint32_t&;
  using const_reference = const uint32_t&;
  using iterator = uint32_t*;
  using const_iterator = const uint32_t*;

  FrameBuffer() = default;
  FrameBuffer(const FrameBuffer& other) { assign(other.begin(), other.end()); }
  FrameBuffer& operator=(const FrameBuffer& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }

  // Writing accesses: they wait while the display server reads the memory.
  uint32_t* data() {
    Await();
    return data_;
  }
  uint32_t& operator[](size_t i) { return data()[i]; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }

  // Reading accesses.
  const uint32_t* data() const { return data_; }
  const uint32_t& operator[](size_t i) const { return data_[i]; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  const_iterator cbegin() const { return data_; }
  const_iterator cend() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // count pixels of value; kept in the window layer's memory while it is large enough.
  void assign(size_t count, uint32_t value);
  template <class It>
  void assign(It first, It last) {
    std::vector<uint32_t> copy(first, last);
    Release();
    own_ = std::move(copy);
    data_ = own_.data();
    size_ = own_.size();
  }
  // New pixels are value; the pixels kept keep theirs.
  void resize(size_t count, uint32_t value = 0);
  // No pixels; memory of the window layer is given back.
  void clear();

  // count zero pixels in memory (the window layer's block when it holds
  // them, else an ordinary vector).
  void UseMemory(std::shared_ptr<FrameMemory> memory, size_t count);
  // The window layer's block the pixels live in, or nullptr.
  const std::shared_ptr<FrameMemory>& Memory() const { return memory_; }

 private:
  void Await() {
    if (memory_) memory_->AwaitWritable();
  }
  void Release();
  void Rebind();

  std::vector<uint32_t> own_;
  std::shared_ptr<FrameMemory> memory_;
  uint32_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace nerx

#endif
