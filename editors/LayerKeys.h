#pragma once
// What the editors read and write of any layer kind's state block and
// keyframes: position, opacity, rotation, keyframe times and the selected
// keyframe. A layer of an unknown kind has no keyframes and no values.

#include <cstdint>

#include "layers/Layers.h"

namespace editors {

// The values every editor shows for a state block or keyframe.
struct TCommonValues {
  double X = 0;
  double Y = 0;
  int32_t Opacity = 0;
  int64_t RotationTotal = 0;
  int32_t RotationAngle = 0;
};

// A keyframe's identity, stable while keyframes are sorted.
using KeyHandle = const void*;

int KeyCount(TLayer* layer);
int64_t KeyTime(TLayer* layer, int index);
void SetKeyTime(TLayer* layer, int index, int64_t time);
KeyHandle KeyAt(TLayer* layer, int index);
int IndexOfKey(TLayer* layer, KeyHandle key);  // -1 when gone
// Sorts by KeyTime ascending; keyframes of equal time keep their order.
void SortKeys(TLayer* layer);
// Frees keyframe `index`; out-of-range indices do nothing.
void RemoveKey(TLayer* layer, int index);
// Appends a copy of keyframe `index` moved to `time`.
void CopyKey(TLayer* layer, int index, int64_t time);

// The state block's SelectedKey (-1 for none); 0 for other kinds.
int32_t SelectedKey(TLayer* layer);
void SetSelectedKey(TLayer* layer, int32_t index);
// The keyframe SelectedKey names, -1 when none or out of range.
int ValidSelectedKey(TLayer* layer);

void SetStateKeyTime(TLayer* layer, int64_t time);
TCommonValues StateValues(TLayer* layer);
TCommonValues KeyValues(TLayer* layer, int index);
void SetStatePosition(TLayer* layer, double x, double y);
void SetKeyPosition(TLayer* layer, int index, double x, double y);
void SetStateOpacity(TLayer* layer, int32_t opacity);
void SetKeyOpacity(TLayer* layer, int index, int32_t opacity);
void SetStateRotation(TLayer* layer, int64_t total, int32_t angle);
void SetKeyRotation(TLayer* layer, int index, int64_t total, int32_t angle);
// Readies the state block to be copied into a keyframe at `time`: a keyed
// shape's points, which its last drawing at `time` turned about the first
// point, become the keyframes' unturned points there, moved as far as the
// first point has been moved since (a move of the whole shape), with
// RotationApplied 0. Other layers are left as they are.
void UnturnStatePoints(TLayer* layer, int64_t time);

// Moves a layer's keyframes out for its own lifetime, so that Draw at
// `time` shows the state block as it stands instead of the keyframes'
// values; puts them back unchanged. A shape's points are unturned first
// (UnturnStatePoints), so that its keyless drawing turns them by the
// state's rotation once instead of turning turned points again.
class KeysSetAside {
 public:
  KeysSetAside(TLayer* layer, int64_t time);
  ~KeysSetAside();
  KeysSetAside(const KeysSetAside&) = delete;
  KeysSetAside& operator=(const KeysSetAside&) = delete;

 private:
  TLayer* layer_;
  TKeyList<TMyTEXT_LAYER> text_;
  TKeyList<TMyIMAGE_LAYER> picture_;
  TKeyList<TMySign_LAYER> shape_;
};

// The state block's HitRect; empty for shapes.
TRect StateHitRect(TLayer* layer);
bool StateTiled(TLayer* layer);

}  // namespace editors
