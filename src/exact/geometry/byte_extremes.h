// The greatest and the smallest of three bytes, in the fixed order of
// comparisons the HSL conversion (RGBToHSL) is defined with. Internal to the
// library (color.cpp); the tests check them directly.
#pragma once

#include <cstdint>

namespace world3d {

uint8_t Max3(uint8_t a, uint8_t b, uint8_t c);
uint8_t Min3(uint8_t a, uint8_t b, uint8_t c);

}  // namespace world3d
