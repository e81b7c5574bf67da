// Colour conversions in integer arithmetic only.
//
// Byte extraction goes through uint32_t so the sign bit of an Integer colour
// never matters; bits 24-31 of every argument are ignored and every packed
// result has them zero. The HSL-to-RGB formula is in hsl_to_rgb.h.
#include "world3d/color.h"

#include "exact/geometry/byte_extremes.h"
#include "exact/geometry/hsl_to_rgb.h"

namespace world3d {

namespace {

uint8_t ByteAt(int32_t value, unsigned shift) {
  return static_cast<uint8_t>((static_cast<uint32_t>(value) >> shift) & 0xFFu);
}

int32_t Pack(uint32_t low, uint32_t middle, uint32_t high) {
  return static_cast<int32_t>((low & 0xFFu) | ((middle & 0xFFu) << 8) | ((high & 0xFFu) << 16));
}

}  // namespace

TColor RGBValue(int32_t r, int32_t g, int32_t b) {
  // r + g * 256 + b * 65536, wrapping like the 32-bit Integer it is.
  return static_cast<int32_t>(static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u +
                              static_cast<uint32_t>(b) * 65536u);
}

int32_t SwapRB(int32_t color) {
  return Pack(ByteAt(color, 16), ByteAt(color, 8), ByteAt(color, 0));
}

TColor RGBToColor(TRGBColor rgb) {
  return RGBValue(ByteAt(rgb, 16), ByteAt(rgb, 8), ByteAt(rgb, 0));
}

void RGBToHSL(TRGBColor rgb, THSL& hsl) {
  const uint8_t red = ByteAt(rgb, 16);
  const uint8_t green = ByteAt(rgb, 8);
  const uint8_t blue = ByteAt(rgb, 0);
  const int32_t r = red, g = green, b = blue;
  const int32_t mx = Max3(red, green, blue);
  const int32_t mn = Min3(red, green, blue);
  const int32_t delta = mx - mn;
  const int32_t sum = mx + mn;  // 0..510
  const int32_t lightness = sum >> 1;
  if (mx == mn) {
    hsl = {0, static_cast<uint8_t>(lightness), 0};
    return;
  }
  // Both divisors are at least 1 here: sum >= mx > 0, and 512 - sum >= 2.
  int32_t saturation = lightness < 128 ? (delta * 256) / sum : (delta * 256) / (512 - sum);
  if (saturation > 255) saturation = 255;
  // Hue in 1/1536 of a turn; the first channel equal to the maximum decides.
  int32_t h;
  if (r == mx) {
    h = ((g - b) * 256) / delta;
  } else if (g == mx) {
    h = ((b - r) * 256) / delta + 512;
  } else {
    h = ((r - g) * 256) / delta + 1024;
  }
  // C++ division truncates toward zero; the low eight bits wrap -42 to 214.
  hsl = {static_cast<uint8_t>(static_cast<uint32_t>(h / 6) & 0xFFu),
         static_cast<uint8_t>(lightness), static_cast<uint8_t>(saturation)};
}

TRGBColor HSLToRGB(THSL hsl) {
  TRGBColor rgb;
  HslToRgbWord<int32_t>(hsl.Hue, hsl.Lightness, hsl.Saturation, rgb);
  return rgb;
}

uint8_t Max3(uint8_t a, uint8_t b, uint8_t c) {
  if (b >= a) return c >= b ? c : b;
  return c >= a ? c : a;
}

uint8_t Min3(uint8_t a, uint8_t b, uint8_t c) {
  if (b <= a) return c <= b ? c : b;
  return c <= a ? c : a;
}

}  // namespace world3d
