// Whether a run's frames need the frame hook at all, and where: only a
// visible layer (within its drawn bounds) or a whole-frame effect changes them.

#include <gtest/gtest.h>

#include "compose/Session.h"
#include "app/OutputFrameHook.h"
#include "app/Windows.h"
#include "layers/Layers.h"
#include "editors/EffectEngine.h"
#include "editors/EffectForm.h"
#include "platform/os/MessageBox.h"

#include <memory>

namespace {

// Overrides nothing, so it answers with what TLayer gives by default. The tests below expect that
// to mean the whole frame for its region and "not still" for its motion.
class PlainLayer : public TLayer {};

// Draws inside a box that moves right by one pixel a second.
class BoxLayer : public TLayer {
 public:
  explicit BoxLayer(TRect box) : box_(box) {}
  // T is in microseconds and the shift is in whole seconds, so a box from 10 to 50 lies at 12 to
  // 52 at T = 2000000. Only the right and bottom edges are cut to the frame: 100 to 330 becomes
  // 102 to 320 on a frame 320 wide.
  TRect DrawnBounds(int64_t T, int W, int H) override {
    const int by = static_cast<int>(T / 1000000);
    // A box without width returns an empty rectangle, which stands for a layer that draws nothing
    // at this time.
    if (box_.Right <= box_.Left) return {};
    return {box_.Left + by, box_.Top, std::min(W, box_.Right + by), std::min(H, box_.Bottom)};
  }

 private:
  TRect box_;
};

// One PlainLayer is added for each entry of layersVisible. The lightness is set without an effect
// window, so on its own it must not make the hook wanted.
struct WantedCase {
  const char* name;
  std::vector<bool> layersVisible;
  int lightness;
  bool wanted;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const WantedCase& c, std::ostream* os) { *os << c.name; }

// Leaves the shared layer list and effect state as the program starts.
template <typename Case>
class SharedStateTest : public ::testing::TestWithParam<Case> {
 protected:
  // Runs after a failed check too, so a layer or effect value left by one case cannot change the
  // region that the next case sees.
  void TearDown() override {
    Session().LayerList.Clear();
    effect_form = nullptr;
    Session().EffectParams.Lightness = 0;
  }
};

using OutputFrameWantedTest = SharedStateTest<WantedCase>;

TEST_P(OutputFrameWantedTest, FollowsTheVisibleLayersAndTheEffects) {
  const WantedCase c = GetParam();
  effect_form = nullptr;
  Session().EffectParams.Lightness = c.lightness;
  for (bool visible : c.layersVisible) {
    Session().LayerList.PushBack(new PlainLayer);
    Session().LayerList.back()->Visible = visible;
  }
  // Asked at 0 s and again at 5 s, because for these layers the answer must not depend on the
  // time.
  EXPECT_EQ(!OutputFrameRegion(0, 320, 240).empty(), c.wanted);
  EXPECT_EQ(!OutputFrameRegion(5000000, 320, 240).empty(), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFrameWantedTest,
    ::testing::Values(WantedCase{"Nothing", {}, 0, false}, WantedCase{"OnlyHiddenLayers", {false, false}, 0, false},
                      WantedCase{"OneVisibleLayer", {false, true}, 0, true},
                      WantedCase{"VisibleLayerAndEffectValue", {true}, 20, true},
                      WantedCase{"EffectWithoutItsWindow", {}, 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RegionCase {
  const char* name;
  std::vector<std::pair<TRect, bool>> layers;  // bounds at 0 s, visible
  bool effect;                                   // an effect set, with its window
  std::vector<QRect> at2s;                       // the region at 2 s on 320 x 240
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

using OutputFrameRegionTest = SharedStateTest<RegionCase>;

// The expected list is compared in order: one rectangle for each visible layer that draws, in the
// order of the layer list. With an effect set it is the single whole frame, and the layer's own
// box is not added to it.
TEST_P(OutputFrameRegionTest, IsTheVisibleLayersBoundsOrTheWholeFrame) {
  const RegionCase c = GetParam();
  std::unique_ptr<Teffect_form> effects;
  os::MessageBoxRecorder boxes;  // the dialog's note on its preview clip
  if (c.effect) {
    effects = std::make_unique<Teffect_form>(QStringLiteral(VESTREL_BUILD_DIR "/"));
    effect_form = effects.get();
    // The value counts only together with the window set above; the case EffectWithoutItsWindow
    // covers the value alone.
    Session().EffectParams.Lightness = 20;
  }
  for (const auto& [bounds, visible] : c.layers) {
    Session().LayerList.PushBack(new BoxLayer(bounds));
    Session().LayerList.back()->Visible = visible;
  }
  // TRect holds edges while QRect holds a size, so the box 10, 10, 50, 30 is expected at 2 s as x
  // 12, y 10, width 40, height 20.
  EXPECT_EQ(OutputFrameRegion(2000000, 320, 240), c.at2s);
  // Cleared before the form is destroyed at the end of the body, so the global pointer never
  // outlives it; TearDown would come too late for that.
  effect_form = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFrameRegionTest,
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

// Has no fixture to tidy up after it, so it clears the shared list itself. The check is an EXPECT,
// which lets the clearing run even when it fails.
TEST(OutputFrameRegion, ALayerWithoutBoundsOfItsOwnTakesTheWholeFrame) {
  Session().LayerList.PushBack(new PlainLayer);
  EXPECT_EQ(OutputFrameRegion(0, 640, 360), std::vector<QRect>{QRect(0, 0, 640, 360)});
  Session().LayerList.Clear();
}

// Whether a run's frames may hand on the region drawn for the frame before:
// only when no visible layer moves and no effect is set.
TEST(OutputFrameStill, HoldsWhileNothingVisibleMoves) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing. Each layer is made
    // only when its case runs, not when the table is built.
    void (*add)();
    bool still;
  } const cases[] = {
      {"no layer", [] {}, true},
      {"a plain text", [] { Session().LayerList.PushBack(new TTextLayer(QStringList{"mark"})); }, true},
      {"a scrolling text",
       [] {
         auto* t = new TTextLayer(QStringList{"mark"});
         t->State.Scrolling = true;
         Session().LayerList.PushBack(t);
       },
       false},
      {"a keyframed text",
       [] {
         auto* t = new TTextLayer(QStringList{"mark"});
         // A single key, a copy of the layer's present state, is already enough for the layer to
         // count as moving.
         t->Keys.push_back(std::make_unique<TMyTEXT_LAYER>(t->State));
         Session().LayerList.PushBack(t);
       },
       false},
      {"a hidden keyframed text",
       [] {
         auto* t = new TTextLayer(QStringList{"mark"});
         t->Keys.push_back(std::make_unique<TMyTEXT_LAYER>(t->State));
         t->Visible = false;
         Session().LayerList.PushBack(t);
       },
       true},
      {"a picture", [] { Session().LayerList.PushBack(new TImageLayer({}, {}, QString())); }, true},
      {"an animated picture",
       [] {
         auto* p = new TImageLayer({}, {}, QString());
         p->Animated = true;
         Session().LayerList.PushBack(p);
       },
       false},
      {"a shape", [] { Session().LayerList.PushBack(new TSignLayer(2)); }, true},
      {"a keyframed shape",
       [] {
         auto* s = new TSignLayer(2);
         s->Keys.push_back(std::make_unique<TMySign_LAYER>(s->State));
         Session().LayerList.PushBack(s);
       },
       false},
      {"a layer that does not say", [] { Session().LayerList.PushBack(new PlainLayer); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.add();
    EXPECT_EQ(OutputFrameStill(0, 40000), c.still);
    // Without this the layers would pile up, and one moving layer would make each later case "not
    // still".
    Session().LayerList.Clear();
  }
}

TEST(OutputFrameStill, AnEffectIsNeverStill) {
  os::MessageBoxRecorder boxes;
  auto effects = std::make_unique<Teffect_form>(QStringLiteral(VESTREL_BUILD_DIR "/"));
  effect_form = effects.get();
  Session().EffectParams.Lightness = 20;
  EXPECT_FALSE(OutputFrameStill(0, 40000));
  // The window stays set while the value goes back to 0, which shows that an open effect window
  // alone does not end the stillness.
  Session().EffectParams.Lightness = 0;
  EXPECT_TRUE(OutputFrameStill(0, 40000));
  effect_form = nullptr;
}

}  // namespace
