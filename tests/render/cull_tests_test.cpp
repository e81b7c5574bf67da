// The culling tests settled in double arithmetic against their plain long
// double forms: the frustum side test against TCamera::InsidePlane, and the
// back-face test with its carried direction against UnitVector and
// DotProduct, on random vectors over the whole exponent range, on points
// and faces at the borderline (on a plane, seen edge-on) where the double
// estimate cannot decide, and on zeros, subnormals, infinities and NaN.
#include "exact/render/cull_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/message_recorder.h"

namespace world3d {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Vectors {
 public:
  explicit Vectors(uint32_t seed) : random_(seed) {}

  // A component: usually of moderate size, sometimes from anywhere in the
  // exponent range, sometimes zero, subnormal or not finite.
  double Component() {
    const uint32_t kind = random_() % 40;
    const double sign = random_() % 2 ? -1.0 : 1.0;
    if (kind == 0) return 0.0 * sign;
    if (kind == 1) return sign * 4.9e-324 * double(1 + random_() % 1000);
    if (kind == 2) return sign * kInf;
    if (kind == 3) return kNaN;
    if (kind < 12) return sign * std::ldexp(Unit(), int(random_() % 2400) - 1200);
    return sign * std::ldexp(Unit(), int(random_() % 40) - 20);
  }
  TVector Any() { return {Component(), Component(), Component()}; }
  // A unit-sized vector of moderate components.
  TVector Moderate() { return {2 * Unit() - 1, 2 * Unit() - 1, 2 * Unit() - 1}; }
  double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  // A value a few units in the last place from v.
  double Near(double v) {
    const int32_t steps = int32_t(random_() % 9) - 4;
    for (int32_t i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? -kInf : kInf);
    return v;
  }
  std::mt19937& Random() { return random_; }

 private:
  std::mt19937 random_;
};

TEST(CullTests, InsidePlaneIsThePlainSideTest) {
  Vectors vectors(20);
  TCamera camera;
  int64_t cases = 0;
  for (int32_t round = 0; round < 4000; ++round) {
    for (TPlane& plane : camera.WorldPlanes) {
      plane.Normal = round % 3 == 0 ? vectors.Any() : vectors.Moderate();
      plane.Distance = round % 5 == 0 ? vectors.Component() : 500 * vectors.Unit() - 250;
    }
    for (uint8_t plane = 0; plane < 6; ++plane) {
      const TPlane& side = camera.WorldPlanes[plane];
      // Anywhere, then on the plane (a point whose exact dot product is
      // near the distance), then a few units in the last place off it.
      TVector onPlane = vectors.Moderate();
      const double along = side.Distance - DotProduct(side.Normal, onPlane);
      const double square = DotProduct(side.Normal, side.Normal);
      if (square > 0 && std::isfinite(along / square)) {
        onPlane = AddVectors(onPlane, ScaleVector(side.Normal, along / square));
      }
      const TVector nearPlane{vectors.Near(onPlane.X), vectors.Near(onPlane.Y),
                              vectors.Near(onPlane.Z)};
      for (const TVector& p : {vectors.Any(), vectors.Moderate(), onPlane, nearPlane}) {
        ASSERT_EQ(camera.InsidePlane(plane, p), cull_tests::InsidePlane(camera, plane, p))
            << "plane " << int(plane) << " at (" << p.X << ", " << p.Y << ", " << p.Z << ")";
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 4000 * 6 * 4);
}

// The plain test as Render had it: the direction to the face formed by
// UnitVector, left as it was where that fails.
struct PlainFacing {
  TVector toward = ZeroVector;
  bool Away(const TVector& normal, const TVector& offset) {
    UnitVector(offset, toward);
    return DotProduct(normal, toward) > 0.0;
  }
};

bool FastAway(cull_tests::FacingTest& facing, const TVector& normal, const TVector& offset) {
  using Outcome = cull_tests::FacingTest::Outcome;
  const Outcome outcome = facing.Test(normal, offset);
  if (outcome == Outcome::NoDirection) {
    return cull_tests::FacingTest::FacesAway(normal, facing.Direction());
  }
  return outcome == Outcome::Away;
}

TEST(CullTests, FacingTestIsThePlainBackFaceTestWithItsCarriedDirection) {
  Vectors vectors(7);
  for (int32_t run = 0; run < 200; ++run) {
    PlainFacing plain;
    cull_tests::FacingTest fast;
    std::vector<std::string> plainMessages;
    std::vector<std::string> fastMessages;
    for (int32_t face = 0; face < 400; ++face) {
      TVector normal = vectors.Moderate();
      TVector offset = vectors.Moderate();
      switch (vectors.Random()() % 8) {
        case 0:  // anything at all
          normal = vectors.Any();
          offset = vectors.Any();
          break;
        case 1:  // the eye at the face centre: no direction
          offset = vectors.Random()() % 2 ? ZeroVector : TVector{0.0, -0.0, 4.9e-324};
          break;
        case 2: {  // seen edge-on: the offset across the normal, a few ulps off
          const TVector across = CrossProduct(normal, vectors.Moderate());
          offset = {vectors.Near(across.X), vectors.Near(across.Y), vectors.Near(across.Z)};
          break;
        }
        case 3:  // far or near offsets
          offset = ScaleVector(offset, std::ldexp(1.0, int(vectors.Random()() % 1400) - 700));
          break;
        default:
          break;
      }
      bool plainAway = false;
      bool fastAway = false;
      {
        testing::MessageRecorder messages;
        plainAway = plain.Away(normal, offset);
        plainMessages.insert(plainMessages.end(), messages.Texts().begin(), messages.Texts().end());
      }
      {
        testing::MessageRecorder messages;
        fastAway = FastAway(fast, normal, offset);
        fastMessages.insert(fastMessages.end(), messages.Texts().begin(), messages.Texts().end());
      }
      ASSERT_EQ(plainAway, fastAway) << "run " << run << ", face " << face;
    }
    ASSERT_EQ(plainMessages, fastMessages);
    ASSERT_FALSE(plainMessages.empty());
  }
}

}  // namespace
}  // namespace world3d
