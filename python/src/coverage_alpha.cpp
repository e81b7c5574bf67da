// Coverage alpha from a black and a white background, in integer arithmetic.
#include "coverage_alpha.h"

#include <algorithm>

namespace world3d::python {

namespace {

// Frame bytes: blue, green, red, unused.
constexpr int Blue = 0;
constexpr int Green = 1;
constexpr int Red = 2;

// value * 255 / alpha rounded to nearest, halves to even, at most 255
// (rounding in the box filter can leave a channel a little above alpha).
uint8_t Unpremultiplied(uint32_t value, uint32_t alpha) {
  const uint32_t scaled = value * 255;  // at most 65025
  uint32_t quotient = scaled / alpha;
  const uint32_t twice = 2 * (scaled % alpha);
  if (twice > alpha || (twice == alpha && (quotient & 1) != 0)) ++quotient;
  return uint8_t(std::min<uint32_t>(quotient, 255));
}

}  // namespace

void RgbaFromBlackAndWhite(const uint8_t* ABlack, const uint8_t* AWhite, std::size_t APixels,
                           uint8_t* ARgba) {
  for (std::size_t i = 0; i < APixels; ++i) {
    const uint8_t* black = ABlack + 4 * i;
    const uint8_t* white = AWhite + 4 * i;
    uint32_t uncovered = 0;  // three differences, 0..765
    for (int channel : {Red, Green, Blue}) {
      uncovered += uint32_t(std::max(0, int(white[channel]) - int(black[channel])));
    }
    // The mean of three, rounded: a remainder of 2 rounds up, no halves.
    const uint32_t alpha = 255 - (uncovered + 1) / 3;
    uint8_t* out = ARgba + 4 * i;
    if (alpha == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
      continue;
    }
    out[0] = Unpremultiplied(black[Red], alpha);
    out[1] = Unpremultiplied(black[Green], alpha);
    out[2] = Unpremultiplied(black[Blue], alpha);
    out[3] = uint8_t(alpha);
  }
}

void RgbaOpaque(const uint8_t* AFrame, std::size_t APixels, uint8_t* ARgba) {
  for (std::size_t i = 0; i < APixels; ++i) {
    const uint8_t* pixel = AFrame + 4 * i;
    uint8_t* out = ARgba + 4 * i;
    out[0] = pixel[Red];
    out[1] = pixel[Green];
    out[2] = pixel[Blue];
    out[3] = 255;
  }
}

}  // namespace world3d::python
