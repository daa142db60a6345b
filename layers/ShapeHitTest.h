#pragma once
// Whether a point of the preview lies on a shape layer's outline.

#include "layers/Layers.h"

// A point in frame pixels, single precision.
struct TFloatPoint {
  float X = 0;
  float Y = 0;
};

// True when P lies within 5 pixels of a side of the shape's outline (the
// sides' bounding boxes widened by 5 pixels bound the test).
bool ShapeHitTest(const TSignLayer& Layer, const TFloatPoint& P);
