/*
 * Moves the pixels between an owned vector and a shared block, while data_ and size_ describe
 * whichever is in use. A change of storage must update both, or readers would follow a stale
 * pointer.
 */
#include "engine/frame_buffer.h"

#include <algorithm>

namespace nerx {

void FrameBuffer::Release() {
  memory_.reset();
  own_.clear();
  data_ = nullptr;
  size_ = 0;
}

void FrameBuffer::Rebind() {
  data_ = own_.data();
  size_ = own_.size();
}

void FrameBuffer::assign(size_t count, uint32_t value) {
  if (memory_ && count <= memory_->Capacity()) {
    memory_->AwaitWritable();
    data_ = memory_->Pixels();
    size_ = count;
    std::fill_n(data_, count, value);
    return;
  }
  memory_.reset();
  own_.assign(count, value);
  Rebind();
}

void FrameBuffer::resize(size_t count, uint32_t value) {
  if (memory_) {
    if (count <= memory_->Capacity()) {
      memory_->AwaitWritable();
      if (count > size_) std::fill(data_ + size_, data_ + count, value);
      size_ = count;
      return;
    }
    // Larger than the block: the pixels move to ordinary memory.
    std::vector<uint32_t> moved(data_, data_ + size_);
    memory_.reset();
    own_ = std::move(moved);
  }
  own_.resize(count, value);
  Rebind();
}

void FrameBuffer::clear() { Release(); }

void FrameBuffer::UseMemory(std::shared_ptr<FrameMemory> memory, size_t count) {
  // An unusable block is no error: the caller still gets count zero pixels, in the vector.
  if (!memory || !memory->Pixels() || memory->Capacity() < count) {
    memory_.reset();
    own_.assign(count, 0u);
    Rebind();
    return;
  }
  own_.clear();
  own_.shrink_to_fit();
  memory_ = std::move(memory);
  memory_->AwaitWritable();
  data_ = memory_->Pixels();
  size_ = count;
  std::fill_n(data_, count, 0u);
}

}  // namespace nerx
