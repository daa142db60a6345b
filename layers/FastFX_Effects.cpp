/*
 * Defines effects on 24-bit bitmaps with empty bodies: a call returns at once, reads none of its
 * arguments and leaves the pixels of the bitmaps passed to it as they were.
 */
#include "layers/FastFX_Oxbrel.h"

namespace layers {

void Contrast(TFastBMP& Bmp, int32_t Amount) {}
void Saturation(TFastBMP& Bmp, int32_t Amount) {}
void Lightness(TFastBMP& Bmp, int32_t Amount) {}
void MultiplyBlend(TFastBMP& Dst, TFastBMP& A, const TFastBMP& B, int32_t Amount) {}
void FlipHorizontal(TFastBMP& Bmp) {}
void FlipVertical(TFastBMP& Bmp) {}
void AddColorNoise(TFastBMP& Bmp, int32_t Amount) {}
void SplitBlur(TFastBMP& Bmp, int32_t Dist) {}
void GaussianBlur(TFastBMP& Bmp, int32_t Amount) {}
void Sharpen(TFastBMP& Bmp, int32_t Dist) {}
void Emboss(TFastBMP& Bmp) {}
void Mosaic(TFastBMP& Bmp, int32_t XSize, int32_t YSize) {}

}  // namespace layers
