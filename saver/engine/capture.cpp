/*
 * Turns the current frame into an opaque image, puts it on the clipboard and, for a saved capture,
 * writes it to a numbered bitmap that can become the wallpaper. A FrameSource describes the canvas
 * buffer, BuildCaptureImage copies it row by row with the filter applied, and CopyFrameToClipboard
 * keeps the result in g_state. SaveScreenCapture then writes that kept image instead of reading
 * the frame again, so the clipboard copy has to run before the file is written.
 */
#include "engine/capture.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/globals.h"
#include "core/settings.h"
#include "engine/bitmap_file.h"
#include "engine/canvas.h"
#include "engine/filters.h"

namespace nerx {

namespace {

// Preparation state of CopyFrameToClipboard, kept for the process.
struct PreparationState {
  // Kept apart from the size so that a first call with a 0 x 0 frame, which equals the initial
  // size, still prepares twice.
  bool called = false;
  int32_t width = 0;
  int32_t height = 0;
  CaptureImage image;
};
PreparationState g_state;

bool IsWritableFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec) || ec) return false;
  // Creating a file in a folder needs both write and search permission on it.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

FrameSource CurrentFrameSource() {
  FrameSource s;
  s.frame = G_aFrame.data();
  s.elements = G_aFrame.size();
  s.width = G_lCanvasWidth;
  s.height = G_lCanvasHeight;
  // The pitch is 0 until LoadPropsInitDX has run; rows are then taken to be exactly one canvas
  // width apart.
  s.pitch = G_lCanvasPitch > 0 ? G_lCanvasPitch : G_lCanvasWidth;
  s.filterMode = G_lFilterMode;
  s.filterMask = static_cast<uint32_t>(G_lFilterMask);
  return s;
}

CaptureImage BuildCaptureImage(const FrameSource& s) {
  CaptureImage image;
  if (s.width <= 0 || s.height <= 0) return image;
  image.width = s.width;
  image.height = s.height;
  // Black at full size first, so a missing frame or a pitch below the width still yields a valid
  // image.
  image.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
  if (!s.frame || s.pitch < s.width) return image;
  for (int32_t y = 0; y < s.height; ++y) {
    const uint64_t start = static_cast<uint64_t>(y) * static_cast<uint64_t>(s.pitch);
    // Row starts only grow, so the first row that doesn't fit ends the copy. With width and pitch
    // 4 and 10 elements, row 2 would need elements 8 to 11 and stays black.
    if (start + static_cast<uint64_t>(s.width) > s.elements) break;
    const uint32_t* src = s.frame + start;
    uint32_t* dst = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width);
    for (int32_t x = 0; x < s.width; ++x) {
      uint32_t v = src[x];
      if (s.filterMode == 1) v &= s.filterMask;
      else if (s.filterMode == 2) v ^= s.filterMask;
      // Masked after the filter, because an XOR mask could set bits in the top byte.
      dst[x] = v & 0x00FFFFFFu;
    }
  }
  return image;
}

CaptureImage StretchCaptureImage(const CaptureImage& image, int32_t width, int32_t height) {
  CaptureImage out;
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // Truncation keeps the source row below image.height: 2 rows stretched to 5 are read as 0, 0,
    // 0, 1, 1. The product is 64-bit so that large sizes can't overflow it.
    const int64_t sy = static_cast<int64_t>(y) * image.height / height;
    const uint32_t* src = image.pixels.data() + sy * image.width;
    uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) dst[x] = src[static_cast<int64_t>(x) * image.width / width];
  }
  return out;
}

std::string CaptureFilePath(std::string_view folder, int64_t n) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += kCaptureFilePrefix;
  path += std::to_string(n);
  path += ".bmp";
  return path;
}

std::string CaptureFolder(CaptureFolders& folders) {
  const std::string program = folders.ProgramFolder();
  if (IsWritableFolder(program)) return program;
  const std::string pictures = folders.PicturesFolder();
  if (pictures.empty()) return {};
  std::filesystem::path sub = std::filesystem::path(pictures) / kCapturePicturesSubfolder;
  std::error_code ec;
  std::filesystem::create_directories(sub, ec);
  // Errors from creating the folder are not examined; this test alone decides whether it can be
  // used.
  return IsWritableFolder(sub.string()) ? sub.string() : std::string{};
}

int64_t NextCaptureNumber() {
  int64_t index = ReadSettingLong("Advanced", "Adv_ImageBufferIndex", 0);
  if (index < 0) index = 0;
  const int64_t maximum = ReadSettingLong("Advanced", "Adv_ImageBufferMax", 100);
  const int64_t count = maximum > 1 ? maximum : 1;
  // With a maximum of 100, index 99 names file 100 and stores 0, so the next capture is file 1.
  WriteSetting("Advanced", "Adv_ImageBufferIndex", (index + 1) % count);
  return index + 1;
}

void CopyFrameToClipboard(CaptureSurface& picture, bool /*pixelUnits*/, const FrameSource& frame) {
  // Decided before the loop, since the first pass already stores the new size.
  const int passes = (!g_state.called || frame.width != g_state.width || frame.height != g_state.height) ? 2 : 1;
  for (int pass = 1; pass <= passes; ++pass) {
    picture.Prepare(frame.width, frame.height);
    g_state.called = true;
    g_state.width = frame.width;
    g_state.height = frame.height;
    if (pass == passes) {
      g_state.image = BuildCaptureImage(frame);
      picture.Draw(g_state.image);
      picture.PutOnClipboard();
    }
  }
}

// The reference stays valid, but the next copy or reset replaces what it shows.
const CaptureImage& LastCaptureImage() { return g_state.image; }

void ResetCaptureState() { g_state = PreparationState{}; }

std::string SaveScreenCapture(CaptureSurface& picture, bool pixelUnits, bool setWallpaper, const FrameSource& frame,
                              CaptureFolders& folders, WallpaperSetter* wallpaper) {
  // The number is used up even when no file gets written.
  const int64_t n = NextCaptureNumber();
  const std::string folder = CaptureFolder(folders);
  CopyFrameToClipboard(picture, pixelUnits, frame);
  // Tested after the copy, so the clipboard gets the frame even without a usable folder.
  if (folder.empty()) return {};
  const std::string path = CaptureFilePath(folder, n);
  const CaptureImage& image = g_state.image;
  if (!WriteBitmap24File(path, image.pixels.data(), image.width, image.height, image.width)) return {};
  if (setWallpaper) {
    if (G_lScreenWidthPx > 0 && G_lScreenHeightPx > 0) {
      const CaptureImage screen = StretchCaptureImage(image, G_lScreenWidthPx, G_lScreenHeightPx);
      // Overwrites the capture just written; with an unknown screen size the unstretched file
      // becomes the wallpaper.
      WriteBitmap24File(path, screen.pixels.data(), screen.width, screen.height, screen.width);
    }
    if (wallpaper) wallpaper->SetWallpaper(path);
  }
  return path;
}

}  // namespace nerx
