// The library exports the program calls, with the sizes and counts their
// callers keep (frame, out frame and desktop sized from one canvas, taps of
// one row, counts matching the arrays, message points inside the frame) and
// everything else taken from the input: particle, attractor, dot, palette,
// hue-table, frame and desktop contents, masks and modes, and the float
// arguments as any bit pattern (NaN, infinities, huge values).
//
// Input: one byte choosing the export, then its arguments and the array
// contents in the order the code below reads them. Contents run out into
// zeros; the palette, hue table and frames are filled from a seed so inputs
// stay short. The sanitizers find any access outside the caller's arrays:
// every array is allocated to exactly the size its caller gives it. Where the
// export has a vector form (chosen at run time on this CPU), the same call on
// copies of the arrays through the in-order scalar form must give the same
// bytes and floats.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "blend_scalar.h"
#include "fuzz_input.h"
#include "internal.h"
#include "nerxpix.h"

namespace {

// A cone palette or colour table, exactly 65,536 entries (so the sanitizer
// sees any access past it), allocated once: the contents only decide which
// point wins a pixel, never an index, so a fixed random table with a few
// entries from the input stands in for any palette.
std::vector<uint32_t>& Table(int which) {
  static std::vector<uint32_t> tables[2] = {std::vector<uint32_t>(65536), std::vector<uint32_t>(65536)};
  return tables[which];
}

std::vector<uint32_t>& Palette(FuzzInput& in) {
  std::vector<uint32_t>& palette = Table(0);
  static bool filled = false;
  if (!filled) {
    uint32_t s = 12345;
    for (uint32_t& x : palette) {
      s = s * 1664525u + 1013904223u;
      x = s;
    }
    filled = true;
  }
  for (int i = 0; i < 16; ++i) {
    const uint32_t at = in.U32() & 0xFFFFu;
    palette[at] = in.U32();
  }
  return palette;
}

// Cheap filler for the frames: xorshift from a seed of the input.
void FillFromSeed(uint32_t seed, std::vector<uint32_t>& v) {
  uint32_t s = seed | 1u;
  for (uint32_t& x : v) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    x = s;
  }
}

// Floats compare as equal bit patterns, or as NaN against NaN (which NaN
// comes out of a sum of two NaNs is not part of the result).
bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return false;
  }
  return true;
}

std::vector<float> Floats(FuzzInput& in, size_t n) {
  std::vector<float> v(n);
  for (float& f : v) f = in.AnyFloat();
  return v;
}

// A canvas as the render set-up makes one: width a multiple of 4 and at
// least 16, height at least 12 (fuzzed small so frames stay cheap).
struct Canvas {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> frame;
  explicit Canvas(FuzzInput& in)
      : width(16 + 4 * in.IntIn(0, 12)), height(in.IntIn(12, 64)), frame(static_cast<size_t>(width) * height) {
    FillFromSeed(in.U32(), frame);
  }
};

void FuzzBlends(FuzzInput& in, int which) {
  // The blends run over any rows and widths the compositor hands them,
  // degenerate ones included.
  const int32_t width = in.IntIn(1, 64);
  const int32_t rows = in.IntIn(1, 64);
  const size_t pixels = static_cast<size_t>(width) * rows;
  std::vector<uint32_t> frame(pixels), out(pixels);
  FillFromSeed(in.U32(), frame);
  FillFromSeed(in.U32(), out);
  // The program passes 720..820; the kernels promise the same result for any.
  const int32_t factor = in.Bool() ? static_cast<int32_t>(in.U32()) : in.IntIn(0, 1023);
  const int32_t mode = static_cast<int32_t>(in.U32());
  const uint32_t mask = in.U32();
  const int32_t tapA = -4 * width, tapB = 4 * width;
  std::vector<uint32_t> frameRef = frame, outRef = out;
  if (which == 0) {
    BlendPixelRGB32(frame.data(), width, rows, factor, tapA, tapB);
    nerxpix::BlendPixelRGB32Scalar(frameRef.data(), width, rows, factor, tapA, tapB);
  } else if (which == 1) {
    BlendPixel32Filter(frame.data(), out.data(), width, rows, factor, tapA, tapB, mode, mask);
    nerxpix::BlendPixel32FilterScalar(frameRef.data(), outRef.data(), width, rows, factor, tapA, tapB, mode, mask);
  } else {
    std::vector<uint8_t> desktop(pixels * 3);
    in.Fill(desktop.data(), desktop.size());
    const int32_t weight = in.IntIn(0, 255);
    const uint8_t* lastRow = desktop.data() + (static_cast<size_t>(rows) - 1) * width * 3;
    BlendPixelDeskRGB32Mask(frame.data(), lastRow, out.data(), width, rows, factor, weight, tapA, tapB, mode, mask);
    nerxpix::BlendPixelDeskRGB32MaskScalar(frameRef.data(), lastRow, outRef.data(), width, rows, factor, weight, tapA,
                                           tapB, mode, mask);
  }
  FUZZ_CHECK(frame == frameRef);
  FUZZ_CHECK(out == outRef);
}

void FuzzCopyToBmp(FuzzInput& in) {
  const int32_t width = in.IntIn(1, 64);
  const int32_t pitch = width + in.IntIn(0, 8);
  const int32_t rows = in.IntIn(0, 64);
  std::vector<uint32_t> source(static_cast<size_t>(pitch) * (rows > 0 ? rows : 1));
  FillFromSeed(in.U32(), source);
  std::vector<uint8_t> destination(static_cast<size_t>(width) * rows * 3 + 1);
  const int32_t mode = static_cast<int32_t>(in.U32());
  const uint32_t mask = in.U32();
  const int32_t bits = in.Bool() ? 32 : static_cast<int32_t>(in.U32());
  std::vector<uint8_t> reference = destination;
  CopyRGBtoBMP(source.data(), destination.data(), width, pitch, rows, mode, mask, bits);
  nerxpix::CopyRGBtoBMPScalar(source.data(), reference.data(), width, pitch, rows, mode, mask, bits);
  FUZZ_CHECK(destination == reference);
}

void FuzzDesktopIntensity(FuzzInput& in) {
  std::vector<uint8_t> bytes(static_cast<size_t>(in.IntIn(0, 4096)));
  const int32_t factor = in.IntIn(0, 256);
  in.Fill(bytes.data(), bytes.size());
  std::vector<uint8_t> reference = bytes;
  MultDesktopIntensity(bytes.data(), static_cast<int32_t>(bytes.size()), factor);
  nerxpix::MultDesktopIntensityScalar(reference.data(), static_cast<int32_t>(reference.size()), factor);
  FUZZ_CHECK(bytes == reference);
}

void FuzzHueCone(FuzzInput& in) {
  std::vector<uint32_t> hueTable(1024);
  std::vector<uint32_t>& colourTable = Table(1);
  FillFromSeed(in.U32(), hueTable);
  const int32_t force = in.IntIn(0, 2);
  const int32_t whiten = static_cast<int32_t>(in.U32());
  const int32_t dark = static_cast<int32_t>(in.U32());
  const int32_t curve = static_cast<int32_t>(in.U32());
  const int32_t twist = static_cast<int32_t>(in.U32());
  const float level = in.AnyFloat(), span = in.AnyFloat(), key = in.AnyFloat();
  CalcHueConeBrightness(hueTable.data(), colourTable.data(), force, whiten, dark, curve, twist, level, span, key);
}

void FuzzVeltrane(FuzzInput& in) {
  Canvas canvas(in);
  const std::vector<uint32_t>& palette = Palette(in);
  const int32_t attractorCount = in.IntIn(1, 9);
  const int32_t particleCount = in.IntIn(10, 64);
  const int32_t startHue = static_cast<int32_t>(in.U32());
  const int32_t hueSpread = static_cast<int32_t>(in.U32());
  const int32_t brightMult = in.IntIn(100, 9999);
  const int32_t hueSource = in.IntIn(-1, 4);
  const int32_t levelSource = in.IntIn(-1, 4);
  const int32_t levelWrap = in.IntIn(0, 2);
  const float projScale = in.AnyFloat();
  const int32_t glowRadius = in.IntIn(0, 99);
  const int32_t stereoOn = in.IntIn(0, 1);
  const int32_t stereoHue = static_cast<int32_t>(in.U32());
  const float stereoSep = in.AnyFloat();
  const int frames = in.IntIn(1, 3);
  // The caller's arrays hold one spare record each.
  std::vector<float> attractors = Floats(in, static_cast<size_t>(attractorCount + 1) * 4);
  std::vector<float> particles = Floats(in, static_cast<size_t>(particleCount + 1) * 8);
  std::vector<uint32_t> frameRef = canvas.frame;
  std::vector<float> particlesRef = particles;
  for (int f = 0; f < frames; ++f) {
    SetBrightVeltrane(canvas.width / 2, canvas.height / 2, canvas.width - 1, canvas.width, canvas.height - 2,
                      canvas.frame.data(), palette.data(), attractorCount, attractors.data(), particleCount,
                      particles.data(), startHue, hueSpread, brightMult, hueSource, levelSource, levelWrap,
                      projScale, glowRadius, stereoOn, stereoHue, stereoSep);
    nerxpix::SetBrightVeltraneScalar(canvas.width / 2, canvas.height / 2, canvas.width - 1, canvas.width,
                                     canvas.height - 2, frameRef.data(), palette.data(), attractorCount,
                                     attractors.data(), particleCount, particlesRef.data(), startHue, hueSpread,
                                     brightMult, hueSource, levelSource, levelWrap, projScale, glowRadius, stereoOn,
                                     stereoHue, stereoSep);
    FUZZ_CHECK(canvas.frame == frameRef);
    FUZZ_CHECK(SameFloats(particles, particlesRef));
  }
}

void FuzzCredits(FuzzInput& in) {
  Canvas canvas(in);
  const std::vector<uint32_t>& palette = Palette(in);
  if (in.Bool()) InitRandomArray();
  const int32_t count = in.IntIn(1, 64);
  const float speed = in.AnyFloat();
  float huePhase = static_cast<float>(in.IntIn(0, 65535));
  float driftAngle = in.AnyFloat();
  const int frames = in.IntIn(1, 3);
  std::vector<float> dots = Floats(in, static_cast<size_t>(count) * 8);
  std::vector<int32_t> colours(static_cast<size_t>(count));
  for (int32_t& c : colours) c = static_cast<int32_t>(in.U32());
  for (int f = 0; f < frames; ++f) {
    DisplayCreditsPellory(canvas.width / 2, canvas.height / 2, canvas.width, canvas.width, canvas.height - 2,
                          canvas.frame.data(), palette.data(), count, dots.data(), colours.data(), speed, &huePhase,
                          &driftAngle);
  }
}

void FuzzMessage(FuzzInput& in) {
  Canvas canvas(in);
  // The message's caller drops every point outside the frame first.
  const int32_t count = in.IntIn(0, 256);
  const uint32_t colour = in.U32();
  std::vector<int32_t> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    xs[i] = in.IntIn(0, canvas.width - 1);
    ys[i] = in.IntIn(0, canvas.height - 1);
  }
  PlotMessage(canvas.frame.data(), canvas.width, count, colour, xs.data(), ys.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  switch (in.U8() % 8) {
    case 0: FuzzBlends(in, 0); break;
    case 1: FuzzBlends(in, 1); break;
    case 2: FuzzBlends(in, 2); break;
    case 3: FuzzCopyToBmp(in); break;
    case 4: FuzzDesktopIntensity(in); break;
    case 5: FuzzHueCone(in); break;
    case 6: FuzzVeltrane(in); break;
    default:
      if (in.Bool()) FuzzCredits(in);
      else FuzzMessage(in);
      break;
  }
  return 0;
}
