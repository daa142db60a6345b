/*
 * Works out a timeline's keyframe state in one pass: sort, map each keyframe to a pixel, select
 * the one at the cursor, then derive the buttons from that index.
 */
#include "editors/TimelineKeys.h"

#include "editors/EditorMath.h"
#include "editors/LayerKeys.h"

namespace editors {

TKeyButtonStates KeyButtonsFor(int32_t selected, int32_t count) {
  TKeyButtonStates b;
  if (selected < 0 || selected >= count) return b;
  b.Add = false;
  b.Delete = true;
  b.Next = count > 1 && selected < count - 1;
  b.Previous = count > 1 && selected > 0;
  return b;
}

TTimelineKeys UpdateTimelineKeys(TLayer* layer, int64_t duration, int32_t track, int32_t cursorX) {
  TTimelineKeys out;
  SortKeys(layer);
  const int n = KeyCount(layer);
  for (int s = 0; s < n; ++s) {
    const int32_t x = KeyframeX(KeyTime(layer, s), duration, track);
    const bool under = x == cursorX;
    // A later match overwrites an earlier one, so the last keyframe on the pixel is selected,
    // though each match is marked.
    if (under) out.Selected = s;
    out.Diamonds.push_back({x, under});
  }
  SetSelectedKey(layer, out.Selected);
  out.Buttons = KeyButtonsFor(out.Selected, n);
  return out;
}

}  // namespace editors
