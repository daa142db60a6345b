/*
 * Stateless conversions between pixels and percent, with halves rounded to even.
 */
#include "editors/PictureEditorMath.h"

#include "layers/KeyframeRule.h"

namespace editors {
namespace {

int RoundEven(double v) { return int(layers::RoundHalfEven(v)); }

void FitAxis(int box, double size, int& from, int& to) {
  // An odd leftover pixel goes after the picture: box 100 and size 75 leave 25, so it spans 12 to
  // 87.
  from = box > size ? RoundEven(box - size) / 2 : 0;
  to = RoundEven(size) + from;
}

}  // namespace

int32_t SizePercentAtKnob(int left) { return RoundEven((left - kSizeKnobLeft) * 100.0 / 21.0); }

// Knob positions are coarser than percents: 50 gives 10.5, rounded to 10, which reads back as 48.
int KnobAtSizePercent(int32_t percent) { return RoundEven(percent * 0.21) + kSizeKnobLeft; }

QRect PictureBoxFit(int width, int height, int bw, int bh) {
  if (width <= 0 || height <= 0) return {};
  const double a = double(width) / height;
  // Starts at full box height, then shrinks: 400 x 200 in 100 x 100 goes from 200 x 100 to 100 x
  // 50.
  double dw = bh * a;
  double dh = dw / a;
  if (dw > bw) {
    dw = bw;
    dh = bw / a;
  }
  if (dh > bh) {
    dh = bh;
    dw = bh * a;
  }
  int x0, x1, y0, y1;
  FitAxis(bw, dw, x0, x1);
  FitAxis(bh, dh, y0, y1);
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

QPointF PicturePresetPosition(int column, int row, int W, int H, int32_t pw, int32_t ph) {
  if (W <= 0 || H <= 0) return {};
  double x = 5, y = 5;
  if (column == 1) x = RoundEven((W - pw) / 2.0 / W * 100);
  if (column == 2) x = RoundEven(double(W - pw) / W * 100);
  if (row == 1) y = RoundEven((H / 2.0 - ph / 2.0) / H * 100);
  if (row == 2) y = RoundEven(double(H - ph) / H * 100);
  return {x, y};
}

}  // namespace editors
