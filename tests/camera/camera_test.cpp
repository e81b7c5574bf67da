// The camera: initial values, the frustum of a 400 x 400 frame with focal
// length 600, the plane queries in it, and turning and moving.
#include "world3d/camera.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "support/message_recorder.h"

namespace world3d {
namespace {

// The tests check a TCamera's starting state, its six frustum planes, the point and sphere queries
// against them, and turning, moving and changing coordinate spaces. SetupFrustum derives
// ViewPlanes from the centre and focal length, and UpdateFrustum then places them as WorldPlanes
// using the current position and axes; the queries need both to have run. Plane normals point out
// of the frustum, so a point is inside a plane when its dot product with the normal does not
// exceed the plane's Distance. Vectors are compared component by component with ==, without
// tolerance, though -0 equals +0.
void ExpectBits(const TVector& expected, const TVector& actual) {
  EXPECT_EQ(expected.X, actual.X);
  EXPECT_EQ(expected.Y, actual.Y);
  EXPECT_EQ(expected.Z, actual.Z);
}

// 3/sqrt(10) and 1/sqrt(10), as the rounded reciprocal of the rounded length gives them.
constexpr double kThree = 0.94868329805051388;
// The sides have slope 200 / 600 = 1/3, so an unscaled side normal has components in the ratio 3
// to 1 and length sqrt(10).
constexpr double kOne = 0.31622776601683794;

class DemoFrustum : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.CenterX = 200;
    camera.CenterY = 200;
    camera.FocalLength = 600;
    // The centre and focal length must be set before this call, and UpdateFrustum must follow it,
    // since the tests read WorldPlanes.
    camera.SetupFrustum();
    camera.UpdateFrustum();
  }
  TCamera camera;
};

TEST(Camera, StartsAtTheOriginLookingAlongZ) {
  const TCamera camera;
  ExpectBits(ZeroVector, camera.Position);
  ExpectBits({1, 0, 0}, camera.XAxis);
  ExpectBits({0, 1, 0}, camera.YAxis);
  ExpectBits({0, 0, 1}, camera.ZAxis);
  EXPECT_EQ(10.0, camera.Near);
  EXPECT_EQ(10000.0, camera.Far);
  // The world planes stay zero until the frustum has been set up and updated.
  for (const TPlane& plane : camera.WorldPlanes) ExpectBits(ZeroVector, plane.Normal);
}

TEST_F(DemoFrustum, PlanesBoundTheFrame) {
  ExpectBits({0, 0, -1}, camera.WorldPlanes[0].Normal);
  // Distance is the normal's dot product with a point on the plane: (0, 0, -1) · (0, 0, 10) = -10.
  EXPECT_EQ(-10.0, camera.WorldPlanes[0].Distance);
  ExpectBits({0, 0, 1}, camera.WorldPlanes[1].Normal);
  EXPECT_EQ(10000.0, camera.WorldPlanes[1].Distance);
  ExpectBits({-kThree, 0, -kOne}, camera.WorldPlanes[2].Normal);  // left
  ExpectBits({0, -kThree, -kOne}, camera.WorldPlanes[3].Normal);  // top
  ExpectBits({kThree, 0, -kOne}, camera.WorldPlanes[4].Normal);   // right
  ExpectBits({0, kThree, -kOne}, camera.WorldPlanes[5].Normal);   // bottom
  // The side planes pass through the eye, which is at the origin here.
  for (int i = 2; i < 6; ++i) EXPECT_EQ(0.0, camera.WorldPlanes[i].Distance) << i;
}

TEST_F(DemoFrustum, PlanesFollowPositionAndAxes) {
  camera.Position = {1, 2, 3};
  camera.Turn(1, std::numbers::pi / 2);  // now looking along +X
  // Moving or turning the camera leaves WorldPlanes stale until this call; SetupFrustum need not
  // be repeated.
  camera.UpdateFrustum();
  ExpectBits(camera.ZAxis, camera.WorldPlanes[1].Normal);
  // ZAxis is (1, 0, 6.1e-17) after the turn, so the position contributes 1 along it. The residue
  // times 3 is too small to survive in 10001 or 11, which is why exact equality holds.
  EXPECT_EQ(1 + camera.Far, camera.WorldPlanes[1].Distance);
  EXPECT_EQ(-(1 + camera.Near), camera.WorldPlanes[0].Distance);
  // The eye lies on every side plane.
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ(DotProduct(camera.WorldPlanes[i].Normal, camera.Position),
              camera.WorldPlanes[i].Distance);
  }
}

struct InsideCase {
  const char* name;
  // 0 is near, 1 far, 2 left, 3 top, 4 right and 5 bottom.
  uint8_t plane;
  TVector point;
  bool inside;
};

class DemoFrustumInside : public DemoFrustum, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(DemoFrustumInside, ClassifiesThePoint) {
  EXPECT_EQ(GetParam().inside, camera.InsidePlane(GetParam().plane, GetParam().point));
}

// At depth 1000 the frame reaches 1000 · 200 / 600 = 333.3 to each side, so X = 350 is beyond the
// right plane but still inside the left one. Y grows downward: -350 is above the top and +350
// below the bottom. A point exactly on a plane counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoFrustumInside,
    ::testing::Values(InsideCase{"NearTooClose", 0, {0, 0, 5}, false},
                      InsideCase{"NearExactlyOnThePlane", 0, {0, 0, 10}, true},
                      InsideCase{"FarClose", 1, {0, 0, 5}, true},
                      InsideCase{"FarBeyond", 1, {0, 0, 10001}, false},
                      InsideCase{"LeftOfRightEdge", 2, {350, 0, 1000}, true},
                      InsideCase{"RightOfRightEdge", 4, {350, 0, 1000}, false},
                      InsideCase{"AboveTopEdge", 3, {0, -350, 1000}, false},
                      InsideCase{"BelowBottomEdge", 5, {0, 350, 1000}, false},
                      InsideCase{"OnTheBottomEdgeLine", 5, {0, 0, 1000}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoFrustum, InsidePlaneRejectsAPlaneNumberBeyondFive) {
  EXPECT_THROW(camera.InsidePlane(6, {0, 0, 0}), std::out_of_range);
  EXPECT_THROW(camera.InsidePlane(255, {0, 0, 0}), std::out_of_range);
}

struct SphereCase {
  const char* name;
  TSphere sphere;
  // 0 means wholly inside, 1 wholly beyond some plane, and 2 crossing.
  uint8_t expected;
};

class DemoFrustumSphere : public DemoFrustum, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(DemoFrustumSphere, ClassifiesTheSphere) {
  EXPECT_EQ(GetParam().expected, camera.SphereVisibility(GetParam().sphere));
}

// At Z = 1000 the axis is about 316 from each side plane, so radius 50 fits and 400 crosses. At Z
// = -100 the centre is 110 beyond the near plane, more than the radius, which gives 1 even though
// the sphere also cuts the side planes. At Z = -40 it is exactly 50 beyond, and equality still
// counts as crossing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoFrustumSphere,
    ::testing::Values(SphereCase{"WhollyInside", {{0, 0, 1000}, 50}, 0},
                      SphereCase{"ReachesTheSides", {{0, 0, 1000}, 400}, 2},
                      SphereCase{"BehindTheEye", {{0, 0, -100}, 50}, 1},
                      SphereCase{"ExactlyMinusRadiusIsCrossing", {{0, 0, -40}, 50}, 2},
                      SphereCase{"ExactlyRadiusIsCrossing", {{0, 0, 60}, 50}, 2},
                      SphereCase{"BeyondFar", {{0, 0, 10100}, 50}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraTurn, QuarterTurnAboutYKeepsTheThirdAxisBits) {
  TCamera camera;
  camera.Turn(1, std::numbers::pi / 2);
  // 6.123e-17 is the cosine of the double nearest to pi/2; the turn keeps this residue instead of
  // snapping it to zero. Both new axes are combined from the old pair, so neither may be
  // overwritten before the other is computed.
  ExpectBits({1, 0, 6.123233995736766e-17}, camera.ZAxis);
  ExpectBits({6.123233995736766e-17, 0, -1}, camera.XAxis);
  ExpectBits({0, 1, 0}, camera.YAxis);
}

TEST(CameraTurn, PositiveAnglesTurnAsDescribed) {
  TCamera pitch;
  pitch.Turn(0, std::numbers::pi / 2);
  ExpectBits({0, 6.123233995736766e-17, 1}, pitch.YAxis);
  ExpectBits({0, -1, 6.123233995736766e-17}, pitch.ZAxis);  // toward the top of the frame
  ExpectBits({1, 0, 0}, pitch.XAxis);

  TCamera roll;
  roll.Turn(7, std::numbers::pi / 2);  // any axis past 1 turns about Z
  ExpectBits({6.123233995736766e-17, 1, 0}, roll.XAxis);
  ExpectBits({-1, 6.123233995736766e-17, 0}, roll.YAxis);
  ExpectBits({0, 0, 1}, roll.ZAxis);
}

TEST(CameraMoveAlong, MovesAlongTheChosenAxisOnly) {
  TCamera camera;
  // Pointing X along -Z separates camera axes from world axes: moving 0.5 along X must lower Z
  // from 60 to 59.5.
  camera.XAxis = {0, 0, -1};
  camera.MoveAlong(2, 60);
  ExpectBits({0, 0, 60}, camera.Position);
  camera.MoveAlong(0, 0.5);
  ExpectBits({0, 0, 59.5}, camera.Position);
  camera.MoveAlong(1, -2);
  ExpectBits({0, -2, 59.5}, camera.Position);
  // An axis above 2 moves nothing, unlike Turn, which takes any number past 1 as Z.
  camera.MoveAlong(3, 60);
  camera.MoveAlong(255, 60);
  ExpectBits({0, -2, 59.5}, camera.Position);
}

TEST(CameraSpace, ChangesAxesBothWays) {
  TCamera camera;
  TVector v{1, 2, 3};
  camera.ToCameraSpace(v);
  ExpectBits({1, 2, 3}, v);
  // ToWorldSpace negates the third component, so with the starting axes it is not the inverse of
  // ToCameraSpace, which left the same vector unchanged.
  ExpectBits({1, 2, -3}, camera.ToWorldSpace({1, 2, 3}));

  camera.Turn(2, std::numbers::pi / 2);  // X becomes +Y, Y becomes -X
  TVector w{0, 5, 7};
  camera.ToCameraSpace(w);  // every component from the old w
  // The second component is w · YAxis = 0 · -1 + 5 · 6.1e-17. Had it read the X already replaced
  // by 5, it would come out near -5.
  ExpectBits({5, 5 * 6.123233995736766e-17, 7}, w);
}

TEST(CameraSetupFrustum, ZeroViewportLeavesZeroSideNormals) {
  testing::MessageRecorder messages;
  TCamera camera;
  camera.FocalLength = 600;
  camera.SetupFrustum();
  for (int i = 2; i < 6; ++i) ExpectBits(ZeroVector, camera.ViewPlanes[i].Normal);
  // For the same plane WorldPlanes holds +Z with the starting axes; ViewPlanes has the opposite
  // sign, the same flip that ToWorldSpace makes.
  ExpectBits({0, 0, -1}, camera.ViewPlanes[1].Normal);
  // One message for each of the four side normals that could not be scaled to unit length.
  EXPECT_EQ(std::vector<std::string>(4, "Exception in UnitVector Method"), messages.Texts());
}

}  // namespace
}  // namespace world3d
