// A colour channel given as a fraction (0..1) turned into a byte, the one
// rule for the importer's colours and the fast readers' float colours.
//
// Not here: colours given as bytes already (kept as they are).
#pragma once

#include <cstdint>

namespace world3d {

// Below 0 (or NaN) is 0, 1 and above is 255, in between the channel times
// 255 rounded to nearest, halves to even (formed in long double, so every
// float gives the same byte on every build).
uint8_t ChannelByte(float AValue);

}  // namespace world3d
