// The two culling tests of the visible-face pass, settled in double
// arithmetic wherever that decides them, and in their plain long double form
// (camera.cpp, vector.cpp) wherever it does not; the answer is the plain
// form's in every case. Internal to the renderer; the tests compare both
// forms on random and borderline inputs.
//
// Why a double estimate decides. Let a.b be formed as (ax bx + ay by) + az bz
// in double (each product and sum rounded once) and S = |ax bx| + |ay by| +
// |az bz| likewise. The estimate is off the exact a.b by at most 3u/(1 - 3u)
// S (u = 2^-53, the standard bound for three terms) plus 3 x 2^-1075 for
// products that underflow. The plain form holds each product and sum in long
// double (64-bit significand, no underflow at these magnitudes) and rounds
// the sum once to double: off the exact value by at most u S + 2^-62 S +
// 2^-1075. Together less than 2^-51 S + 2^-1072, so an estimate farther than
// 2^-49 S + 2^-1000 from the threshold lies on the same side of it as the
// plain result: the margin is twice the bound at the least, S as computed
// being at least (1 - u)^3 times the exact one. Where S is not below 2^1000
// (large, infinite or not a number) nothing is decided here.
#pragma once

#include <cmath>
#include <cstdint>

#include "exact/geometry/quiet_unit_vector.h"
#include "world3d/camera.h"
#include "world3d/message.h"
#include "world3d/vector.h"

namespace world3d::cull_tests {

// The estimate of a.b and its S.
struct DotEstimate {
  double value;
  double magnitude;
};

inline DotEstimate EstimateDot(const TVector& a, const TVector& b) {
  const double x = a.X * b.X;
  const double y = a.Y * b.Y;
  const double z = a.Z * b.Z;
  return {(x + y) + z, (std::fabs(x) + std::fabs(y)) + std::fabs(z)};
}

// camera.InsidePlane(plane, p) for a plane 0..5: DotProduct(normal, p) <=
// distance. The difference estimate - distance is rounded once; a rounded
// difference beyond a margin that is itself a double puts the exact one
// beyond it too.
inline bool InsidePlane(const TCamera& camera, uint8_t plane, const TVector& p) {
  const TPlane& side = camera.WorldPlanes[plane];
  const DotEstimate dot = EstimateDot(side.Normal, p);
  if (dot.magnitude < 0x1p1000) {
    const double margin = dot.magnitude * 0x1p-49 + 0x1p-1000;
    const double gap = dot.value - side.Distance;
    if (gap > margin) return false;
    if (gap < -margin) return true;
  }
  return camera.InsidePlane(plane, p);
}

// The back-face test of a pass over faces, with the direction it carries
// from face to face: DotProduct(normal, toward) > 0, toward the unit vector
// of the face centre's offset from the eye (UnitVector), or where that
// cannot be formed (UnitVector shows its message) the last one formed, zero
// before the first.
//
// Why the sign of normal.offset decides where it is clear: toward is offset
// times k > 0 with each component rounded twice (to long double, then to
// double), off by at most 1.2 x 2^-53 of itself; the plain dot product of
// normal and toward then has the sign of normal.offset wherever |normal.
// offset| exceeds 2^-51 S of normal and offset, and the estimate of it is off
// by less than 2^-51 S: an estimate beyond 2^-48 S settles it. The ranges
// checked first keep everything clear of underflow and overflow: the
// offset's largest component from 2^-500 to 2^500 (the unit vector forms,
// with no message), the normal's at most 2^100, and S at least 2^-500 times
// the offset's largest component.
class FacingTest {
 public:
  enum class Outcome : uint8_t { Away, Toward, NoDirection };

  // Away or Toward for a face with `normal` whose centre lies at `offset`
  // from the eye; NoDirection, with the message shown, when offset has no
  // unit vector: the caller then tests with Direction().
  Outcome Test(const TVector& normal, const TVector& offset) {
    const double largest = std::fmax(std::fmax(std::fabs(offset.X), std::fabs(offset.Y)),
                                     std::fabs(offset.Z));
    const double normalLargest = std::fmax(std::fmax(std::fabs(normal.X), std::fabs(normal.Y)),
                                           std::fabs(normal.Z));
    if (largest >= 0x1p-500 && largest <= 0x1p500) {
      formed_ = true;
      lastOffset_ = offset;
      const DotEstimate dot = EstimateDot(normal, offset);
      if (normalLargest <= 0x1p100 && dot.magnitude >= largest * 0x1p-500 &&
          dot.magnitude < 0x1p1000) {
        const double margin = dot.magnitude * 0x1p-48;
        if (dot.value > margin) return Outcome::Away;
        if (dot.value < -margin) return Outcome::Toward;
      }
    }
    TVector toward;
    if (!UnitVectorQuiet(offset, toward)) {
      UnitVector(offset, toward);  // fails again, and shows why
      return Outcome::NoDirection;
    }
    formed_ = true;
    lastOffset_ = offset;
    return FacesAway(normal, toward) ? Outcome::Away : Outcome::Toward;
  }

  // Whether a direction has been formed in this pass.
  bool Formed() const { return formed_; }
  // The last direction formed (ZeroVector before the first).
  TVector Direction() const {
    TVector toward = ZeroVector;
    if (formed_) UnitVectorQuiet(lastOffset_, toward);
    return toward;
  }

  // The plain test against a given direction; seen exactly edge-on
  // (product 0) a face stays in.
  static bool FacesAway(const TVector& normal, const TVector& toward) {
    return DotProduct(normal, toward) > 0.0;
  }

 private:
  bool formed_ = false;
  TVector lastOffset_ = ZeroVector;  // the offset the last direction was formed from
};

}  // namespace world3d::cull_tests
