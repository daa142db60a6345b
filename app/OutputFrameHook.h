#pragma once
// What the encoder's frame hook does to every decoded picture of a run: the
// visible layers from the last index down to 0 (index 0 ends on top), then
// the whole-frame effects, always. Runs on the encoder's thread.

#include <QRect>

#include <cstdint>
#include <vector>

#include "layers/Layers.h"

void DrawOutputFrame(TFrameBitmap& Bitmap, int64_t FrameTime);

// The parts of a Width x Height frame DrawOutputFrame may change at
// FrameTime: each visible layer's drawn bounds, or the whole frame when an
// effect is set; none when it changes nothing.
std::vector<QRect> OutputFrameRegion(int64_t FrameTime, int Width, int Height);

// Whether DrawOutputFrame draws at time To exactly what it draws at time From
// onto the same pixels: no effect is set and no visible layer moves.
bool OutputFrameStill(int64_t From, int64_t To);
