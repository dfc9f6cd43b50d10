// Bitmap files over arbitrary bytes: ReadBitmapFile from a file (a memfd
// reached through /proc), ParseBitmap over the same bytes in memory, the
// pixel view over what they accept, and the desktop snapshot's scaling of
// that view to a canvas.
//
// The input is the whole file, so the seeds are real bitmap files. Besides
// the sanitizers it checks that the file and the memory reader agree, that an
// accepted file yields exactly the rows its header describes and that those
// rows lie inside the input, and that the scaled picture has exactly the
// canvas's byte count.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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
  FUZZ_CHECK(ftruncate(file.fd, 0) == 0);
  FUZZ_CHECK(pwrite(file.fd, data, size, 0) == static_cast<ssize_t>(size));

  nerx::BmpFileHeader fh;
  nerx::BmpInfoHeader ih;
  std::vector<uint8_t> rows;
  const bool ok = nerx::ParseBitmap(data, size, fh, ih, rows);

  nerx::BmpFileHeader fileFh;
  nerx::BmpInfoHeader fileIh;
  std::vector<uint8_t> fileRows;
  FUZZ_CHECK(nerx::ReadBitmapFile(file.path, fileFh, fileIh, fileRows) == ok);
  FUZZ_CHECK(fileRows == rows);
  if (!ok) {
    FUZZ_CHECK(rows.empty());
    return 0;
  }

  const nerx::PixelView view = nerx::BitmapPixelView(ih, rows);
  FUZZ_CHECK(view.data != nullptr);
  FUZZ_CHECK(view.width > 0 && view.height > 0 && (view.bytesPerPixel == 3 || view.bytesPerPixel == 4));
  FUZZ_CHECK(view.stride >= static_cast<int64_t>(view.width) * view.bytesPerPixel);
  FUZZ_CHECK(static_cast<uint64_t>(view.stride) * static_cast<uint64_t>(view.height) == rows.size());
  FUZZ_CHECK(fh.bfOffBits + rows.size() <= size);

  // Canvases stay small (the scaling costs the canvas, not the input) but
  // vary with the input, down to a single pixel.
  const int32_t width = 1 + static_cast<int32_t>(size % 64);
  const int32_t height = 1 + static_cast<int32_t>((size / 64) % 48);
  std::vector<uint8_t> out;
  FUZZ_CHECK(nerx::NormaliseDesktopImage(view, width, height, out));
  FUZZ_CHECK(out.size() == static_cast<size_t>(width) * 3u * static_cast<size_t>(height));
  return 0;
}
