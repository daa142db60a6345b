/*
 * Gives the editors one set of calls for text, picture and shape layers, whose state blocks and
 * keyframes are different types. Nearly all calls go through WithBlocks, which finds the layer's
 * kind and runs a generic lambda on its blocks. Getters start from a default and setters do
 * nothing when the kind is unknown or the index out of range. Times are written without sorting,
 * so SortKeys has to follow where order matters, and indices change with it.
 */
#include "editors/LayerKeys.h"

#include <algorithm>

#include "layers/KeyframeRule.h"

namespace editors {

namespace {

// Calls `f(state, keys, layer)` with the layer's own types; nothing for an
// unknown kind.
template <typename F>
void WithBlocks(TLayer* layer, F&& f) {
  // A null layer fails all three casts, so it is treated like an unknown kind and `f` is not
  // called.
  if (auto* t = dynamic_cast<TTextLayer*>(layer)) {
    f(t->State, t->Keys, *t);
  } else if (auto* p = dynamic_cast<TImageLayer*>(layer)) {
    f(p->State, p->Keys, *p);
  } else if (auto* s = dynamic_cast<TSignLayer*>(layer)) {
    f(s->State, s->Keys, *s);
  }
}

template <typename Keys>
bool InRange(const Keys& keys, int index) {
  return index >= 0 && index < static_cast<int>(keys.size());
}

template <typename Block>
TCommonValues ValuesOf(const Block& b) {
  return {b.X, b.Y, static_cast<int32_t>(b.Opacity), b.RotationTotal, b.RotationAngle};
}

template <typename Block>
void SetOpacityOf(Block& b, int32_t opacity) {
  // Clamping comes before the cast to the block's own opacity type, so 300 becomes 255 and -5
  // becomes 0 instead of wrapping.
  b.Opacity = static_cast<decltype(b.Opacity)>(std::clamp(opacity, 0, 255));
}

}  // namespace

int KeyCount(TLayer* layer) {
  int n = 0;
  WithBlocks(layer, [&](auto&, auto& keys, auto&) { n = static_cast<int>(keys.size()); });
  return n;
}

int64_t KeyTime(TLayer* layer, int index) {
  // An index out of range also gives 0, which a caller cannot tell from a keyframe at time 0.
  int64_t t = 0;
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    if (InRange(keys, index)) t = keys[index]->KeyTime;
  });
  return t;
}

void SetKeyTime(TLayer* layer, int index, int64_t time) {
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    if (InRange(keys, index)) keys[index]->KeyTime = time;
  });
}

KeyHandle KeyAt(TLayer* layer, int index) {
  KeyHandle h = nullptr;
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    // The handle is the address of the keyframe's own heap block. Sorting moves only the owning
    // pointers, so the address still identifies the keyframe afterwards; IndexOfKey compares it
    // without reading through it.
    if (InRange(keys, index)) h = keys[index].get();
  });
  return h;
}

int IndexOfKey(TLayer* layer, KeyHandle key) {
  int found = -1;
  if (!key) return found;
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i].get() == key) found = static_cast<int>(i);
  });
  return found;
}

void SortKeys(TLayer* layer) {
  WithBlocks(layer, [](auto&, auto& keys, auto&) {
    // SelectedKey is an index and is not adjusted here. To keep the same keyframe selected, take
    // its handle with KeyAt before sorting and look it up with IndexOfKey after.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a->KeyTime < b->KeyTime; });
  });
}

void RemoveKey(TLayer* layer, int index) {
  WithBlocks(layer, [&](auto&, auto& keys, auto& owner) {
    if (!InRange(keys, index)) return;
    // LastKey is a plain pointer into the list, so it is cleared before the erase frees its block.
    if (owner.LastKey == keys[index].get()) owner.LastKey = nullptr;
    keys.erase(keys.begin() + index);
  });
}

void CopyKey(TLayer* layer, int index, int64_t time) {
  WithBlocks(layer, [&](auto&, auto& keys, auto& owner) {
    if (!InRange(keys, index)) return;
    using Block = typename std::decay_t<decltype(*keys[index])>;
    auto copy = std::make_unique<Block>(*keys[index]);
    copy->KeyTime = time;
    // The address is taken before the move; moving the owner leaves the block in place, so LastKey
    // stays right. The copy goes to the end whatever its time, until SortKeys runs.
    owner.LastKey = copy.get();
    keys.push_back(std::move(copy));
  });
}

int32_t SelectedKey(TLayer* layer) {
  int32_t k = -1;
  WithBlocks(layer, [&](auto& state, auto&, auto&) { k = state.SelectedKey; });
  return k;
}

void SetSelectedKey(TLayer* layer, int32_t index) {
  WithBlocks(layer, [&](auto& state, auto&, auto&) { state.SelectedKey = index; });
}

int ValidSelectedKey(TLayer* layer) {
  int k = -1;
  WithBlocks(layer, [&](auto& state, auto& keys, auto&) {
    // SelectedKey can outlive its keyframe, since RemoveKey does not touch it; callers that index
    // the list need this checked form.
    if (InRange(keys, state.SelectedKey)) k = state.SelectedKey;
  });
  return k;
}

void SetStateKeyTime(TLayer* layer, int64_t time) {
  WithBlocks(layer, [&](auto& state, auto&, auto&) { state.KeyTime = time; });
}

TCommonValues StateValues(TLayer* layer) {
  TCommonValues v;
  WithBlocks(layer, [&](auto& state, auto&, auto&) { v = ValuesOf(state); });
  return v;
}

TCommonValues KeyValues(TLayer* layer, int index) {
  TCommonValues v;
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    if (InRange(keys, index)) v = ValuesOf(*keys[index]);
  });
  return v;
}

void SetStatePosition(TLayer* layer, double x, double y) {
  WithBlocks(layer, [&](auto& state, auto&, auto&) {
    state.X = x;
    state.Y = y;
  });
}

void SetKeyPosition(TLayer* layer, int index, double x, double y) {
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    if (!InRange(keys, index)) return;
    keys[index]->X = x;
    keys[index]->Y = y;
  });
}

void SetStateOpacity(TLayer* layer, int32_t opacity) {
  WithBlocks(layer, [&](auto& state, auto&, auto&) { SetOpacityOf(state, opacity); });
}

void SetKeyOpacity(TLayer* layer, int index, int32_t opacity) {
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    if (InRange(keys, index)) SetOpacityOf(*keys[index], opacity);
  });
}

void SetStateRotation(TLayer* layer, int64_t total, int32_t angle) {
  WithBlocks(layer, [&](auto& state, auto&, auto&) {
    state.RotationTotal = total;
    state.RotationAngle = angle;
  });
}

void SetKeyRotation(TLayer* layer, int index, int64_t total, int32_t angle) {
  WithBlocks(layer, [&](auto&, auto& keys, auto&) {
    if (!InRange(keys, index)) return;
    keys[index]->RotationTotal = total;
    keys[index]->RotationAngle = angle;
  });
}

TRect StateHitRect(TLayer* layer) {
  if (auto* t = dynamic_cast<TTextLayer*>(layer)) return t->State.HitRect;
  if (auto* p = dynamic_cast<TImageLayer*>(layer)) return p->State.HitRect;
  return {};
}

bool StateTiled(TLayer* layer) {
  if (auto* t = dynamic_cast<TTextLayer*>(layer)) return t->State.Tile;
  if (auto* p = dynamic_cast<TImageLayer*>(layer)) return p->State.Tile;
  return false;
}

void UnturnStatePoints(TLayer* layer, int64_t time) {
  auto* shape = dynamic_cast<TSignLayer*>(layer);
  if (!shape || shape->Keys.empty() || shape->State.Points.empty()) return;
  TMySign_LAYER keyed = shape->State;
  // Before its first keyframe a shape is not drawn; it starts as that one.
  layers::ApplyKeyframes(keyed, shape->Keys, std::max(time, shape->Keys.front()->KeyTime));
  if (keyed.Points.empty()) return;
  // The points are turned about the first one, which the turning leaves in place, so its offset is
  // purely the user's move. If it was keyed at x 100 and now stands at 130, every keyed point
  // shifts by 30.
  const int32_t dx = shape->State.Points[0].X - keyed.Points[0].X;
  const int32_t dy = shape->State.Points[0].Y - keyed.Points[0].Y;
  for (gfx::TFixedPoint& point : keyed.Points) {
    point.X += dx;
    point.Y += dy;
  }
  shape->State.Points = std::move(keyed.Points);
  shape->State.RotationApplied = 0;
}

KeysSetAside::KeysSetAside(TLayer* layer, int64_t time) : layer_(layer) {
  // This must run before the swap: with the keyframe list already empty it would return at once.
  UnturnStatePoints(layer, time);
  if (auto* t = dynamic_cast<TTextLayer*>(layer)) text_.swap(t->Keys);
  else if (auto* p = dynamic_cast<TImageLayer*>(layer)) picture_.swap(p->Keys);
  else if (auto* s = dynamic_cast<TSignLayer*>(layer)) shape_.swap(s->Keys);
}

KeysSetAside::~KeysSetAside() {
  // Swapping hands back the same blocks, so LastKey and key handles keep their addresses. The
  // layer must outlive this object, and keyframes added meanwhile are freed with it.
  if (auto* t = dynamic_cast<TTextLayer*>(layer_)) t->Keys.swap(text_);
  else if (auto* p = dynamic_cast<TImageLayer*>(layer_)) p->Keys.swap(picture_);
  else if (auto* s = dynamic_cast<TSignLayer*>(layer_)) s->Keys.swap(shape_);
}

}  // namespace editors
