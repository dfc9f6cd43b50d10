// Bitmap files over arbitrary bytes: ReadBitmapFile from a file (a memfd
// reached through /proc), ParseBitmap over the same bytes in memory, the
// pixel view over what they return, and the desktop snapshot's scaling of
// that view to a canvas.
//
// Input: two bytes giving the canvas size (1..64 each), then the file.
// Besides the sanitizers it checks that the file and the memory reader agree,
// that an accepted file yields a view whose every row lies in the returned
// bytes, and that the scaled snapshot has exactly width * 3 * height bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/bitmap_file.h"
#include "engine/desktop_snapshot.h"
#include "fuzz_input.h"

namespace {

struct MemoryFile {
  int fd = memfd_create("fuzz_bitmap", 0);
  std::string path = "/proc/self/fd/" + std::to_string(fd);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MemoryFile file;
  FUZZ_CHECK(file.fd >= 0);
  FuzzInput in(data, size);
  const int32_t width = 1 + in.U8() % 64;
  const int32_t height = 1 + in.U8() % 64;
  const std::string_view bytes = in.Rest();
  FUZZ_CHECK(ftruncate(file.fd, 0) == 0);
  FUZZ_CHECK(pwrite(file.fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));

  nerx::BmpFileHeader fh;
  nerx::BmpInfoHeader ih;
  std::vector<uint8_t> pixels;
  const bool ok = nerx::ReadBitmapFile(file.path, fh, ih, pixels);

  nerx::BmpFileHeader fh2;
  nerx::BmpInfoHeader ih2;
  std::vector<uint8_t> pixels2;
  const bool ok2 = nerx::ParseBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fh2, ih2, pixels2);
  FUZZ_CHECK(ok == ok2);
  if (!ok) {
    FUZZ_CHECK(pixels.empty());
    return 0;
  }
  FUZZ_CHECK(pixels == pixels2);
  // The rows come from the file: never more bytes than it holds.
  FUZZ_CHECK(pixels.size() <= bytes.size());

  const nerx::PixelView view = nerx::BitmapPixelView(ih, pixels);
  FUZZ_CHECK(view.data != nullptr);
  FUZZ_CHECK(view.width > 0 && view.height > 0 && (view.bytesPerPixel == 3 || view.bytesPerPixel == 4));
  FUZZ_CHECK(view.stride >= static_cast<int64_t>(view.width) * view.bytesPerPixel);
  // Touch the last byte of every row the view promises.
  uint32_t sum = 0;
  for (int32_t y = 0; y < view.height; ++y)
    sum += view.data[y * view.stride + static_cast<int64_t>(view.width) * view.bytesPerPixel - 1];
  (void)sum;

  std::vector<uint8_t> snapshot;
  FUZZ_CHECK(nerx::NormaliseDesktopImage(view, width, height, snapshot));
  FUZZ_CHECK(snapshot.size() == static_cast<size_t>(width) * 3 * height);
  return 0;
}
