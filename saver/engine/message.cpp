/*
 * Composes the overlay text in each update but rasterises it only when it differs from the last
 * one, storing lit pixels as coordinate pairs in fixed arrays. The hue advances on every update,
 * yet a new colour becomes visible only with the next text change.
 */
#include "engine/message.h"

#include <cmath>

#include "core/clock.h"
#include "core/globals.h"
#include "core/numeric.h"
#include "engine/canvas.h"
#include "engine/colors.h"

namespace nerx {

int32_t G_lMessagePoints = 0;
std::array<int32_t, kMaxMessagePoints> G_aMessageX{};
std::array<int32_t, kMaxMessagePoints> G_aMessageY{};
MessageOverlayState G_tMessageOverlay;

namespace {

// Not owned: the installed object must stay alive until another one or nullptr is installed.
MessageRasterizer* s_rasterizer = nullptr;

bool HasNonBlank(std::string_view s) { return s.find_first_not_of(' ') != std::string_view::npos; }

}  // namespace

void InstallMessageRasterizer(MessageRasterizer* rasterizer) { s_rasterizer = rasterizer; }

double AdvanceHue(double hue, double step) {
  // fmod keeps the sign, so 10 with a step of -30 gives -20 and becomes 340 below.
  double h = std::fmod(hue + step, 360.0);
  if (!std::isfinite(h)) return 0.0;
  if (h < 0.0) h += 360.0;
  return h;
}

std::string ComposeMessageText(uint32_t nowTick) {
  const MessageSettings& m = G_tMessage;
  if (m.lCMinutes == 0) return m.sText;

  MessageOverlayState& s = G_tMessageOverlay;
  if (!s.countdownStart) s.countdownStart = nowTick;
  // Seconds since the first countdown frame, in double: the minutes of a long
  // countdown never overflow, and a wrap of the tick count is harmless.
  const double elapsed = static_cast<double>(nowTick - *s.countdownStart) * 0.001;
  // The extra 59 seconds keep the full count up at the start: for 5 minutes, 0 s gives Int(5.98) =
  // 5, 60 s gives 4, and the zero text comes just after 299 s.
  s.minutesLeft = Int((static_cast<double>(m.lCMinutes) * 60.0 + 59.0 - elapsed) / 60.0);
  if (s.minutesLeft <= 0.0) return m.sZeroText;

  std::string count = DoubleToText(s.minutesLeft) + " minute";
  if (s.minutesLeft >= 2.0) count += "s";
  // An empty placeholder would be found at position 0 and put the count before the message; a
  // blank one would match an ordinary space.
  if (HasNonBlank(m.sTimeText)) {
    const size_t at = m.sText.find(m.sTimeText);
    if (at != std::string::npos) {
      std::string text = m.sText;
      text.replace(at, m.sTimeText.size(), count);
      return text;
    }
  }
  return m.sText + " " + count;
}

void UpdateMessageOverlay() {
  if (G_lRunMode != 1 || G_tMessage.sText.empty()) return;
  MessageOverlayState& s = G_tMessageOverlay;
  s.hue = AdvanceHue(s.hue.value_or(G_tMessage.lFontHueV), G_tMessage.lFontHInc * 0.04);
  const std::string text = ComposeMessageText(GetTickCount());
  if (text == s.lastText) return;
  s.lastText = text;
  // The remainder is needed because 359.7 rounds to 360, which must become 0.
  const int32_t degrees = RoundToLong(*s.hue).value_or(0) % 360;
  RasterizeMessage(text, G_tMessage.sFontName, G_tMessage.lFontSize, HueDegreesToColor(degrees));
}

void RasterizeMessage(std::string_view text, std::string_view fontName, int32_t fontSize, int32_t colour) {
  if (!s_rasterizer) return;
  MessageBitmap bitmap;
  // A failed drawing leaves the previous points on show, as does a bitmap with too few pixels.
  if (!s_rasterizer->Render(text, fontName, fontSize, colour, bitmap)) return;
  if (bitmap.width < 0 || bitmap.height < 0 ||
      bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
    return;
  }
  // A 300 pixel text on an 800 pixel canvas starts at 250; a text wider than the canvas gives
  // negative x values.
  const int32_t offset = RoundToLong((static_cast<double>(G_lCanvasWidth) - bitmap.width) * 0.5).value_or(0);
  int32_t n = 0;
  // The limit is tested here too, because the break below leaves only the inner loop.
  for (int32_t y = 0; y < bitmap.height && n < kMaxMessagePoints; ++y) {
    const uint32_t* row = bitmap.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width);
    for (int32_t x = 0; x < bitmap.width; ++x) {
      if ((row[x] & 0xFFFFFFu) == 0) continue;
      G_aMessageX[n] = x + offset;
      G_aMessageY[n] = y;
      if (++n == kMaxMessagePoints) break;
    }
  }
  G_lMessagePoints = n;
}

void ResetMessageState() {
  G_lMessagePoints = 0;
  G_aMessageX.fill(0);
  G_aMessageY.fill(0);
  G_tMessageOverlay = MessageOverlayState{};
}

}  // namespace nerx
