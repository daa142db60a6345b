#include "layers/TextLayerScroll.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace layers {

namespace {
constexpr int kMaxWindowSide = 16384;
constexpr int kMargin = 5;

int WindowSide(double v) { return std::clamp(RoundInt(v), 1, kMaxWindowSide); }

// The preview's mark of the window border: stippled white and black on the
// colour buffer, solid white on the mask.
void MarkBorder(QImage& colour, QImage& mask) {
  const QPolygonF border({QPointF(0.5, 0.5), QPointF(colour.width() - 0.5, 0.5),
                          QPointF(colour.width() - 0.5, colour.height() - 0.5), QPointF(0.5, colour.height() - 0.5)});
  {
    QPainter p(&colour);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen black(Qt::black, 3);
    black.setJoinStyle(Qt::MiterJoin);
    p.setPen(black);
    p.drawPolygon(border);
    QPen white(Qt::white, 3);
    white.setJoinStyle(Qt::MiterJoin);
    white.setCapStyle(Qt::FlatCap);
    white.setDashPattern({5.0 / 3, 5.0 / 3});
    p.setPen(white);
    p.drawPolygon(border);
  }
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 1));
    p.drawPolygon(border);
  }
}
}  // namespace

ScrollGeometry ComputeScrollGeometry(const TMyTEXT_LAYER& s, int N, double TH, double BW, double LS,
                                     int64_t currentTime, int64_t firstKeyTime) {
  ScrollGeometry g;
  const int shadow = s.Shadow ? std::abs(DrawnShadowOffset(s.ShadowOffset)) : 0;
  const double window = std::clamp(s.ScrollWindow, 1.0, 10000.0);
  const double LH = TH + LS;
  const bool vertical = s.ScrollDirection != 0;
  if (vertical) {
    g.Width = WindowSide(RoundInt(TH * 0.1) + BW + shadow + 10);
    g.Height = WindowSide(RoundInt(window) + shadow + RoundInt(TH * 0.38) + 10.0);
    g.StartX = s.ShadowOffset < 1 ? shadow + kMargin : kMargin;
    g.StartY = g.Height + TH;
  } else {
    g.Width = WindowSide(RoundInt(window) + 10.0 + shadow);
    g.Height = WindowSide(N * TH + (N - 1) * LS + 10 + shadow + RoundInt(TH * 0.38));
    g.StartX = g.Width;
    // Lifted by the lines below the first, so that every line stays inside.
    g.StartY = s.ShadowOffset > 0 ? TH + kMargin : g.Height - kMargin - (N - 1) * LH;
  }
  g.Moving = currentTime >= firstKeyTime;
  const double slowness = s.ScrollSlowness;
  g.Distance = static_cast<double>(currentTime - firstKeyTime) / 100000.0 / (slowness / 100.0);
  if (!std::isfinite(g.Distance)) g.Moving = false;
  return g;
}

void ApplyScrollFades(QImage& mask, bool vertical, bool fadeFar, bool fadeNear) {
  if (!fadeFar && !fadeNear) return;
  const int w = mask.width();
  const int h = mask.height();
  const int length = vertical ? h : w;
  const int q = RoundInt(0.25 * length);
  const double step = 255.0 / q;
  auto amount = [](double v) { return !(v < 255) ? 255 : std::max(0, RoundInt(v)); };
  // What each row (vertical) or column (horizontal) loses, positions counted
  // from 1; the far fade comes first, and both stop at 0, so they add up.
  std::vector<int> loss(length, 0);
  for (int pos = 1; pos <= length; ++pos) {
    if (fadeFar && pos >= length - q) loss[pos - 1] += amount(step * (pos - (length - q) + 1));
    if (fadeNear && pos < q) loss[pos - 1] += amount(std::max(0.0, 255.0 - step * (pos - 1)));
  }
  // A loss of 255 or more clears a pixel: kept in bytes, the subtraction
  // runs many pixels at a time.
  std::vector<uint8_t> bytes(loss.size());
  for (size_t i = 0; i < loss.size(); ++i) bytes[i] = static_cast<uint8_t>(std::min(loss[i], 255));
  auto subtract = [](uint8_t p, uint8_t k) { return static_cast<uint8_t>(p > k ? p - k : 0); };
  for (int r = 0; r < h; ++r) {
    uint8_t* row = mask.scanLine(r);
    if (vertical) {
      const uint8_t k = bytes[r];
      if (k == 0) continue;
      for (int c = 0; c < w; ++c) row[c] = subtract(row[c], k);
    } else {
      const uint8_t* k = bytes.data();
      for (int c = 0; c < w; ++c) row[c] = subtract(row[c], k[c]);
    }
  }
}

ScrollWindow::ScrollWindow(TextDrawContext& ctx, double TH, double BW, int64_t firstKeyTime)
    : ctx_(ctx),
      s_(ctx.State()),
      TH_(TH),
      BW_(BW),
      LH_(TH + ctx.LineSpacing),
      N_(ctx.LineCount()),
      vertical_(ctx.State().ScrollDirection != 0),
      g_(ComputeScrollGeometry(ctx.State(), ctx.LineCount(), TH, BW, ctx.LineSpacing, ctx.Layer.CurrentTime,
                               firstKeyTime)),
      colour_(ctx.Cache.ScrollColour),
      mask_(ctx.Cache.ScrollMask) {
  if (colour_.size() != QSize(g_.Width, g_.Height)) {
    colour_ = QImage(g_.Width, g_.Height, QImage::Format_RGB32);
    mask_ = QImage(g_.Width, g_.Height, QImage::Format_Grayscale8);
  }
  const Rgb c = ColourOf(s_.Color);
  colour_.fill(qRgb(c.R, c.G, c.B));
  mask_.fill(0);
  if (!ctx.IsOutput) MarkBorder(colour_, mask_);
  const double O = s_.X / 100 * ctx.Frame.width();
  const double P = s_.Y / 100 * ctx.Frame.height();
  ctx.State().HitRect = {RoundInt(O), RoundInt(P - TH), RoundInt(O + g_.Width), RoundInt(P - TH + g_.Height)};
}

void ScrollWindow::DrawLine(int j, double a) {
  if (!g_.Moving) return;
  double x = g_.StartX;
  if (!s_.AlignLeft) x = RoundInt(vertical_ ? kMargin + a : g_.Width + a);
  const double y = g_.StartY + j * LH_;
  if (s_.Shadow) DrawCopies(j, x, y, true);
  DrawCopies(j, x, y, false);
}

void ScrollWindow::DrawCopies(int j, double x, double y, bool shadow) {
  const int sh = shadow ? DrawnShadowOffset(s_.ShadowOffset) : 0;
  const int pen = OutlinePen(s_);
  const bool stroke = s_.Stroke;
  CopyPaint paint;
  if (shadow) {
    const Rgb sc = ColourOf(s_.ShadowColor);
    paint.FillColour = paint.OutlineColour = sc;
    if (stroke) {
      paint.OutlineAlpha = vertical_ ? 255 : 128;
      paint.FillAlpha = s_.FillInterior ? 128 : 0;
      paint.MaskOutlineAlpha = 128;
      paint.MaskFillAlpha = s_.FillInterior ? 128 : 0;
    } else {
      paint.FillAlpha = 255;
      paint.MaskFillAlpha = 128;
    }
  } else {
    paint.OutlineColour = ColourOf(s_.Color);
    if (stroke) {
      paint.OutlineAlpha = 255;
      paint.FillColour = ColourOf(s_.FillColor);
      paint.FillAlpha = s_.FillInterior ? 255 : 0;
      paint.MaskOutlineAlpha = 255;
      paint.MaskFillAlpha = s_.FillInterior ? 255 : 0;
    } else {
      paint.FillColour = ColourOf(s_.Color);
      paint.FillAlpha = 255;
      paint.MaskFillAlpha = 255;
    }
  }
  const int angle = static_cast<int32_t>(s_.RotationTotal);
  const QRect target(0, 0, g_.Width, g_.Height);
  auto drawAt = [&](double px, double py) {
    QPoint pixel;
    const LineSprite& sprite = StraightLineSprite(ctx_, j, px, py, angle, pen, target, pixel);
    PaintOntoBuffers(colour_, mask_, sprite, pixel, paint);
  };

  const double N = N_;
  double u = (vertical_ ? y : x) - g_.Distance;
  const double extra = shadow ? sh : 0;
  // Visibility of the first copy, of a repeated copy, and whether another
  // copy follows; one table row per direction and kind.
  auto firstVisible = [&](double v) {
    if (vertical_) return shadow || stroke ? v > 0 : v > RoundInt(-0.38 * LH_);
    return BW_ + v + extra > 0;
  };
  auto repeatVisible = [&](double v) {
    return vertical_ ? (N - 1) * LH_ + v + LH_ + extra > 0 : BW_ + v + extra > 0;
  };
  auto another = [&](double v) {
    return vertical_ ? g_.Height > (N - 1) * LH_ + v + ctx_.LineSpacing + extra : g_.Width > BW_ + v + extra;
  };
  auto place = [&](double v) {
    if (vertical_) {
      drawAt(x + sh, v + sh);
    } else {
      drawAt(v + sh, y + sh);
    }
  };

  if (firstVisible(u)) place(u);
  const double step = vertical_ ? N * LH_ : BW_;
  if (!s_.ScrollRepeat || !(step > 0)) return;
  // Copies wholly before the window are skipped in one jump.
  const double lead = vertical_ ? (N - 1) * LH_ + LH_ + extra : BW_ + extra;
  if (u + lead < 0) u += std::floor(-(u + lead) / step) * step;
  while (another(u)) {
    u += step;
    if (repeatVisible(u)) place(u);
  }
}

void ScrollWindow::Finish() {
  ApplyScrollFades(mask_, vertical_, s_.FadeFar, s_.FadeNear);
  const double O = s_.X / 100 * ctx_.Frame.width();
  const double P = s_.Y / 100 * ctx_.Frame.height();
  ComposeMasked(colour_, mask_, ctx_.Frame, RoundInt(O), RoundInt(P - TH_ - kMargin), s_.Opacity);
}

}  // namespace layers
