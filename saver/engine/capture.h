// Frame capture: the current animation frame to the clipboard, to a bitmap
// file in a rotation of numbered files, and as the desktop wallpaper. The
// saver window's capture keys and the properties window's capture buttons
// lead here.
//
// The image is the frame exactly as it is shown: the canvas in pixels, the
// colour filter applied (AND or XOR with its mask), opaque. What the platform
// does with it (the picture box that shows it, the clipboard, the wallpaper,
// which folders exist) is behind the small interfaces below;
// saver/platform/capture_qt.h implements them and offers the entry points the
// windows call.
//
// Capture files: <folder>/Nerx_Veltrane_ScreenCapture_<n>.bmp, n = 1 ..
// "Advanced"/Adv_ImageBufferMax (default 100), the position kept in
// "Advanced"/Adv_ImageBufferIndex (0-based; it names the file the next
// capture overwrites). The folder is the program's folder when it is
// writable, otherwise the product's folder "Nerx Veltrane" inside the user's
// pictures folder (created when missing).
#ifndef NERX_ENGINE_CAPTURE_H
#define NERX_ENGINE_CAPTURE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

// The captured picture: rows top-down, pixels 0x00RRGGBB.
struct CaptureImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// The frame a capture reads: rows of pitch pixels (0x00RRGGBB), width x
// height of them shown, and the colour filter of the display.
struct FrameSource {
  const uint32_t* frame = nullptr;
  size_t elements = 0;  // elements available at frame
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t filterMode = 0;  // 0 none, 1 AND, 2 XOR
  uint32_t filterMask = 0; // in the frame's order (red * 65536 + green * 256 + blue)
};

// The frame as displayed: only whole rows that lie inside the buffer are
// read (rows past its end stay black); the top byte of every pixel is 0.
CaptureImage BuildCaptureImage(const FrameSource& source);

// The frame of the current run: G_aFrame over the canvas with the current
// colour filter (engine/canvas.h, engine/filters.h).
FrameSource CurrentFrameSource();

// Nearest-neighbour stretch of image to width x height (the wallpaper copy).
CaptureImage StretchCaptureImage(const CaptureImage& image, int32_t width, int32_t height);

// The picture a capture draws into and the clipboard it goes to.
class CaptureSurface {
 public:
  virtual ~CaptureSurface() = default;
  // Clears the picture and sizes it to width x height pixels.
  virtual void Prepare(int32_t width, int32_t height) = 0;
  // Shows image in the picture.
  virtual void Draw(const CaptureImage& image) = 0;
  // Replaces the clipboard's contents with the picture.
  virtual void PutOnClipboard() = 0;
};

// Folders a capture file may go to.
class CaptureFolders {
 public:
  virtual ~CaptureFolders() = default;
  virtual std::string ProgramFolder() = 0;   // the executable's folder
  virtual std::string PicturesFolder() = 0;  // the user's pictures folder; "" when unknown
};

// Makes a picture file the desktop wallpaper; false when it could not.
class WallpaperSetter {
 public:
  virtual ~WallpaperSetter() = default;
  virtual bool SetWallpaper(const std::string& path) = 0;
};

// The product's name as capture files begin with it ("Nerx_Veltrane") and
// the folder named after the product inside the pictures folder.
inline constexpr const char* kCaptureFilePrefix = "Nerx_Veltrane_ScreenCapture_";
inline constexpr const char* kCapturePicturesSubfolder = "Nerx Veltrane";

// folder + "/" (unless it ends with one) + the file name of capture n.
std::string CaptureFilePath(std::string_view folder, int64_t n);

// Where capture files go: the program folder when it exists and is
// writable, else <pictures>/Nerx Veltrane (created when missing); "" when
// neither is usable.
std::string CaptureFolder(CaptureFolders& folders);

// Reads Adv_ImageBufferIndex (default 0) and Adv_ImageBufferMax (default
// 100), stores the next index, (index + 1) mod max(1, maximum), and returns
// this capture's file number index + 1. A negative stored index counts as 0.
int64_t NextCaptureNumber();

// Draws the frame into picture and puts it on the clipboard. The first call
// and every call after the canvas size changed prepare the picture twice
// before drawing (the picture's size settles on the second preparation);
// other calls prepare it once. The picture gets the canvas size in pixels
// whatever the units of the window it sits on. pixelUnits tells whether that
// window measures in pixels (the saver) or twips (the properties window).
void CopyFrameToClipboard(CaptureSurface& picture, bool pixelUnits, const FrameSource& frame);
inline void CopyFrameToClipboard(CaptureSurface& picture, bool pixelUnits) {
  CopyFrameToClipboard(picture, pixelUnits, CurrentFrameSource());
}

// The image the last CopyFrameToClipboard drew (what the picture shows).
const CaptureImage& LastCaptureImage();
// Forgets the preparation state and the last image (tests).
void ResetCaptureState();

// Saves the next capture file (and with setWallpaper a copy stretched to the
// primary screen, G_lScreenWidthPx x G_lScreenHeightPx, under the same name,
// made the wallpaper). Each step that fails is skipped. Returns the file's
// path, or "" when no file was written.
std::string SaveScreenCapture(CaptureSurface& picture, bool pixelUnits, bool setWallpaper, const FrameSource& frame,
                              CaptureFolders& folders, WallpaperSetter* wallpaper);
inline std::string SaveScreenCapture(CaptureSurface& picture, bool pixelUnits, bool setWallpaper,
                                     CaptureFolders& folders, WallpaperSetter* wallpaper) {
  return SaveScreenCapture(picture, pixelUnits, setWallpaper, CurrentFrameSource(), folders, wallpaper);
}

}  // namespace nerx

#endif
