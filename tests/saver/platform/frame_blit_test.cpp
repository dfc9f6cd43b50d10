// The frame's way to the window: no black under a frame, the frame buffers'
// memory.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <vector>

#include "engine/frame_buffer.h"
#include "platform/frame_view_qt.h"
#include "process_helpers.h"

namespace {

using nerx::platform::FrameSurface;

// Records every area the surface paints black.
class CountingSurface : public FrameSurface {
 public:
  QRegion filled;
  int fills = 0;

 protected:
  void FillUncovered(QPainter& painter, const QRegion& region) override {
    ++fills;
    filled += region;
    FrameSurface::FillUncovered(painter, region);
  }
};

TEST(FrameSurfaceFill, BlackOnlyWhereNoFrameCovers) {
  nerxtest::QtApp();
  struct Case {
    const char* label;
    std::vector<QRect> frames;  // destinations of a 2 x 1 frame
    QRegion black;              // what must be filled, nothing else
  };
  const std::vector<Case> cases = {
      {"a frame over the whole widget", {QRect(0, 0, 8, 4)}, QRegion()},
      {"a frame larger than the widget", {QRect(-2, -1, 12, 6)}, QRegion()},
      {"letter-boxed: strips at both sides", {QRect(2, 0, 4, 4)}, QRegion(0, 0, 2, 4) + QRegion(6, 0, 2, 4)},
      {"two monitors, one frame each", {QRect(0, 0, 4, 4), QRect(4, 0, 4, 4)}, QRegion()},
      {"a monitor without a frame", {QRect(0, 0, 4, 4)}, QRegion(4, 0, 4, 4)},
      {"no frame at all", {}, QRegion(0, 0, 8, 4)},
  };
  const std::vector<uint32_t> frame = {0x00FF0000u, 0x000000FFu, 0};
  for (const Case& c : cases) {
    CountingSurface surface;
    surface.resize(8, 4);
    for (const QRect& r : c.frames) surface.ShowFrame(frame, 2, 1, r);
    const QImage shown = surface.Rendered();
    EXPECT_EQ(surface.filled, c.black) << c.label;
    EXPECT_EQ(surface.fills, c.black.isEmpty() ? 0 : 1) << c.label;
    // Frame pixels stay frame pixels; the filled ones are black.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (c.black.contains(QPoint(x, y))) {
          EXPECT_EQ(shown.pixel(x, y), 0xFF000000u) << c.label << " " << x << "," << y;
        }
      }
    }
  }
}

TEST(FrameSurfaceFill, ABufferThatLostTheFrameIsFilled) {
  nerxtest::QtApp();
  CountingSurface surface;
  surface.resize(4, 2);
  nerx::FrameBuffer frame;
  frame.assign(3, 0x00FFFFFFu);
  surface.ShowFrame(frame, 2, 1, QRect(0, 0, 4, 2));
  EXPECT_EQ(surface.Rendered().pixel(3, 1), 0xFFFFFFFFu);
  EXPECT_EQ(surface.fills, 0);
  frame.clear();
  EXPECT_EQ(surface.Rendered().pixel(3, 1), 0xFF000000u);
  EXPECT_EQ(surface.filled, QRegion(0, 0, 4, 2));
}

// A block of memory that counts the waits before writes.
class CountingMemory : public nerx::FrameMemory {
 public:
  explicit CountingMemory(size_t n, int* freed) : pixels_(n, 0xEEEEEEEEu), freed_(freed) {}
  ~CountingMemory() override { ++*freed_; }
  uint32_t* Pixels() override { return pixels_.data(); }
  size_t Capacity() const override { return pixels_.size(); }
  void AwaitWritable() override { ++waits; }
  int waits = 0;

 private:
  std::vector<uint32_t> pixels_;
  int* freed_;
};

TEST(FrameBuffer, WritesWaitForTheBlockReadsDoNot) {
  int freed = 0;
  auto memory = std::make_shared<CountingMemory>(10, &freed);
  CountingMemory* m = memory.get();
  nerx::FrameBuffer frame;
  frame.UseMemory(memory, 8);
  memory.reset();
  ASSERT_EQ(frame.size(), 8u);
  EXPECT_EQ(frame.data(), m->Pixels());
  EXPECT_EQ(frame[7], 0u);  // zero-filled
  EXPECT_EQ(m->Pixels()[8], 0xEEEEEEEEu);
  const int before = m->waits;
  const nerx::FrameBuffer& reading = frame;
  uint32_t sum = 0;
  for (uint32_t p : reading) sum += p;
  EXPECT_EQ(sum + reading[3] + (reading.data() != nullptr), 1u);
  EXPECT_EQ(m->waits, before);
  frame[2] = 5;
  std::fill(frame.begin(), frame.end(), 1u);
  EXPECT_GE(m->waits, before + 2);
  // Within the block, assign and resize stay in it.
  frame.resize(10, 7);
  EXPECT_EQ(frame.data(), m->Pixels());
  EXPECT_EQ(frame[9], 7u);
  EXPECT_EQ(frame[0], 1u);
  // Beyond it, the pixels move to ordinary memory and the block is given back.
  frame.resize(12, 9);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(frame.Memory(), nullptr);
  EXPECT_EQ(frame.size(), 12u);
  EXPECT_EQ(frame[0], 1u);
  EXPECT_EQ(frame[9], 7u);
  EXPECT_EQ(frame[11], 9u);
  // Memory too small for the frame is not used.
  auto small = std::make_shared<CountingMemory>(4, &freed);
  frame.UseMemory(small, 8);
  EXPECT_EQ(frame.Memory(), nullptr);
  EXPECT_EQ(frame.size(), 8u);
  // A copy is ordinary memory with the same pixels.
  frame.UseMemory(std::make_shared<CountingMemory>(8, &freed), 8);
  frame[1] = 3;
  const nerx::FrameBuffer copy = frame;
  EXPECT_EQ(copy.Memory(), nullptr);
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), reading.begin(), reading.end()));
  frame.clear();
  EXPECT_TRUE(frame.empty());
  EXPECT_EQ(freed, 2);
}

}  // namespace
