// Conversions between the three colour forms, in integer arithmetic only:
// TColor (red in the low byte), RGB order (blue in the low byte: one frame
// pixel) and HSL (three bytes on a 0..255 scale, the face colour).
#pragma once

#include <cstdint>

namespace world3d {

// Hue, Lightness, Saturation: the same three bytes, in the same order, as a
// face's colour.
struct THSL {
  uint8_t Hue = 0;
  uint8_t Lightness = 0;
  uint8_t Saturation = 0;
  bool operator==(const THSL&) const = default;
};

int32_t RGBValue(int32_t r, int32_t g, int32_t b);
int32_t SwapRB(int32_t color);
int32_t RGBToColor(int32_t rgb);
void RGBToHSL(int32_t rgb, THSL& hsl);
int32_t HSLToRGB(THSL hsl);
uint8_t Max3(uint8_t a, uint8_t b, uint8_t c);
uint8_t Min3(uint8_t a, uint8_t b, uint8_t c);

}  // namespace world3d
