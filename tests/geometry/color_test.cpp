// Colour conversions: the worked table of conversions both ways, the limits
// at 255 and 256, the wrap of negative hues, and the byte swaps.
#include "world3d/color.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "exact/geometry/byte_extremes.h"

namespace world3d {
namespace {

// Checks the colour conversions against tables of literal results. Each row of the first table
// feeds RGBToHSL with a colour and HSLToRGB with the expected HSL, not with the computed one, so a
// fault in one direction cannot hide a fault in the other. The way back is not exact: 0xFF0000
// returns as 0xFD0101. A second table covers HSLToRGB alone, and plain tests cover the byte swaps
// and the extremes of three bytes.
struct HslCase {
  int32_t rgb;
  THSL hsl;
  int32_t back;  // HSLToRGB of hsl
};

class RgbHslRoundTrip : public ::testing::TestWithParam<HslCase> {};

TEST_P(RgbHslRoundTrip, ConvertsBothWays) {
  const HslCase& c = GetParam();
  // Starts with values that no row expects, so a field left unwritten fails the comparison.
  THSL hsl{1, 2, 3};
  RGBToHSL(c.rgb, hsl);
  EXPECT_EQ(c.hsl, hsl) << "hsl (" << int(hsl.Hue) << ", " << int(hsl.Lightness) << ", "
                        << int(hsl.Saturation) << ")";
  EXPECT_EQ(c.back, HSLToRGB(c.hsl));
}

std::string HexName(const ::testing::TestParamInfo<HslCase>& info) {
  // Room for x, eight digits and the end mark: %06X sets a minimum width, and the row with a top
  // byte prints all eight.
  char name[16];
  std::snprintf(name, sizeof name, "x%06X", static_cast<unsigned>(info.param.rgb));
  return name;
}

// Negative hues are cut towards zero before they wrap: -256/6 gives -42, and 256 - 42 = 214.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, RgbHslRoundTrip,
    ::testing::Values(
        HslCase{0xFF0000, {0, 127, 255}, 0xFD0101},    // saturation 256 limited to 255
        HslCase{0x00FF00, {85, 127, 255}, 0x01FD01},   //
        HslCase{0x0000FF, {170, 127, 255}, 0x0101FD},  //
        HslCase{0xFFFF00, {42, 127, 255}, 0xFDF901},   //
        HslCase{0x00FFFF, {128, 127, 255}, 0x01F9FD},  //
        HslCase{0xFF00FF, {214, 127, 255}, 0xFD01F3},  // red wins the tie: -256/6 wraps
        HslCase{0xFF000A, {255, 127, 255}, 0xFD0101},  // -10 div 6 = -1 wraps to 255
        HslCase{0xFF0001, {0, 127, 255}, 0xFD0101},    // -1 div 6 = 0
        HslCase{0xFF8000, {21, 127, 255}, 0xFD7D01},   //
        HslCase{0x808080, {0, 128, 0}, 0x808080},      // grey
        HslCase{0xFFFFFF, {0, 255, 0}, 0xFFFFFF},      //
        HslCase{0x000000, {0, 0, 0}, 0x000000},        //
        HslCase{0xFFC0C0, {0, 223, 248}, 0xFFBFBF},    // lightness above 127
        HslCase{static_cast<int32_t>(0xAB808080u), {0, 128, 0}, 0x808080}),  // top byte ignored
    HexName);

struct RgbCase {
  THSL hsl;
  int32_t rgb;
};

class HslToRgb : public ::testing::TestWithParam<RgbCase> {};

TEST_P(HslToRgb, WorkedValues) { EXPECT_EQ(GetParam().rgb, HSLToRGB(GetParam().hsl)); }

// With saturation 0 the hue has no effect: hues 0, 77 and 255 all give the grey 200, or 0xC8.
INSTANTIATE_TEST_SUITE_P(Cases, HslToRgb,
                         ::testing::Values(RgbCase{{0, 255, 255}, 0xFFFEFE},  // m2 = 256 limited
                                           RgbCase{{0, 200, 0}, 0xC8C8C8},
                                           RgbCase{{77, 200, 0}, 0xC8C8C8},
                                           RgbCase{{255, 200, 0}, 0xC8C8C8},
                                           RgbCase{{0, 200, 100}, 0xDEB2B2}));

TEST(ColorSwap, ExchangesRedAndBlue) {
  EXPECT_EQ(0x563412, SwapRB(0x123456));
  EXPECT_EQ(0x563412, RGBToColor(0x123456));
  EXPECT_EQ(0x563412, RGBValue(0x12, 0x34, 0x56));
  // The top byte is dropped, not moved: 0xAB appears nowhere in the result.
  EXPECT_EQ(0x563412, SwapRB(static_cast<int32_t>(0xAB123456u)));
  EXPECT_EQ(0x563412, RGBToColor(static_cast<int32_t>(0xAB123456u)));
  EXPECT_EQ(0x123456, SwapRB(SwapRB(0x123456)));
}

TEST(Max3Min3, PickTheExtremes) {
  // The largest value takes each of the three places once; the last two rows are ties.
  const uint8_t triples[][3] = {{5, 9, 7}, {9, 5, 7}, {7, 5, 9}, {5, 5, 5}, {0, 255, 255}};
  const uint8_t maxima[] = {9, 9, 9, 5, 255};
  const uint8_t minima[] = {5, 5, 5, 5, 0};
  for (size_t i = 0; i < std::size(triples); ++i) {
    const auto& t = triples[i];
    EXPECT_EQ(maxima[i], Max3(t[0], t[1], t[2])) << i;
    EXPECT_EQ(minima[i], Min3(t[0], t[1], t[2])) << i;
  }
}

}  // namespace
}  // namespace world3d
