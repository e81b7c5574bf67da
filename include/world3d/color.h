// The two colour orders of the library, and the conversions between them
// and HSL, in integer arithmetic only.
//
// Both orders are 32-bit integers with the colour in the low three bytes;
// bits 24-31 are ignored by every conversion and zero in every result:
//   TColor     red in bits 0-7, green 8-15, blue 16-23: the order of scene
//              constants, builder colours and canvas colours (a "BGR" hex
//              literal: 0xF08030 is blue F0, green 80, red 30).
//   TRGBColor  red in bits 16-23, green 8-15, blue 0-7: the order of frame
//              pixels (blue, green, red in memory), of a model's wireframe
//              Color and of the Gouraud corners.
// The two are the same type to the compiler; the names tell the reader which
// order a value is in. SwapRB turns one into the other.
//
// THSL is a face's colour: hue, lightness and saturation, each 0..255.
#pragma once

#include <cstdint>

namespace world3d {

using TColor = int32_t;
using TRGBColor = int32_t;

// Hue, Lightness, Saturation: the same three bytes, in the same order, as a
// face's colour.
struct THSL {
  uint8_t Hue = 0;
  uint8_t Lightness = 0;
  uint8_t Saturation = 0;
  bool operator==(const THSL&) const = default;
};

// The TColor of red, green and blue: r + g * 256 + b * 65536, wrapping at 32
// bits like the integer it is.
TColor RGBValue(int32_t r, int32_t g, int32_t b);
// Swaps bytes 0 and 2: a TColor to TRGBColor, or back.
int32_t SwapRB(int32_t color);
// The TColor of an RGB-order value.
TColor RGBToColor(TRGBColor rgb);
void RGBToHSL(TRGBColor rgb, THSL& hsl);
TRGBColor HSLToRGB(THSL hsl);

}  // namespace world3d
