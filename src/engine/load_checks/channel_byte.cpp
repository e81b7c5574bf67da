// A colour channel's byte from a fraction.
#include "engine/load_checks/channel_byte.h"

#include <cmath>

namespace world3d {

uint8_t ChannelByte(float AValue) {
  if (!(AValue > 0.0f)) return 0;
  if (AValue >= 1.0f) return 255;
  return uint8_t(std::nearbyint(static_cast<long double>(AValue) * 255.0L));
}

}  // namespace world3d
