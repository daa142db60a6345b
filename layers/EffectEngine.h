#pragma once
// The per-frame effects: the old-film overlay (scratch lines, the looping
// overlay clip, multiplied onto the frame) and then the colour and geometry
// steps of the effect values, in the effect table's order. Each pass is given
// the values it applies. One lock guards the scratch lines and the clip; only
// one pass runs at a time.

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "layers/EffectValues.h"
#include "layers/OLDline.h"
#include "platform/gfx/FastBMP.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/media/FFDecoder.h"

// Each effect's step in the effect table's order (mirror, flip, lightness,
// contrast, saturation, mosaic, blur, sharpen, emboss, noise and the old
// film's desaturation), each only when its value is not 0. The frame comes
// back opaque.
void ApplyEffectSteps(const gfx::TFrameView& F, const TEffectValues& v);

// The old-film overlay clip, read on and rewound at its end so it repeats.
class TOldFilmClip {
 public:
  bool Open(const QString& path);
  void Close() { decoder_.CloseFile(); }
  bool IsOpen() const { return decoder_.IsOpen(); }
  void Rewind();
  // Reads two frames, the second the one to use; at the end of the clip it
  // starts again. False when the clip gives no picture even after rewinding.
  bool Advance();
  bool CopyFrame(gfx::TFastBMP& bitmap) { return decoder_.CopyFrameToBitmap(bitmap); }

 private:
  static constexpr int kMaxAttempts = 3;
  media::TFFDecoder decoder_;
};

class TEffectEngine {
 public:
  TEffectEngine() = default;
  ~TEffectEngine();
  TEffectEngine(const TEffectEngine&) = delete;
  TEffectEngine& operator=(const TEffectEngine&) = delete;

  // One pass of `values` over `Bitmap`, waiting for a pass already running.
  // With `preview` null the result goes back into `Bitmap`, else into
  // `preview` and `Bitmap` keeps its pixels.
  void Apply(const TEffectValues& values, QImage& Bitmap, QImage* preview);
  // As Apply, but returns false at once, doing nothing, while another pass runs.
  bool TryApply(const TEffectValues& values, QImage& Bitmap, QImage* preview);
  // Whether a pass is running now (any thread may ask).
  bool Busy() const { return busy_.load(); }

  bool OpenClip(const QString& path);
  void CloseClip();
  bool ClipOpen();
  // Puts the clip back to its start (before a conversion run).
  void RewindClip();
  // Replaces every scratch line by `count` new random lines for a frame
  // `frameWidth` wide.
  void RebuildLines(int count, int frameWidth);
  // The scratch lines' columns, lengths and drifts, copied under the lock.
  std::vector<TOLDLine> Lines();
  // Holds the lock as a pass does: while held, TryApply returns false and
  // Apply waits.
  std::unique_lock<std::mutex> Hold() { return std::unique_lock<std::mutex>(lock_); }
  // Appends a line (owned from then on); tests use it to set a known line.
  void AddLine(TOLDLine* line);

 private:
  void Pass(const TEffectValues& v, QImage& Bitmap, QImage* preview);
  bool OldFilmOverlay(const gfx::TFrameView& F, std::optional<int32_t> thenSaturation);
  void DrawLines(const gfx::TFrameView& frame);
  void FreeLines();

  std::mutex lock_;
  std::atomic<bool> busy_{false};
  std::vector<TOLDLine*> lines_;
  TOldFilmClip clip_;
  gfx::TFastBMP clipFrame_;
};
