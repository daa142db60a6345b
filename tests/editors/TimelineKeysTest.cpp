/*
 * Runs the timeline's keyframe functions on a real text layer: placing and selecting keyframes at
 * the cursor, button states, copying, sorting and removal. Tests add keyframes through
 * TextLayerOwner, then look at both the returned values and the layer, because the functions
 * change the layer itself. An index is a place in the current order and can change with a sort,
 * while a KeyHandle stays with its keyframe.
 */
#include "editors/TimelineKeys.h"

#include <gtest/gtest.h>

#include "editors/LayerKeys.h"

namespace {

using namespace editors;

// Releases the layer when the test ends, also when an ASSERT leaves it early. AddKey records what
// State holds at that moment, so AddKeyAt fills State first.
struct TextLayerOwner {
  TTextLayer* layer = new TTextLayer({QStringLiteral("A")});
  ~TextLayerOwner() { layer->Release(); }
  void AddKeyAt(int64_t time, double x = 0) {
    layer->State.KeyTime = time;
    layer->State.X = x;
    layer->AddKey();
  }
};

constexpr int64_t kTenSeconds = 10000000;

TEST(TimelineKeysTest, ButtonStatesFollowTheSelectedKeyframe) {
  // With no selection just the first flag is set. Otherwise the second is set, the third needs a
  // later keyframe and the fourth an earlier one.
  struct Case {
    int32_t selected, count;
    TKeyButtonStates expected;
  } cases[] = {
      {-1, 3, {true, false, false, false}},
      {0, 1, {false, true, false, false}},
      {0, 3, {false, true, true, false}},
      {2, 3, {false, true, false, true}},
      {1, 3, {false, true, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyButtonsFor(c.selected, c.count), c.expected) << c.selected << "/" << c.count;
}

TEST(TimelineKeysTest, SortsAndSelectsTheLastKeyframeOnTheCursorPixel) {
  TextLayerOwner o;
  o.AddKeyAt(8000000);
  o.AddKeyAt(5000000, 1);
  o.AddKeyAt(5010000, 2);  // half a pixel later: the same pixel
  o.AddKeyAt(1000000);
  // 500 pixels for 10000000 make 20000 a pixel: 5000000 falls on 250, drawn at 260, and 5010000 on
  // 250.5, which still counts as 260.
  const TTimelineKeys keys = UpdateTimelineKeys(o.layer, kTenSeconds, 500, 260);
  ASSERT_EQ(keys.Diamonds.size(), 4u);
  EXPECT_EQ(KeyTime(o.layer, 0), 1000000);
  EXPECT_EQ(KeyTime(o.layer, 3), 8000000);
  EXPECT_EQ(keys.Diamonds[1].X, 260);
  EXPECT_TRUE(keys.Diamonds[1].UnderCursor);
  EXPECT_TRUE(keys.Diamonds[2].UnderCursor);
  EXPECT_FALSE(keys.Diamonds[0].UnderCursor);
  EXPECT_EQ(keys.Selected, 2);
  EXPECT_EQ(o.layer->State.SelectedKey, 2);
  EXPECT_EQ(keys.Buttons, (TKeyButtonStates{false, true, true, true}));
}

TEST(TimelineKeysTest, NoKeyframeUnderTheCursorSelectsNone) {
  TextLayerOwner o;
  o.AddKeyAt(5000000);
  // A selection left from an earlier cursor position has to be cleared.
  o.layer->State.SelectedKey = 0;
  const TTimelineKeys keys = UpdateTimelineKeys(o.layer, kTenSeconds, 500, 100);
  EXPECT_EQ(keys.Selected, -1);
  EXPECT_EQ(o.layer->State.SelectedKey, -1);
  EXPECT_EQ(keys.Buttons, TKeyButtonStates{});
}

TEST(TimelineKeysTest, CopyKeepsTheKeyframesOwnValuesNotTheDrawnState) {
  TextLayerOwner o;
  o.AddKeyAt(1000000, 25);
  o.layer->State.X = 70;  // what the last drawing left
  CopyKey(o.layer, 0, 3000000);
  ASSERT_EQ(KeyCount(o.layer), 2);
  EXPECT_EQ(KeyValues(o.layer, 1).X, 25);
  EXPECT_EQ(KeyTime(o.layer, 1), 3000000);
  EXPECT_EQ(KeyTime(o.layer, 0), 1000000);
}

TEST(TimelineKeysTest, KeyframesKeepTheirIdentityThroughSorting) {
  TextLayerOwner o;
  o.AddKeyAt(1000000);
  o.AddKeyAt(2000000);
  const KeyHandle first = KeyAt(o.layer, 0);
  SetKeyTime(o.layer, 0, 3000000);
  SortKeys(o.layer);
  // The keyframe moved from 1000000 to 3000000 now follows the one at 2000000, and its handle
  // still finds it.
  EXPECT_EQ(IndexOfKey(o.layer, first), 1);
  RemoveKey(o.layer, 1);
  EXPECT_EQ(IndexOfKey(o.layer, first), -1);
  EXPECT_EQ(KeyCount(o.layer), 1);
  RemoveKey(o.layer, 5);  // out of range: nothing
  EXPECT_EQ(KeyCount(o.layer), 1);
}

TEST(TimelineKeysTest, RemovingTheLastAddedKeyframeForgetsIt) {
  TextLayerOwner o;
  o.AddKeyAt(1000000);
  ASSERT_NE(o.layer->LastKey, nullptr);
  // LastKey points at this keyframe, so removal must reset it or it would outlive its target.
  RemoveKey(o.layer, 0);
  EXPECT_EQ(o.layer->LastKey, nullptr);
}

}  // namespace
