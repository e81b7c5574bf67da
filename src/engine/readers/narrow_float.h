// A double rounded to float without undefined behaviour: C++ leaves the
// conversion of a finite value beyond the float range undefined, and a
// file may hold 1e300. Such a value becomes an infinity of its sign, which
// the readers then refuse as not finite; everything else converts as the
// hardware rounds it (to nearest).
//
// Not here: the refusal (each reader words its own).
#pragma once

#include <cmath>
#include <limits>

namespace world3d {

inline float NarrowToFloat(double AValue) {
  if (std::isfinite(AValue) && std::fabs(AValue) > double(std::numeric_limits<float>::max())) {
    return AValue > 0 ? std::numeric_limits<float>::infinity()
                      : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(AValue);
}

}  // namespace world3d
