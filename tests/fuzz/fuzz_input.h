// Reads a fuzz input as a stream of typed values. Once the bytes run out every
// value reads as zero, so any input, even an empty one, decodes to a full set
// of arguments and the fuzzer's mutations stay local.
#ifndef NERX_TESTS_FUZZ_INPUT_H
#define NERX_TESTS_FUZZ_INPUT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// A broken invariant is a finding: report it and stop the way a sanitizer does.
#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Remaining() const { return size_ - pos_; }

  uint32_t U32() {
    uint32_t v = 0;
    Fill(&v, sizeof v);
    return v;
  }
  uint8_t U8() {
    uint8_t v = 0;
    Fill(&v, 1);
    return v;
  }
  bool Bool() { return (U8() & 1) != 0; }
  // A value in lo..hi (both inclusive), lo when the bytes are used up.
  int32_t IntIn(int32_t lo, int32_t hi) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(U32() % span));
  }
  // Any bit pattern: NaN, infinities, subnormals and huge values included.
  float AnyFloat() {
    float f;
    const uint32_t bits = U32();
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  void Fill(void* out, size_t n) {
    if (n == 0) return;
    const size_t take = n < Remaining() ? n : Remaining();
    std::memcpy(out, data_ + pos_, take);
    std::memset(static_cast<uint8_t*>(out) + take, 0, n - take);
    pos_ += take;
  }
  // Everything not read yet.
  std::string_view Rest() {
    std::string_view r(reinterpret_cast<const char*>(data_ + pos_), Remaining());
    pos_ = size_;
    return r;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

#endif
