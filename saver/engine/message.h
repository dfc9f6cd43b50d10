// The on-screen message of the full-screen saver: a line of text (the
// user's message, optionally with a countdown of minutes, or the name of the
// theme shown) drawn once with a real font, collected as a list of lit
// points and plotted by the compositor into every frame.
//
// The text is drawn by a MessageRasterizer the window layer installs (a
// QPainter over a black image); this module only composes the text and scans
// the bitmap.
#ifndef NERX_ENGINE_MESSAGE_H
#define NERX_ENGINE_MESSAGE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nerx {

constexpr int32_t kMaxMessagePoints = 20000;

// The message points: x in frame columns (centring offset included), y in
// rows of the text bitmap (the compositor adds Adv_FontTOff).
extern int32_t G_lMessagePoints;
extern std::array<int32_t, kMaxMessagePoints> G_aMessageX;
extern std::array<int32_t, kMaxMessagePoints> G_aMessageY;

// A text drawn on black: width * height pixels, row by row; any pixel whose
// low 24 bits are not 0 is lit.
struct MessageBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

class MessageRasterizer {
 public:
  virtual ~MessageRasterizer() = default;
  // Draws text with the font (bold off) in colour (red in the low byte) on
  // a black bitmap exactly the size of the text. False when it cannot draw.
  virtual bool Render(std::string_view text, std::string_view fontName, int32_t fontSize, int32_t colour,
                      MessageBitmap& out) = 0;
};
// The saver window installs its rasterizer while it exists.
void InstallMessageRasterizer(MessageRasterizer* rasterizer);

// What UpdateMessageOverlay keeps for the whole process.
struct MessageOverlayState {
  std::optional<double> hue;              // degrees, kept within 0..360
  std::optional<uint32_t> countdownStart; // tick of the first countdown frame
  double minutesLeft = 0.0;
  std::string lastText;                   // last text rasterised
};
extern MessageOverlayState G_tMessageOverlay;

// Hue kept within 0..360 after adding a step.
double AdvanceHue(double hue, double step);

// The text to show now: the message, the message with the countdown (its
// placeholder replaced once, or appended), or the zero text. Updates the
// countdown state.
std::string ComposeMessageText(uint32_t nowTick);

// Once per full-screen frame (from the second one): composes the text and
// rasterises it when it changed. Only in run mode 1 and with a message.
void UpdateMessageOverlay();

// Draws text into the message bitmap and collects its lit pixels, row by
// row, as points (x + centring offset, y); at most 20,000. Without a
// rasterizer the points stay as they are.
void RasterizeMessage(std::string_view text, std::string_view fontName, int32_t fontSize, int32_t colour);

// Message points back to none and the overlay state to the process start (tests).
void ResetMessageState();

}  // namespace nerx

#endif
