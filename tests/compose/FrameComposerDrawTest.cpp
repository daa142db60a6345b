// The composer's drawing: the visible layers from the last index to 0, then
// the effects, in each caller's way; and the region it reports always covers
// what it draws.

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "compose/FrameComposer.h"
#include "layers/EffectEngine.h"
#include "layers/EffectValues.h"
#include "layers/Layers.h"
#include "tests/support/EventWait.h"
#include "tests/support/ThreadStates.h"

namespace {

// What the layers note down while drawing. Entry i of Order and entry i of Output come from the
// same Draw call, so both are added under one lock; a test below draws from several threads.
struct DrawLog {
  std::mutex Lock;
  std::vector<int> Order;
  std::vector<bool> Output;
};

// Paints its column white over the frame's full height.
class ColumnLayer : public TLayer {
 public:
  ColumnLayer(int id, int column, DrawLog& log) : id_(id), column_(column), log_(log) {}
  // Holds the lock for the log entry only. The painting needs none, because each thread in these
  // tests draws on a frame of its own.
  void Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t) override {
    {
      std::lock_guard<std::mutex> hold(log_.Lock);
      log_.Order.push_back(id_);
      log_.Output.push_back(IsOutput);
    }
    for (int y = 0; y < Bitmap.height(); ++y) Bitmap.setPixel(column_, y, 0xffffffffu);
  }
  // The right and bottom edges are exclusive: column 3 on a frame 8 high gives {3, 0, 4, 8}. This
  // has to match what Draw paints, or the region test fails.
  TRect DrawnBounds(int64_t, int, int H) override { return {column_, 0, column_ + 1, H}; }
  // The column never moves, so an effect is the only thing left that can make a frame of these
  // layers not still.
  bool DrawsAlike(int64_t, int64_t) override { return true; }

 private:
  int id_, column_;
  DrawLog& log_;
};

QImage Grey(int w, int h) {
  QImage frame(w, h, QImage::Format_RGB32);
  frame.fill(0xff404040u);
  return frame;
}

// One pixel from the middle row is enough, since a column spans the full height.
bool White(const QImage& frame, int x) { return frame.pixel(x, frame.height() / 2) == 0xffffffffu; }

class FrameComposerDrawTest : public ::testing::Test {
 protected:
  void TearDown() override {
    layers_.Clear();
  }
  // Each call builds a new composer over the same layers, values and engine, so composers on
  // different threads meet at one engine_.
  compose::TFrameComposer Composer(compose::TComposeMode mode) {
    return compose::TFrameComposer(layers_, nullptr, values_, engine_, mode);
  }

  // Declared before layers_ and so destroyed after it: the layers hold a reference to this log.
  DrawLog log_;
  TLayerList layers_;
  TEffectParams values_;
  TEffectEngine engine_;
};

TEST_F(FrameComposerDrawTest, VisibleLayersFromTheLastThenTheEffectsInEachCallersWay) {
  struct Case {
    const char* name;
    compose::TComposeMode mode;
    bool effects;
  } const cases[] = {
      {"output", compose::kOutputFrames, true},
      {"player", compose::kPlayerFrames, true},
      {"editor preview", compose::kEditorPreview, false},
  };
  layers_.PushBack(new ColumnLayer(0, 0, log_));
  layers_.PushBack(new ColumnLayer(1, 1, log_));
  layers_.PushBack(new ColumnLayer(2, 2, log_));
  layers_[1]->Visible = false;
  values_.Mirror = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Order.clear();
    log_.Output.clear();
    QImage frame = Grey(16, 8);
    Composer(c.mode).Draw(frame, 40000);
    EXPECT_EQ(log_.Order, (std::vector<int>{2, 0}));
    EXPECT_EQ(log_.Output, (std::vector<bool>{c.mode.Output, c.mode.Output}));
    // Mirrored after the layers drew: their columns end on the right.
    EXPECT_EQ(White(frame, 0), !c.effects);
    // Mirroring a frame 16 wide moves column x to 15 - x. Layer 0 ends on 15 and layer 2 on 13,
    // while 14 stays grey because layer 1 is hidden. The editor preview draws no effects, so its
    // column stays on 0.
    EXPECT_EQ(White(frame, 15), c.effects);
    EXPECT_EQ(White(frame, 14), false);
    EXPECT_EQ(White(frame, 13), c.effects);
  }
}

TEST_F(FrameComposerDrawTest, ThePlayerGivesWayToARunningPassAndTheOutputWaitsForIt) {
  layers_.PushBack(new ColumnLayer(0, 0, log_));
  values_.Mirror = 1;
  QImage played = Grey(16, 8), converted = Grey(16, 8);
  std::atomic<bool> convertedDone{false};
  // Stays 0 until the output thread has stored its id; the wait below tests for that before asking
  // whether the thread sleeps.
  std::atomic<pid_t> waiter{0};
  std::thread output;
  {
    // Stands for an effect pass running elsewhere, held until the end of this block.
    auto pass = engine_.Hold();
    std::thread player([&] { Composer(compose::kPlayerFrames).Draw(played, 0); });
    // The join returns only because the player skips a busy engine. If it waited, this thread
    // would block here while still holding the pass.
    player.join();
    EXPECT_TRUE(White(played, 0));  // the layer, without the effects
    EXPECT_FALSE(White(played, 15));

    output = std::thread([&] {
      waiter = testing_threads::CurrentThread();
      Composer(compose::kOutputFrames).Draw(converted, 0);
      convertedDone = true;
    });
    // A sleeping output thread is taken as one waiting for the engine; convertedDone being still
    // false then shows that it has not simply finished.
    ASSERT_TRUE(testing_wait::RunEventsUntil([&] { return waiter && testing_threads::Sleeps(waiter); }, 10000));
    EXPECT_FALSE(convertedDone);
  }
  // The pass was let go at the end of the block, so the output can now finish. Joining first also
  // makes it correct to read converted here.
  output.join();
  EXPECT_TRUE(White(converted, 15));
  EXPECT_FALSE(White(converted, 0));
}

// Every pixel Draw changes lies in the region, and a still frame draws alike.
TEST_F(FrameComposerDrawTest, TheRegionCoversEveryChangedPixel) {
  struct Case {
    const char* name;
    compose::TComposeMode mode;
    int lightness;
  } const cases[] = {
      {"output, no effect", compose::kOutputFrames, 0},
      {"output, an effect", compose::kOutputFrames, 40},
      {"player, an effect", compose::kPlayerFrames, 40},
      {"editor preview, an effect", compose::kEditorPreview, 40},
  };
  layers_.PushBack(new ColumnLayer(0, 3, log_));
  layers_.PushBack(new ColumnLayer(1, 9, log_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    values_.Lightness = c.lightness;
    const compose::TFrameComposer composer = Composer(c.mode);
    const QImage before = Grey(16, 8);
    QImage frame = before;
    composer.Draw(frame, 0);
    const std::vector<QRect> region = composer.Region(0, 16, 8);
    int changed = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        // Unchanged pixels are skipped: the region may be larger than what was drawn, but never
        // smaller.
        if (frame.pixel(x, y) == before.pixel(x, y)) continue;
        ++changed;
        bool covered = false;
        for (const QRect& r : region) covered |= r.contains(x, y);
        EXPECT_TRUE(covered) << x << "," << y;
      }
    EXPECT_GE(changed, 16);  // the two columns at least
    // Pixel (0, 0) lies outside columns 3 and 9, so only an effect can have changed it.
    const bool effectDrawn = frame.pixel(0, 0) != before.pixel(0, 0);
    EXPECT_EQ(effectDrawn, c.lightness != 0 && c.mode.Effects != compose::EffectsMode::None);
    // The preview at lightness 40 counts as still, because what matters is whether the effect is
    // drawn, not whether it is set.
    EXPECT_EQ(composer.Still(0, 40000), !effectDrawn);
  }
  values_.Lightness = 0;
}

}  // namespace
