// Whether a run's frames need the frame hook at all, and where: only a
// visible layer (within its drawn bounds) or a whole-frame effect changes them.

#include <gtest/gtest.h>

#include "compose/FrameComposer.h"
#include "layers/EffectEngine.h"
#include "layers/EffectValues.h"
#include "layers/Layers.h"

namespace {

// A run's inputs: the layer list, the effect values and the engine.
TLayerList LayerList;
TEffectParams EffectParams;
TEffectEngine EffectEngine;

// The encoder's frames, with the effects drawn after the layers.
compose::TFrameComposer Output() {
  return compose::TFrameComposer(LayerList, nullptr, EffectParams, EffectEngine, compose::kOutputFrames);
}
// The same frames drawn without the effects.
compose::TFrameComposer OutputWithoutEffects() {
  return compose::TFrameComposer(LayerList, nullptr, EffectParams, EffectEngine, {true, compose::EffectsMode::None});
}

class PlainLayer : public TLayer {};

// Draws inside a box that moves right by one pixel a second.
class BoxLayer : public TLayer {
 public:
  explicit BoxLayer(TRect box) : box_(box) {}
  TRect DrawnBounds(int64_t T, int W, int H) override {
    const int by = static_cast<int>(T / 1000000);
    if (box_.Right <= box_.Left) return {};
    return {box_.Left + by, box_.Top, std::min(W, box_.Right + by), std::min(H, box_.Bottom)};
  }

 private:
  TRect box_;
};

struct WantedCase {
  const char* name;
  std::vector<bool> layersVisible;
  int lightness;
  bool wanted;
};

void PrintTo(const WantedCase& c, std::ostream* os) { *os << c.name; }

// Leaves the shared layer list and effect state as the program starts.
template <typename Case>
class SharedStateTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    LayerList.Clear();
    EffectParams.Lightness = 0;
  }
};

using FrameComposerWantedTest = SharedStateTest<WantedCase>;

TEST_P(FrameComposerWantedTest, FollowsTheVisibleLayersAndTheEffects) {
  const WantedCase c = GetParam();
  EffectParams.Lightness = c.lightness;
  for (bool visible : c.layersVisible) {
    LayerList.PushBack(new PlainLayer);
    LayerList.back()->Visible = visible;
  }
  EXPECT_EQ(!OutputWithoutEffects().Region(0, 320, 240).empty(), c.wanted);
  EXPECT_EQ(!OutputWithoutEffects().Region(5000000, 320, 240).empty(), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameComposerWantedTest,
    ::testing::Values(WantedCase{"Nothing", {}, 0, false}, WantedCase{"OnlyHiddenLayers", {false, false}, 0, false},
                      WantedCase{"OneVisibleLayer", {false, true}, 0, true},
                      WantedCase{"VisibleLayerAndEffectValue", {true}, 20, true},
                      WantedCase{"EffectNotDrawn", {}, 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RegionCase {
  const char* name;
  std::vector<std::pair<TRect, bool>> layers;  // bounds at 0 s, visible
  bool effect;                                   // an effect set and drawn
  std::vector<QRect> at2s;                       // the region at 2 s on 320 x 240
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

using FrameComposerRegionTest = SharedStateTest<RegionCase>;

TEST_P(FrameComposerRegionTest, IsTheVisibleLayersBoundsOrTheWholeFrame) {
  const RegionCase c = GetParam();
  if (c.effect) EffectParams.Lightness = 20;
  for (const auto& [bounds, visible] : c.layers) {
    LayerList.PushBack(new BoxLayer(bounds));
    LayerList.back()->Visible = visible;
  }
  EXPECT_EQ((c.effect ? Output() : OutputWithoutEffects()).Region(2000000, 320, 240), c.at2s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameComposerRegionTest,
    ::testing::Values(
        RegionCase{"Nothing", {}, false, {}},
        RegionCase{"HiddenLayer", {{{10, 10, 50, 30}, false}}, false, {}},
        RegionCase{"LayerThatDrawsNothing", {{{0, 0, 0, 0}, true}}, false, {}},
        RegionCase{"TwoVisibleOneHidden",
                   {{{10, 10, 50, 30}, true}, {{0, 0, 320, 240}, false}, {{100, 200, 330, 240}, true}},
                   false,
                   {QRect(12, 10, 40, 20), QRect(102, 200, 218, 40)}},
        RegionCase{"EffectCoversTheFrame", {{{10, 10, 50, 30}, true}}, true, {QRect(0, 0, 320, 240)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameComposerRegion, ALayerWithoutBoundsOfItsOwnTakesTheWholeFrame) {
  LayerList.PushBack(new PlainLayer);
  EXPECT_EQ(Output().Region(0, 640, 360), std::vector<QRect>{QRect(0, 0, 640, 360)});
  LayerList.Clear();
}

// Whether a run's frames may hand on the region drawn for the frame before:
// only when no visible layer moves and no effect is set.
TEST(FrameComposerStill, HoldsWhileNothingVisibleMoves) {
  struct Case {
    const char* name;
    void (*add)();
    bool still;
  } const cases[] = {
      {"no layer", [] {}, true},
      {"a plain text", [] { LayerList.PushBack(new TTextLayer(QStringList{"mark"})); }, true},
      {"a scrolling text",
       [] {
         auto* t = new TTextLayer(QStringList{"mark"});
         t->State.Scrolling = true;
         LayerList.PushBack(t);
       },
       false},
      {"a keyframed text",
       [] {
         auto* t = new TTextLayer(QStringList{"mark"});
         t->Keys.push_back(std::make_unique<TMyTEXT_LAYER>(t->State));
         LayerList.PushBack(t);
       },
       false},
      {"a hidden keyframed text",
       [] {
         auto* t = new TTextLayer(QStringList{"mark"});
         t->Keys.push_back(std::make_unique<TMyTEXT_LAYER>(t->State));
         t->Visible = false;
         LayerList.PushBack(t);
       },
       true},
      {"a picture", [] { LayerList.PushBack(new TImageLayer({}, {}, QString())); }, true},
      {"an animated picture",
       [] {
         auto* p = new TImageLayer({}, {}, QString());
         p->Animated = true;
         LayerList.PushBack(p);
       },
       false},
      {"a shape", [] { LayerList.PushBack(new TSignLayer(TShapeKind::Rectangle)); }, true},
      {"a keyframed shape",
       [] {
         auto* s = new TSignLayer(TShapeKind::Rectangle);
         s->Keys.push_back(std::make_unique<TMySign_LAYER>(s->State));
         LayerList.PushBack(s);
       },
       false},
      {"a layer that does not say", [] { LayerList.PushBack(new PlainLayer); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.add();
    EXPECT_EQ(OutputWithoutEffects().Still(0, 40000), c.still);
    LayerList.Clear();
  }
}

TEST(FrameComposerStill, AnEffectIsNeverStill) {
  EffectParams.Lightness = 20;
  EXPECT_FALSE(Output().Still(0, 40000));
  EffectParams.Lightness = 0;
  EXPECT_TRUE(Output().Still(0, 40000));
}

}  // namespace
