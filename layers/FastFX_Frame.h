#pragma once
// The whole-frame effects on 32-bit frames (blue, green, red, then a fourth
// byte), in place. Each gives the colour bytes its 24-bit namesake in
// FastFX_Oxbrel.h gives and leaves every pixel opaque (fourth byte 255), also
// when its amount changes no colour.

#include <cstdint>

#include "platform/gfx/FastBMP.h"
#include "platform/gfx/FastBMPOps.h"

namespace layers {

void FlipHorizontal(const gfx::TFrameView& F);
void FlipVertical(const gfx::TFrameView& F);
void Mosaic(const gfx::TFrameView& F, int32_t XSize, int32_t YSize);
void Contrast(const gfx::TFrameView& F, int32_t Amount);
void Lightness(const gfx::TFrameView& F, int32_t Amount);
void Saturation(const gfx::TFrameView& F, int32_t Amount);
void AddColorNoise(const gfx::TFrameView& F, int32_t Amount);
void GaussianBlur(const gfx::TFrameView& F, int32_t Amount);
void Sharpen(const gfx::TFrameView& F, int32_t Dist);
void Emboss(const gfx::TFrameView& F);
// With B the bilinear stretch of `Src` to the frame's size (as
// gfx::SmoothResize makes it): F := B + floor(Amount * (F * B / 255 - B) / 256)
// byte by byte, modulo 256; what MultiplyBlend(Dst, F, B, Amount) leaves in Dst.
void MultiplyStretched(const gfx::TFrameView& F, const gfx::TFastBMP& Src, int32_t Amount);
// MultiplyStretched, then Saturation(F, ThenSaturation), each row desaturated
// while it is still in the cache.
void MultiplyStretched(const gfx::TFrameView& F, const gfx::TFastBMP& Src, int32_t Amount, int32_t ThenSaturation);

}  // namespace layers
