#pragma once
// Scrolling mode: the text moves through a window built as a colour and a
// mask buffer, which is faded at its ends and composed onto the frame. From
// one frame to the next the window is mostly the same pixels moved, so the
// last window is kept and moved where it can be; only what it did not hold
// is drawn.

#include <vector>

#include "layers/TextLayerModes.h"

namespace layers {

struct ScrollGeometry {
  int Width = 0;   // window size
  int Height = 0;
  int StartX = 0;  // first line's origin in the window (baseline)
  double StartY = 0;
  double Distance = 0;  // travelled so far
  bool Moving = false;  // the frame time has reached the first key time
};

// Window size, first origin and travelled distance for text height TH, block
// width BW and line step LH.
ScrollGeometry ComputeScrollGeometry(const TMyTEXT_LAYER& s, int lineCount, double TH, double BW, double LS,
                                     int64_t currentTime, int64_t firstKeyTime);

// What each position (from the near edge) of a window `length` long loses to
// the edge fades, at most 255; empty without fades.
std::vector<uint8_t> ScrollFadeLoss(int length, bool fadeFar, bool fadeNear);

// Subtracts the edge fades from a window mask.
void ApplyScrollFades(QImage& mask, bool vertical, bool fadeFar, bool fadeNear);

class ScrollWindow {
 public:
  ScrollWindow(TextDrawContext& ctx, double TH, double BW, int64_t firstKeyTime);
  // Places every copy of line j; `a` is its alignment offset.
  void DrawLine(int j, double a);
  // Draws the placed copies, fades and composes the window onto the frame.
  void Finish();

 private:
  using ScrollCopy = TextRenderCache::ScrollCopy;
  void DrawCopies(int j, double x, double y, bool shadow);
  bool Keeps() const;
  bool Move();
  void Redraw();
  void Allocate();
  // Clears the window's part `r` (window coordinates) to the background, and
  // then draws every copy inside it.
  void ClearPart(const QRect& r);
  void Repaint(const QRect& r);
  const LineSprite& SpriteOf(const ScrollCopy& copy);
  QRect BoundsOf(const ScrollCopy& copy, const LineSprite& sprite) const;

  TextDrawContext& ctx_;
  const TMyTEXT_LAYER& s_;
  double TH_;
  double BW_;
  double LH_;
  int N_;
  bool vertical_;
  ScrollGeometry g_;
  Rgb background_;
  TextRenderCache::ScrollBuffers& buffers_;
  std::vector<ScrollCopy> copies_;  // this frame's, in drawing order
};

}  // namespace layers
