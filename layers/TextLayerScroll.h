#pragma once
// Scrolling mode: the text moves through a window built as a colour and a
// mask buffer, which is faded at its ends and composed onto the frame.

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

// Subtracts the edge fades from a window mask.
void ApplyScrollFades(QImage& mask, bool vertical, bool fadeFar, bool fadeNear);

class ScrollWindow {
 public:
  ScrollWindow(TextDrawContext& ctx, double TH, double BW, int64_t firstKeyTime);
  // Draws every copy of line j; `a` is its alignment offset.
  void DrawLine(int j, double a);
  // Fades and composes the window onto the frame.
  void Finish();

 private:
  void DrawCopies(int j, double x, double y, bool shadow);

  TextDrawContext& ctx_;
  const TMyTEXT_LAYER& s_;
  double TH_;
  double BW_;
  double LH_;
  int N_;
  bool vertical_;
  ScrollGeometry g_;
  QImage& colour_;
  QImage& mask_;
};

}  // namespace layers
