#include "layers/TextLayerScroll.h"

#include <QPainter>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace layers {

namespace {
constexpr int kMaxWindowSide = 16384;
constexpr int kMargin = 5;

int WindowSide(double v) { return std::clamp(RoundInt(v), 1, kMaxWindowSide); }

// The preview's mark of the window border: stippled white and black on the
// colour buffer, solid white on the mask.
void MarkBorder(QImage& colour, QImage& mask) {
  // The half-pixel inset centres the line on the outermost pixels. The mask's pen of 1 covers just
  // those, and the colour pens of 3 reach one pixel further in.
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
    // Dash lengths count in pen widths: 5/3 of a pen of 3 is 5 pixels of white, then 5 where the
    // black below shows.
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
  const bool vertical = s.ScrollDirection != TScrollDirection::Horizontal;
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

std::vector<uint8_t> ScrollFadeLoss(int length, bool fadeFar, bool fadeNear) {
  if ((!fadeFar && !fadeNear) || length <= 0) return {};
  const int q = RoundInt(0.25 * length);
  const double step = 255.0 / q;
  auto amount = [](double v) { return !(v < 255) ? 255 : std::max(0, RoundInt(v)); };
  // Positions counted from 1; the far fade comes first, and both stop at 0,
  // so they add up. A loss of 255 or more clears a pixel.
  std::vector<uint8_t> bytes(length);
  for (int pos = 1; pos <= length; ++pos) {
    int loss = 0;
    if (fadeFar && pos >= length - q) loss += amount(step * (pos - (length - q) + 1));
    if (fadeNear && pos < q) loss += amount(std::max(0.0, 255.0 - step * (pos - 1)));
    bytes[pos - 1] = static_cast<uint8_t>(std::min(loss, 255));
  }
  return bytes;
}

void ApplyScrollFades(QImage& mask, bool vertical, bool fadeFar, bool fadeNear) {
  const int w = mask.width();
  const int h = mask.height();
  const std::vector<uint8_t> bytes = ScrollFadeLoss(vertical ? h : w, fadeFar, fadeNear);
  if (bytes.empty()) return;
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
      vertical_(ctx.State().ScrollDirection != TScrollDirection::Horizontal),
      g_(ComputeScrollGeometry(ctx.State(), ctx.LineCount(), TH, BW, ctx.LineSpacing, ctx.Layer.CurrentTime,
                               firstKeyTime)),
      background_(ColourOf(ctx.State().Color)),
      buffers_(ctx.Cache.Scroll) {
  const double O = s_.X / 100 * ctx.Frame.width();
  const double P = s_.Y / 100 * ctx.Frame.height();
  ctx.State().HitRect = {RoundInt(O), RoundInt(P - TH), RoundInt(O + g_.Width), RoundInt(P - TH + g_.Height)};
}

void ScrollWindow::DrawLine(int j, double a) {
  if (!g_.Moving) return;
  double x = g_.StartX;
  // Lines that are not left-aligned replace the start position with their own offset: from the
  // margin when moving vertically, from the right edge of the window when moving horizontally.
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
  auto drawAt = [&](double px, double py) {
    QPoint pixel;
    const SpriteKey key = StraightLineKey(j, px, py, angle, pen, pixel);
    copies_.push_back({key, pixel, paint, QRect()});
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
  if (!Move()) Redraw();
  buffers_.Window = QSize(g_.Width, g_.Height);
  buffers_.Background = background_;
  buffers_.Generation = ctx_.Cache.Generation();
  buffers_.Copies = std::move(copies_);

  const std::vector<uint8_t> none;
  const std::vector<uint8_t> loss = ScrollFadeLoss(vertical_ ? g_.Height : g_.Width, s_.FadeFar, s_.FadeNear);
  const MaskedSource source{buffers_.Colour, buffers_.Mask, QRect(buffers_.Origin, buffers_.Window),
                            vertical_ ? none : loss, vertical_ ? loss : none};
  const double O = s_.X / 100 * ctx_.Frame.width();
  const double P = s_.Y / 100 * ctx_.Frame.height();
  ComposeMasked(source, ctx_.Frame, RoundInt(O), RoundInt(P - TH_ - kMargin), s_.Opacity);
}

const LineSprite& ScrollWindow::SpriteOf(const ScrollCopy& copy) {
  return ctx_.Cache.Sprite(copy.Key, copy.Pixel, QRect(0, 0, g_.Width, g_.Height));
}

QRect ScrollWindow::BoundsOf(const ScrollCopy& copy, const LineSprite& sprite) const {
  QRect bounds;
  for (const gfx::Coverage* cov : {&sprite.Fill, &sprite.Outline}) {
    if (cov->Empty()) continue;
    // In 64 bits: a copy may lie far outside the window.
    const int64_t x = int64_t{copy.Pixel.x()} + cov->Left;
    const int64_t y = int64_t{copy.Pixel.y()} + cov->Top;
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(x + cov->Width, g_.Width);
    const int64_t bottom = std::min<int64_t>(y + cov->Height, g_.Height);
    if (left < right && top < bottom) {
      bounds |= QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top));
    }
  }
  return bounds;
}

// Whether the kept window was drawn as this frame's would be, but for
// where its copies lie.
bool ScrollWindow::Keeps() const {
  return buffers_.Valid && ctx_.IsOutput && buffers_.Window == QSize(g_.Width, g_.Height) &&
         buffers_.Background == background_ && buffers_.Generation == ctx_.Cache.Generation();
}

// Moves the kept window by the shift that carries most of its copies onto
// this frame's, in order, and draws what that leaves out: the part moved in
// and wherever a copy appears or disappears. A pixel's colour depends only
// on the copies over it in their order, so everything else is already right.
namespace {

using ScrollCopy = TextRenderCache::ScrollCopy;

bool Alike(const ScrollCopy& a, const ScrollCopy& b) { return a.Key == b.Key && a.Paint == b.Paint; }

// For shift d, which kept copy each copy is (or -1), matched in order; the
// number matched.
int MatchCopies(const std::vector<ScrollCopy>& now, const std::vector<ScrollCopy>& kept, QPoint d,
                std::vector<int>& match) {
  int count = 0;
  size_t next = 0;
  match.assign(now.size(), -1);
  for (size_t i = 0; i < now.size(); ++i) {
    for (size_t k = next; k < kept.size(); ++k) {
      if (Alike(now[i], kept[k]) && kept[k].Pixel + d == now[i].Pixel) {
        match[i] = static_cast<int>(k);
        next = k + 1;
        ++count;
        break;
      }
    }
  }
  return count;
}

// The shift that carries most kept copies onto this frame's, and the
// matching; false when none carries any.
bool BestShift(const std::vector<ScrollCopy>& now, const std::vector<ScrollCopy>& kept, QPoint& shift,
               std::vector<int>& match) {
  shift = QPoint();
  match.clear();
  if (now.empty() && kept.empty()) return true;
  int best = 0;
  std::vector<int> trial;
  // The shift is that of the first copies unless they have just come in.
  for (size_t i = 0; i < std::min<size_t>(now.size(), 2); ++i) {
    for (const ScrollCopy& before : kept) {
      if (!Alike(now[i], before)) continue;
      const QPoint d = now[i].Pixel - before.Pixel;
      const int count = MatchCopies(now, kept, d, trial);
      if (count > best) {
        best = count;
        shift = d;
        match = trial;
      }
    }
  }
  return best > 0;
}

}  // namespace

bool ScrollWindow::Move() {
  // Matching is quadratic: windows of very many copies are drawn afresh.
  constexpr size_t kMaxCopies = 64;
  const std::vector<ScrollCopy>& kept = buffers_.Copies;
  if (!Keeps() || copies_.size() > kMaxCopies || kept.size() > kMaxCopies) return false;
  QPoint shift;
  std::vector<int> match;
  if (!BestShift(copies_, kept, shift, match)) return false;
  if (std::abs(shift.x()) >= g_.Width || std::abs(shift.y()) >= g_.Height) return false;
  const QPoint origin = buffers_.Origin - shift;
  if (origin.x() < 0 || origin.y() < 0 || origin.x() + g_.Width > buffers_.Colour.width() ||
      origin.y() + g_.Height > buffers_.Colour.height()) {
    return false;
  }

  const QRect window(0, 0, g_.Width, g_.Height);
  QRegion stale = QRegion(window).subtracted(QRegion(window.translated(shift)));
  std::vector<bool> keptMatched(kept.size(), false);
  for (size_t i = 0; i < copies_.size(); ++i) {
    const LineSprite& sprite = SpriteOf(copies_[i]);
    if (sprite.Clipped) return false;
    copies_[i].Bounds = BoundsOf(copies_[i], sprite);
    if (match[i] < 0) {
      stale += copies_[i].Bounds;
    } else {
      keptMatched[match[i]] = true;
    }
  }
  for (size_t k = 0; k < kept.size(); ++k) {
    if (!keptMatched[k]) stale += kept[k].Bounds.translated(shift);
  }
  buffers_.Origin = origin;
  for (const QRect& r : stale.intersected(window)) Repaint(r);
  return true;
}

void ScrollWindow::Allocate() {
  // Room to move the window by its own length before it is drawn afresh
  // (the text moves left or up), unless that would take much memory; the
  // preview's window is drawn afresh every frame.
  constexpr int64_t kMaxRoomArea = 4 << 20;
  QSize size(g_.Width, g_.Height);
  if (ctx_.IsOutput && int64_t{g_.Width} * g_.Height <= kMaxRoomArea) {
    if (vertical_) {
      size.rheight() *= 2;
    } else {
      size.rwidth() *= 2;
    }
  }
  if (buffers_.Colour.size() != size || buffers_.Mask.size() != size) {
    buffers_.Colour = QImage(size, QImage::Format_RGB32);
    buffers_.Mask = QImage(size, QImage::Format_Grayscale8);
  }
}

void ScrollWindow::Redraw() {
  Allocate();
  buffers_.Origin = QPoint(0, 0);
  const QRect window(0, 0, g_.Width, g_.Height);
  ClearPart(window);
  if (!ctx_.IsOutput) MarkBorder(buffers_.Colour, buffers_.Mask);
  bool clipped = false;
  for (ScrollCopy& copy : copies_) {
    const LineSprite& sprite = SpriteOf(copy);
    clipped = clipped || sprite.Clipped;
    copy.Bounds = BoundsOf(copy, sprite);
    PaintOntoBuffers(buffers_.Colour, buffers_.Mask, sprite, copy.Pixel, copy.Paint, window);
  }
  // Sprites rasterised only inside the window hold for one placement.
  buffers_.Valid = ctx_.IsOutput && !clipped;
}

void ScrollWindow::ClearPart(const QRect& r) {
  const QRgb fill = qRgb(background_.R, background_.G, background_.B);
  const QRect b = r.translated(buffers_.Origin);
  for (int y = b.top(); y <= b.bottom(); ++y) {
    QRgb* c = reinterpret_cast<QRgb*>(buffers_.Colour.scanLine(y)) + b.left();
    std::fill(c, c + b.width(), fill);
    std::memset(buffers_.Mask.scanLine(y) + b.left(), 0, static_cast<size_t>(b.width()));
  }
}

void ScrollWindow::Repaint(const QRect& r) {
  ClearPart(r);
  const QRect clip = r.translated(buffers_.Origin);
  for (const ScrollCopy& copy : copies_) {
    PaintOntoBuffers(buffers_.Colour, buffers_.Mask, SpriteOf(copy), copy.Pixel + buffers_.Origin, copy.Paint, clip);
  }
}

}  // namespace layers
