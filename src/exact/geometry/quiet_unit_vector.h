// UnitVector without its message, for work done off the calling thread:
// the caller counts the failures and shows the messages itself, in the
// order the serial form would. Internal to the library.
#pragma once

#include "world3d/vector.h"

namespace world3d {

// result = V times the rounded reciprocal of its length, exactly as
// UnitVector forms it; false, with result untouched, where UnitVector would
// show its message (zero length, or a reciprocal beyond double's range).
// Result may be V itself.
bool UnitVectorQuiet(const TVector& v, TVector& result);

}  // namespace world3d
