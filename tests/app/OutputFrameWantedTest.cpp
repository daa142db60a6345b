// Whether a run's frames need the frame hook at all: only a visible layer or
// a whole-frame effect changes them.

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/OutputFrameHook.h"
#include "app/Windows.h"
#include "editors/EffectEngine.h"

namespace {

class PlainLayer : public TLayer {};

struct WantedCase {
  const char* name;
  std::vector<bool> layersVisible;
  int lightness;
  bool wanted;
};

void PrintTo(const WantedCase& c, std::ostream* os) { *os << c.name; }

class OutputFrameWantedTest : public ::testing::TestWithParam<WantedCase> {
 protected:
  void TearDown() override {
    for (TLayer* layer : LayerList) layer->Release();
    LayerList.clear();
    effect_form = nullptr;
    EffectParams.Lightness = 0;
  }
};

TEST_P(OutputFrameWantedTest, FollowsTheVisibleLayersAndTheEffects) {
  const WantedCase c = GetParam();
  effect_form = nullptr;
  EffectParams.Lightness = c.lightness;
  for (bool visible : c.layersVisible) {
    LayerList.push_back(new PlainLayer);
    LayerList.back()->Visible = visible;
  }
  EXPECT_EQ(OutputFrameWanted(0), c.wanted);
  EXPECT_EQ(OutputFrameWanted(5000000), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFrameWantedTest,
    ::testing::Values(WantedCase{"Nothing", {}, 0, false}, WantedCase{"OnlyHiddenLayers", {false, false}, 0, false},
                      WantedCase{"OneVisibleLayer", {false, true}, 0, true},
                      WantedCase{"VisibleLayerAndEffectValue", {true}, 20, true},
                      WantedCase{"EffectWithoutItsWindow", {}, 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
