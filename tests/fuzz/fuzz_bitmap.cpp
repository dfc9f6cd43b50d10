// Bitmap files over arbitrary bytes: the header checks of the bitmap reader
// and the desktop snapshot's scaling of whatever it accepts.
//
// Besides the sanitizers it checks that an accepted file yields exactly the
// rows its header describes, that those rows lie inside the input, and that
// the scaled picture has exactly the canvas's byte count.
#include <cstdint>
#include <vector>

#include "engine/bitmap_file.h"
#include "engine/desktop_snapshot.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nerx::BmpFileHeader fh;
  nerx::BmpInfoHeader ih;
  std::vector<uint8_t> rows;
  if (!nerx::ParseBitmap(data, size, fh, ih, rows)) {
    FUZZ_CHECK(rows.empty());
    return 0;
  }
  const nerx::PixelView view = nerx::BitmapPixelView(ih, rows);
  FUZZ_CHECK(view.data != nullptr);
  FUZZ_CHECK(static_cast<uint64_t>(view.stride) * static_cast<uint64_t>(view.height) == rows.size());
  FUZZ_CHECK(fh.bfOffBits + rows.size() <= size);
  // Keep the canvas small: the scaling costs the canvas, not the input.
  std::vector<uint8_t> out;
  FUZZ_CHECK(nerx::NormaliseDesktopImage(view, 20, 12, out));
  FUZZ_CHECK(out.size() == 20u * 3u * 12u);
  return 0;
}
