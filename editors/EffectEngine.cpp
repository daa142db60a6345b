#include "editors/EffectEngine.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "app/Globals.h"
#include "layers/FastFX_Oxbrel.h"
#include "layers/Random.h"
#include "platform/gfx/FastBMPOps.h"

using gfx::TFastBMP;

bool TEffectValues::Any() const {
  return Mirror || Flip || Lightness || Contrast || Saturation || Mosaic || Blur || Sharpen || Emboss || Noise ||
         OldFilm;
}

TEffectValues CurrentEffectValues() {
  const TEffectParams& p = EffectParams;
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

void ApplyEffectSteps(TFastBMP& F, const TEffectValues& v) {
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
  if (v.OldFilm) layers::Saturation(F, std::max(0, 255 - 25 * v.OldFilm));
}

// ---- the overlay clip ----

bool TOldFilmClip::Open(const QString& path) {
  if (!decoder_.LoadFile(path)) return false;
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

void TEffectEngine::DrawLines(TFastBMP& scratch, int frameWidth) {
  // Every line present now draws once; a replacement draws from the next frame.
  const size_t n = lines_.size();
  for (size_t i = 0; i < n; ++i) {
    lines_[i]->DrawStep(scratch);
    if (lines_[i]->Done) {
      lines_[i]->Release();
      lines_[i] = nullptr;
      lines_.push_back(TOLDLine::CreateRandom(frameWidth));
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
void BreakUpLines(const TFastBMP& frame, TFastBMP& scratch, const std::set<int>& columns) {
  const double total = double((frame.Width * 3 + 3) & ~3) * frame.Height;
  const double draws = double(frame.Width) * frame.Height;
  const double hit = 1.0 - std::exp(draws * std::log1p(-1.0 / total));
  std::mt19937_64 gen(layers::RandomBits());
  std::bernoulli_distribution restored(hit);
  for (int column : columns)
    for (int y = 0; y < frame.Height; ++y)
      for (int c = 0; c < 3; ++c)
        if (restored(gen)) scratch.Row(y)[3 * column + c] = frame.Row(y)[3 * column + c];
}

}  // namespace

void TEffectEngine::OldFilmOverlay(const TFastBMP& frame, TFastBMP& scratch) {
  scratch = frame;
  std::set<int> columns;
  for (const TOLDLine* line : lines_)
    if (line->Column() >= 0 && line->Column() < frame.Width) columns.insert(line->Column());
  DrawLines(scratch, frame.Width);
  BreakUpLines(frame, scratch, columns);

  if (!clip_.Advance() || !clip_.CopyFrame(clipFrame_)) return;  // no clip picture: lines only
  if (stretched_.Width != frame.Width || stretched_.Height != frame.Height)
    stretched_.SetSize(frame.Width, frame.Height);
  gfx::SmoothResize(clipFrame_, stretched_);
  TFastBMP multiplied(frame.Width, frame.Height);
  layers::MultiplyBlend(multiplied, scratch, stretched_, 255);
  scratch = std::move(multiplied);
}

void TEffectEngine::Pass(QImage& Bitmap, QImage* preview) {
  EffectBusy.store(true);
  const TEffectValues v = CurrentEffectValues();
  if (!v.Any() && !preview) {  // the frame would come back unchanged
    EffectBusy.store(false);
    return;
  }
  QImage converted;
  QImage& frame32 = (Bitmap.format() == QImage::Format_RGB32 || Bitmap.format() == QImage::Format_ARGB32)
                        ? Bitmap
                        : (converted = Bitmap.convertToFormat(QImage::Format_RGB32));
  TFastBMP F(frame32.width(), frame32.height());
  gfx::CopyFromFrame(frame32, 0, 0, F);
  if (v.OldFilm) {
    TFastBMP scratch;
    OldFilmOverlay(F, scratch);
    F = std::move(scratch);
  }
  ApplyEffectSteps(F, v);
  if (preview) {
    if (preview->size() != frame32.size() || preview->format() != QImage::Format_RGB32)
      *preview = QImage(frame32.size(), QImage::Format_RGB32);
    gfx::CopyToFrame(F, *preview, 0, 0);
  } else {
    gfx::CopyToFrame(F, frame32, 0, 0);
    if (&frame32 != &Bitmap) Bitmap = frame32.convertToFormat(Bitmap.format());
  }
  EffectBusy.store(false);
}
