#pragma once
// What a frame hook does to a picture: every visible layer from the last
// index down to 0 (index 0 ends on top), then the whole-frame effects, in the
// way its caller needs; and, for the encoder, the parts of a frame that this
// changes and whether two times draw alike. Whether the effects count is
// decided in one place, so the region and the drawing always agree.

#include <QRect>

#include <cstdint>
#include <mutex>
#include <vector>

#include "compose/LayerList.h"
#include "layers/EffectEngine.h"
#include "layers/EffectValues.h"
#include "layers/Layers.h"

namespace compose {

enum class EffectsMode {
  Wait,           // after a pass already running (the encoder: every frame has them)
  SkipWhileBusy,  // none on a frame that comes while a pass runs (the player)
  None,           // never (the editors' preview)
};

struct TComposeMode {
  bool Output;  // the layers draw as into a converted file
  EffectsMode Effects;
};

inline constexpr TComposeMode kOutputFrames{true, EffectsMode::Wait};
inline constexpr TComposeMode kPlayerFrames{true, EffectsMode::SkipWhileBusy};
inline constexpr TComposeMode kEditorPreview{false, EffectsMode::None};

// Holds its inputs by reference; they outlive it. Copies are cheap. With
// `layersLock` set every call holds it while it reads the list or a layer;
// null means the caller already holds the lock that guards them.
class TFrameComposer {
 public:
  TFrameComposer(const TLayerList& layers, std::mutex* layersLock, const TEffectParams& values,
                 TEffectEngine& engine, TComposeMode mode)
      : layers_(&layers), lock_(layersLock), values_(&values), engine_(&engine), mode_(mode) {}

  // Draws the layers and then the effects onto `frame` at `time`.
  void Draw(TFrameBitmap& frame, int64_t time) const;
  // The parts of a width x height frame Draw may change at `time`: each
  // visible layer's drawn bounds, or the whole frame when the effects count;
  // none when it changes nothing.
  std::vector<QRect> Region(int64_t time, int width, int height) const;
  // Whether Draw draws at time `to` exactly what it draws at time `from` onto
  // the same pixels: the effects do not count and no visible layer moves.
  bool Still(int64_t from, int64_t to) const;

 private:
  // The layer list as one call reads it, under the lock while it lasts: each
  // public call takes it once, here, before touching a layer.
  struct LayersRead {
    const TLayerList& List;
    std::unique_lock<std::mutex> Held;
  };
  LayersRead ReadLayers() const {
    return lock_ ? LayersRead{*layers_, std::unique_lock(*lock_)} : LayersRead{*layers_, {}};
  }
  // Whether `values` change the frame in this mode.
  bool EffectsCount(const TEffectValues& values) const;

  const TLayerList* layers_;
  std::mutex* lock_;
  const TEffectParams* values_;
  TEffectEngine* engine_;
  TComposeMode mode_;
};

}  // namespace compose
