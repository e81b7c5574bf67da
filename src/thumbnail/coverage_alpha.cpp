// Coverage to alpha, pixel by pixel, in integers.
//
// A pixel of the box filter averages n samples, k of them on a face. The
// reduction truncates: over black a channel is B = floor(S / n), over white
// W = floor((S + (n - k) * 255) / n), where S is the covered samples' sum.
// So W - B is floor(y) or floor(y) + 1 with y = (n - k) * 255 / n, and
// 255 - (W - B) is ceil(a) or ceil(a) - 1 for the true coverage a = 255 k / n:
// less than one step from it. A pixel half covered at 2 x 2 (a = 127.5) gives
// 128 or 127. Nothing covered (S = 0, k = 0) gives exactly 0, everything
// covered (W = B) exactly 255. The three channels' steps fall independently,
// so their differences are averaged, rounded to nearest.
#include "thumbnail/coverage_alpha.h"

#include <stdexcept>

namespace world3d {

uint8_t CoverageAlpha(const uint8_t* AOverBlack, const uint8_t* AOverWhite) {
  int32_t uncovered = 0;  // 0..765: the three channels' differences
  for (int channel = 0; channel < 3; ++channel) {
    // The truncating reduction is monotonic, so white never falls below
    // black; a frame drawn otherwise counts as covered there.
    const int32_t difference = int32_t(AOverWhite[channel]) - int32_t(AOverBlack[channel]);
    if (difference > 0) uncovered += difference;
  }
  // The mean of the three, rounded: a third never ends in a half.
  return uint8_t(255 - (uncovered + 1) / 3);
}

uint8_t UnpremultipliedChannel(uint8_t AOverBlack, uint8_t AAlpha) {
  if (AAlpha == 0) return 0;
  // Over black the channel holds colour x alpha / 255 (truncated); divided
  // back, rounded to nearest, halves to even. Truncation can leave it a step
  // above the true product, so the quotient is limited to 255.
  const uint32_t numerator = uint32_t(AOverBlack) * 255u;
  uint32_t quotient = numerator / AAlpha;
  const uint32_t twiceRemainder = 2u * (numerator % AAlpha);
  if (twiceRemainder > AAlpha || (twiceRemainder == AAlpha && (quotient & 1u) != 0)) ++quotient;
  return uint8_t(quotient > 255u ? 255u : quotient);
}

void MergeCoverageIntoAlpha(TBitmap& AOverBlack, const TBitmap& AOverWhite) {
  if (AOverBlack.Width() != AOverWhite.Width() || AOverBlack.Height() != AOverWhite.Height()) {
    throw std::invalid_argument("the frames over black and over white differ in size");
  }
  for (int32_t y = 0; y < AOverBlack.Height(); ++y) {
    uint8_t* black = AOverBlack.ScanLine(y);
    const uint8_t* white = AOverWhite.ScanLine(y);
    for (int32_t x = 0; x < AOverBlack.Width(); ++x, black += 4, white += 4) {
      const uint8_t alpha = CoverageAlpha(black, white);
      for (int channel = 0; channel < 3; ++channel) {
        black[channel] = UnpremultipliedChannel(black[channel], alpha);
      }
      black[3] = alpha;
    }
  }
}

}  // namespace world3d
