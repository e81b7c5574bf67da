// Coverage alpha from a black and a white background, in integer arithmetic.
#include "coverage_alpha.h"

#include <algorithm>

#include "output/straight_alpha.h"

namespace world3d::python {

namespace {

// Frame bytes: blue, green, red, unused.
constexpr int Blue = 0;
constexpr int Green = 1;
constexpr int Red = 2;

// One pixel over black with its alpha into straight RGBA.
void Straight(const uint8_t* black, uint32_t alpha, uint8_t* out) {
  if (alpha == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  out[0] = UnpremultipliedChannel(black[Red], uint8_t(alpha));
  out[1] = UnpremultipliedChannel(black[Green], uint8_t(alpha));
  out[2] = UnpremultipliedChannel(black[Blue], uint8_t(alpha));
  out[3] = uint8_t(alpha);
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
    Straight(black, 255 - (uncovered + 1) / 3, ARgba + 4 * i);
  }
}

void RgbaFromCoverage(const uint8_t* ABlack, const uint8_t* ACoverage, std::size_t APixels,
                      uint8_t* ARgba) {
  for (std::size_t i = 0; i < APixels; ++i) Straight(ABlack + 4 * i, ACoverage[i], ARgba + 4 * i);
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
