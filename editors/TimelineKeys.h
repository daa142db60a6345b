#pragma once
// The keyframe part of a timeline painting as a state update: sorts the
// selected layer's keyframes, selects the one under the cursor and works out
// which keyframe buttons apply. Painting only draws what this leaves.

#include <cstdint>
#include <vector>

#include "layers/Layers.h"

namespace editors {

struct TKeyButtonStates {
  bool Add = true;
  bool Delete = false;
  bool Next = false;
  bool Previous = false;
  bool operator==(const TKeyButtonStates&) const = default;
};

struct TTimelineDiamond {
  int32_t X = 0;  // centre, timeline pixels
  bool UnderCursor = false;
};

struct TTimelineKeys {
  std::vector<TTimelineDiamond> Diamonds;
  int32_t Selected = -1;  // index after sorting
  TKeyButtonStates Buttons;
};

// Sorts `layer`'s keyframes by time, sets its SelectedKey to the last
// keyframe on the cursor's pixel (or -1) and returns what to draw.
TTimelineKeys UpdateTimelineKeys(TLayer* layer, int64_t duration, int32_t track, int32_t cursorX);

// The button states for keyframe `selected` of `count` (-1: none selected).
TKeyButtonStates KeyButtonsFor(int32_t selected, int32_t count);

}  // namespace editors
