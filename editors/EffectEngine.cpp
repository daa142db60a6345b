#include "editors/EffectEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "compose/Session.h"
#include "layers/FastFX_Frame.h"
#include "layers/FastFX_Rows.h"
#include "layers/Random.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/ParallelFor.h"
#include "platform/media/AVLib.h"


bool TEffectValues::Any() const {
  return Mirror || Flip || Lightness || Contrast || Saturation || Mosaic || Blur || Sharpen || Emboss || Noise ||
         OldFilm;
}

TEffectValues CurrentEffectValues() {
  const TEffectParams& p = Session().EffectParams;
  TEffectValues v;
  v.Mirror = p.Mirror.load(std::memory_order_relaxed);
  v.Flip = p.Flip.load(std::memory_order_relaxed);
  v.Lightness = p.Lightness.load(std::memory_order_relaxed);
  v.Contrast = p.Contrast.load(std::memory_order_relaxed);
  v.Saturation = p.Saturation.load(std::memory_order_relaxed);
  v.Mosaic = p.Mosaic.load(std::memory_order_relaxed);
  v.Blur = p.Blur.load(std::memory_order_relaxed);
  v.Sharpen = p.Sharpen.load(std::memory_order_relaxed);
  v.Emboss = p.Emboss.load(std::memory_order_relaxed);
  v.Noise = p.Noise.load(std::memory_order_relaxed);
  v.OldFilm = p.OldFilm.load(std::memory_order_relaxed);
  return v;
}

namespace {

int32_t OldFilmSaturation(int32_t oldFilm) { return std::max(0, 255 - 25 * oldFilm); }

// No step runs between the old-film overlay and its desaturation.
bool OnlyOldFilm(TEffectValues v) {
  v.OldFilm = 0;
  return !v.Any();
}

}  // namespace

void ApplyEffectSteps(const gfx::TFrameView& F, const TEffectValues& v) {
  if (v.Mirror) layers::FlipHorizontal(F);
  if (v.Flip) layers::FlipVertical(F);
  if (v.Lightness) layers::Lightness(F, v.Lightness);
  if (v.Contrast) layers::Contrast(F, v.Contrast);
  if (v.Saturation) layers::Saturation(F, v.Saturation + 255);
  if (v.Mosaic) layers::Mosaic(F, v.Mosaic, v.Mosaic);
  if (v.Blur) layers::GaussianBlur(F, v.Blur);
  if (v.Sharpen) layers::Sharpen(F, v.Sharpen);
  if (v.Emboss) layers::Emboss(F);
  if (v.Noise) layers::AddColorNoise(F, v.Noise);
  if (v.OldFilm) layers::Saturation(F, OldFilmSaturation(v.OldFilm));
}

// ---- the overlay clip ----

bool TOldFilmClip::Open(const QString& path) {
  if (!media::AVLibLoaded() || !decoder_.LoadFile(path)) return false;
  decoder_.SetOutputBitsPixel(24);
  Rewind();
  return true;
}

void TOldFilmClip::Rewind() {
  if (decoder_.IsOpen()) decoder_.SeekFile(0);
}

bool TOldFilmClip::Advance() {
  if (!decoder_.IsOpen()) return false;
  decoder_.DecodeFrame();
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    if (decoder_.DecodeFrame()) return true;
    if (decoder_.EndOfStream()) decoder_.SeekFile(0);
    decoder_.DecodeFrame();
  }
  return false;
}

// ---- the engine ----

TEffectEngine::~TEffectEngine() { FreeLines(); }

void TEffectEngine::FreeLines() {
  for (TOLDLine* line : lines_) line->Release();
  lines_.clear();
}

bool TEffectEngine::OpenClip(const QString& path) {
  std::lock_guard<std::mutex> hold(lock_);
  return clip_.Open(path);
}

void TEffectEngine::CloseClip() {
  std::lock_guard<std::mutex> hold(lock_);
  clip_.Close();
}

bool TEffectEngine::ClipOpen() {
  std::lock_guard<std::mutex> hold(lock_);
  return clip_.IsOpen();
}

void TEffectEngine::RewindClip() {
  std::lock_guard<std::mutex> hold(lock_);
  clip_.Rewind();
}

void TEffectEngine::RebuildLines(int count, int frameWidth) {
  std::lock_guard<std::mutex> hold(lock_);
  FreeLines();
  for (int i = 0; i < count; ++i) lines_.push_back(TOLDLine::CreateRandom(frameWidth));
}

std::vector<TOLDLine> TEffectEngine::Lines() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<TOLDLine> copy;
  for (const TOLDLine* line : lines_) copy.push_back(*line);
  return copy;
}

void TEffectEngine::AddLine(TOLDLine* line) {
  std::lock_guard<std::mutex> hold(lock_);
  lines_.push_back(line);
}

void TEffectEngine::Apply(QImage& Bitmap, QImage* preview) {
  std::lock_guard<std::mutex> hold(lock_);
  Pass(Bitmap, preview);
}

bool TEffectEngine::TryApply(QImage& Bitmap, QImage* preview) {
  std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
  if (!hold.owns_lock()) return false;
  Pass(Bitmap, preview);
  return true;
}

void TEffectEngine::DrawLines(const gfx::TFrameView& frame) {
  // Every line present now draws once; a replacement draws from the next frame.
  const size_t n = lines_.size();
  for (size_t i = 0; i < n; ++i) {
    lines_[i]->DrawStep(frame);
    if (lines_[i]->Done) {
      lines_[i]->Release();
      lines_[i] = nullptr;
      lines_.push_back(TOLDLine::CreateRandom(frame.Width));
    }
  }
  lines_.erase(std::remove(lines_.begin(), lines_.end(), nullptr), lines_.end());
}

namespace {

// The lines are broken up by copying w x h random bytes of the padded 24-bit
// picture memory back from the frame. Only bytes under a line differ, so each
// of those is restored on its own with the chance that at least one of the
// w x h draws hits it, which gives the same picture statistics without
// touching the rest of the frame.
struct SavedColumn {
  int X;
  std::vector<uint8_t> Bytes;  // 3 a row, top to bottom
};

std::vector<SavedColumn> SaveColumns(const gfx::TFrameView& frame, const std::set<int>& columns) {
  std::vector<SavedColumn> saved;
  for (int x : columns) {
    SavedColumn c{x, std::vector<uint8_t>(size_t(frame.Height) * 3)};
    for (int y = 0; y < frame.Height; ++y) {
      const uint8_t* p = frame.Row(y) + 4 * x;
      c.Bytes[size_t(3 * y)] = p[0], c.Bytes[size_t(3 * y + 1)] = p[1], c.Bytes[size_t(3 * y + 2)] = p[2];
    }
    saved.push_back(std::move(c));
  }
  return saved;
}

void BreakUpLines(const gfx::TFrameView& frame, const std::vector<SavedColumn>& saved) {
  const double total = double((frame.Width * 3 + 3) & ~3) * frame.Height;
  const double draws = double(frame.Width) * frame.Height;
  const double hit = 1.0 - std::exp(draws * std::log1p(-1.0 / total));
  std::mt19937_64 gen(layers::RandomBits());
  // A byte is restored when a uniform 64-bit draw falls below hit * 2^64.
  const uint64_t below = hit >= 1.0 ? ~uint64_t{0} : uint64_t(std::ldexp(hit, 64));
  for (const SavedColumn& c : saved)
    for (int y = 0; y < frame.Height; ++y) {
      uint8_t* p = frame.Row(y) + 4 * c.X;
      for (int ch = 0; ch < 3; ++ch)
        if (gen() < below) p[ch] = c.Bytes[size_t(3 * y + ch)];
    }
}

// `from` into `to` (the same size), opaque.
void CopyOpaque(const gfx::TFrameView& from, const gfx::TFrameView& to) {
  gfx::ParallelFor(to.Height, layers::fastfx::StreamGrain(int64_t{to.Width} * 4), [&](int32_t b, int32_t e) {
    for (int32_t y = b; y < e; ++y) {
      std::memcpy(to.Row(y), from.Row(y), size_t(to.Width) * 4);
      layers::fastfx::OpaqueRow(to.Row(y), to.Width);
    }
  });
}

}  // namespace

// On return `F` holds the frame with the scratch lines, multiplied by the
// clip's picture when the clip gives one and then, with `thenSaturation`,
// desaturated by that amount; returns whether it was.
bool TEffectEngine::OldFilmOverlay(const gfx::TFrameView& F, std::optional<int32_t> thenSaturation) {
  std::set<int> columns;
  for (const TOLDLine* line : lines_)
    if (line->Column() >= 0 && line->Column() < F.Width) columns.insert(line->Column());
  const std::vector<SavedColumn> saved = SaveColumns(F, columns);
  DrawLines(F);
  BreakUpLines(F, saved);

  if (!clip_.Advance() || !clip_.CopyFrame(clipFrame_)) return false;  // no clip picture: lines only
  if (!thenSaturation) {
    layers::MultiplyStretched(F, clipFrame_, 255);
    return false;
  }
  layers::MultiplyStretched(F, clipFrame_, 255, *thenSaturation);
  return true;
}

void TEffectEngine::Pass(QImage& Bitmap, QImage* preview) {
  Session().EffectBusy.store(true);
  const TEffectValues v = CurrentEffectValues();
  if (!v.Any() && !preview) {  // the frame would come back unchanged
    Session().EffectBusy.store(false);
    return;
  }
  QImage converted;
  QImage& frame32 = (Bitmap.format() == QImage::Format_RGB32 || Bitmap.format() == QImage::Format_ARGB32)
                        ? Bitmap
                        : (converted = Bitmap.convertToFormat(QImage::Format_RGB32));
  QImage* target = &frame32;
  if (preview) {
    if (preview->size() != frame32.size() || preview->format() != QImage::Format_RGB32)
      *preview = QImage(frame32.size(), QImage::Format_RGB32);
    CopyOpaque(gfx::ViewOf(frame32), gfx::ViewOf(*preview));
    target = preview;
  }
  // The steps work on the 32-bit frame itself and leave it opaque.
  const gfx::TFrameView f = gfx::ViewOf(*target);
  // With no step between them, the overlay's row loop also desaturates.
  const bool desaturated =
      v.OldFilm && OldFilmOverlay(f, OnlyOldFilm(v) ? std::optional(OldFilmSaturation(v.OldFilm)) : std::nullopt);
  if (!desaturated) ApplyEffectSteps(f, v);
  if (!preview && &frame32 != &Bitmap) Bitmap = frame32.convertToFormat(Bitmap.format());
  Session().EffectBusy.store(false);
}
