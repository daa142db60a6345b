#pragma once
// The picture editor's arithmetic: the size knobs, the picture box fit and
// the nine position presets.

#include <QPointF>
#include <QRect>

#include <cstdint>

namespace editors {

inline constexpr int kSizeKnobLeft = 669;
inline constexpr int kSizeKnobRight = 711;
inline constexpr int kSizeKnobRest = 690;  // 100 %

// round((left - 669) * 100 / 21), halves to even: 0..200 over the knob's run.
int32_t SizePercentAtKnob(int left);
int KnobAtSizePercent(int32_t percent);
// The knob may move to `left` only strictly inside 668..712.
inline bool SizeKnobMayMoveTo(int left) { return left > kSizeKnobLeft - 1 && left < kSizeKnobRight + 1; }

// Where a width x height picture is drawn in a box of bw x bh, shape kept.
QRect PictureBoxFit(int width, int height, int bw, int bh);

// X and Y in whole percent for preset column and row 0..2 on a W x H frame
// with a picture drawn pw x ph.
QPointF PicturePresetPosition(int column, int row, int W, int H, int32_t pw, int32_t ph);

}  // namespace editors
