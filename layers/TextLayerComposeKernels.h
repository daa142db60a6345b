#pragma once
// The row routine of ComposeMasked, portable and for AVX2 (the latter not in
// a build without CPU dispatch).

#include <cstdint>

namespace layers {

// n pixels of the 32-bit colour row s through the grey mask row m onto the
// 32-bit frame row d: m loses rowLoss and, when `loss` is given, loss[x]
// (stopping at 0), a = max(m + opacity - 255, 0) and the three colour bytes
// become d + floor(a (s - d) / 256); d's fourth byte is kept. Opacity 1..255.
void ComposeGreyRow(const uint8_t* s, const uint8_t* m, const uint8_t* loss, uint8_t rowLoss, uint8_t* d, int64_t n,
                    int opacity);
// The same for the first n rounded down to 16 pixels; returns that count.
int64_t ComposeGreyRowAvx2(const uint8_t* s, const uint8_t* m, const uint8_t* loss, uint8_t rowLoss, uint8_t* d,
                           int64_t n, int opacity);

}  // namespace layers
