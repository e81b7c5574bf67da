// Straight colour from colour over black and coverage, in integers.
#include "output/straight_alpha.h"

#include <stdexcept>

namespace world3d {

uint8_t UnpremultipliedChannelPlain(uint8_t AOverBlack, uint8_t AAlpha) {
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

void MergeCoverageIntoAlpha(TBitmap& AOverBlack, const std::vector<uint8_t>& ACoverage) {
  const int32_t width = AOverBlack.Width();
  if (ACoverage.size() != std::size_t(width) * std::size_t(AOverBlack.Height())) {
    throw std::invalid_argument("the coverage does not have one value per pixel of the frame");
  }
  const uint8_t* alpha = ACoverage.data();
  for (int32_t y = 0; y < AOverBlack.Height(); ++y) {
    uint8_t* pixel = AOverBlack.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, pixel += 4, ++alpha) {
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = UnpremultipliedChannel(pixel[channel], *alpha);
      }
      pixel[3] = *alpha;
    }
  }
}

}  // namespace world3d
