// Cameras from GL poses and OpenCV R, t, K: a point lands where each
// convention says, and every fault is refused with its own message.
#include "camera_pose.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace world3d::python {
namespace {

// Builds cameras from literal matrices and runs points through a projection written out here, so
// the expected pixels come from separate arithmetic. Turn supplies the rotations for the first two
// tests, while the third feeds NearestRotation seeded noise directly. The last walks tables of bad
// input and matches a piece of each exception's text. The tests share no state.
struct Pixel {
  double Column, Row, Depth;
};

// The projection TMeshCamera documents (mesh_renderer.h).
Pixel Project(const TMeshCamera& c, const std::array<double, 3>& p) {
  // v is the point in camera axes, where visible points have negative Z, hence the division by
  // -v[2]. Y points up but rows grow downwards, so the row term is subtracted. A point with v[2] =
  // 0 would divide by zero; the tests use none.
  double v[3];
  for (int r = 0; r < 3; ++r) {
    v[r] = 0;
    for (int k = 0; k < 3; ++k) v[r] += c.Rotation[r][k] * (p[k] - c.Position[k]);
  }
  return {c.Cx + c.Fx * v[0] / -v[2], c.Cy - c.Fy * v[1] / -v[2], -v[2]};
}

// A rotation about a unit axis, row-major.
std::array<double, 9> Turn(std::array<double, 3> a, double angle) {
  // Rodrigues' formula. The axis must have length 1 or the result is no rotation: (0.48, 0.6,
  // 0.64) qualifies, as 0.2304 + 0.36 + 0.4096 = 1.
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  return {t * a[0] * a[0] + c,        t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1],
          t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c,        t * a[1] * a[2] - s * a[0],
          t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c};
}

TEST(CameraPose, OpenCvPointsLandHalfAPixelOnInTheRendererTerms) {
  const auto R = Turn({0.48, 0.6, 0.64}, 0.7);
  const double t[3] = {0.3, -0.2, 4.0};
  const double K[9] = {500.5, 0, 320.25, 0, 480.75, 239.5, 0, 0, 1};
  const TMeshCamera camera = CameraFromOpenCv(R.data(), t, IntrinsicsFromK(K, true), 0.01);
  for (const std::array<double, 3> p : {std::array<double, 3>{0, 0, 0}, {0.5, -0.3, 0.2}}) {
    double x[3];
    // The OpenCV convention worked by hand: x = R p + t, with Z forward and Y down, so no sign is
    // flipped below.
    for (int r = 0; r < 3; ++r) x[r] = R[3 * r] * p[0] + R[3 * r + 1] * p[1] + R[3 * r + 2] * p[2] + t[r];
    const Pixel got = Project(camera, p);
    // For the origin x is t itself, giving column 500.5 * 0.3 / 4 + 320.25 + 0.5 = 358.2875. The
    // half pixel is there because OpenCV puts pixel centres at whole numbers.
    EXPECT_NEAR(got.Column, K[0] * x[0] / x[2] + K[2] + 0.5, 1e-9);
    EXPECT_NEAR(got.Row, K[4] * x[1] / x[2] + K[5] + 0.5, 1e-9);
    EXPECT_NEAR(got.Depth, x[2], 1e-12);
  }
}

TEST(CameraPose, GlPoseLooksDownMinusZWithYUp) {
  // A camera at (1, 2, 5) turned 90 degrees about +Y: it looks down world -X.
  const auto Rc = Turn({0, 1, 0}, std::acos(0.0));
  // Row-major, with the camera's position in the fourth column.
  const double pose[16] = {Rc[0], Rc[1], Rc[2], 1, Rc[3], Rc[4], Rc[5], 2,
                           Rc[6], Rc[7], Rc[8], 5, 0,     0,     0,     1};
  const TMeshCamera camera = CameraFromGlPose(pose, IntrinsicsFromFov(90.0, 64, 48), 0.01);
  // The angle spans the height: 48 / 2 / tan(45 degrees) = 24. Spanning the width would give 32.
  EXPECT_DOUBLE_EQ(camera.Fx, 24.0);
  EXPECT_DOUBLE_EQ(camera.Cx, 32.0);
  EXPECT_DOUBLE_EQ(camera.Cy, 24.0);
  // Four units along -X from the eye at x = 1, so it lands on the centre at depth 4.
  const Pixel ahead = Project(camera, {-3, 2, 5});
  EXPECT_NEAR(ahead.Column, 32.0, 1e-12);
  EXPECT_NEAR(ahead.Row, 24.0, 1e-12);
  EXPECT_NEAR(ahead.Depth, 4.0, 1e-12);
  // Up on the frame is world +Y; right is world +Z for this camera.
  EXPECT_LT(Project(camera, {-3, 3, 5}).Row, 24.0);
  // The pose's first column is (0, 0, -1), so going from z = 5 to z = 4 moves the point right by
  // 24 * 1 / 4 = 6 columns, to 38.
  EXPECT_GT(Project(camera, {-3, 2, 4}).Column, 32.0);
}

// Rotations off by up to the tolerance (as poses written with a few
// decimals are) come back orthonormal to double's rounding, near what was
// given; an exact one comes back unchanged to the bit.
TEST(CameraPose, NearlyOrthonormalRotationsAreMadeExact) {
  std::mt19937_64 random(38);
  // Noise of 2e-5 an entry shifts a dot product of two columns by about 7e-5 at most, which must
  // still be accepted; the fault table below has 1e-3 refused.
  std::uniform_real_distribution<double> angle(-3.14159, 3.14159), noise(-2e-5, 2e-5);
  for (int trial = 0; trial < 200; ++trial) {
    const double a = angle(random), b = angle(random), c = angle(random);
    // Rz(a) Ry(b) Rx(c), an exact rotation to double's rounding.
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b),
                 cc = std::cos(c), sc = std::sin(c);
    const double exact[9] = {ca * cb, ca * sb * sc - sa * cc, ca * sb * cc + sa * sc,
                             sa * cb, sa * sb * sc + ca * cc, sa * sb * cc - ca * sc,
                             -sb,     cb * sc,                cb * cc};
    double given[9], made[9], same[9];
    for (int i = 0; i < 9; ++i) given[i] = exact[i] + noise(random);
    NearestRotation(given, 3, "R", made);
    NearestRotation(exact, 3, "R", same);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double dot = 0;
        // Dot product of columns i and j. The bound of 1e-14 is far below the noise, so returning
        // the input merely copied would fail.
        for (int k = 0; k < 3; ++k) dot += made[k * 3 + i] * made[k * 3 + j];
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-14) << "trial " << trial;
      }
    }
    for (int i = 0; i < 9; ++i) {
      EXPECT_NEAR(made[i], exact[i], 2e-4) << "trial " << trial;
      // Compared with EXPECT_EQ on purpose: correcting an already exact rotation would disturb its
      // last bits.
      EXPECT_EQ(same[i], exact[i]) << "trial " << trial;
    }
  }
}

TEST(CameraPose, FaultsAreRefusedByName) {
  const double nan = std::nan("");
  struct PoseCase {
    const char* Name;
    std::array<double, 16> Pose;
    const char* Text;
  };
  // The mirror has perfectly orthonormal columns, so only its determinant of -1 gives it away. The
  // singular pose has determinant 0 too, yet must be reported as not orthonormal. In the last case
  // 1.01 * 1.01 - 1 = 0.0201, so the message has to carry the measured error.
  const PoseCase poses[] = {
      {"scaled", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "orthonormal"},
      {"singular", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "orthonormal"},
      {"mirror", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "determinant"},
      {"last row", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1}, "last row"},
      {"not finite", {1, 0, 0, nan, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "not finite"},
      {"off by 1e-3", {1, 1e-3, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "orthonormal"},
      {"scaled by 1 %", {1.01, 0, 0, 0, 0, 1.01, 0, 0, 0, 0, 1.01, 0, 0, 0, 0, 1}, "2.01e-02"},
  };
  const PixelIntrinsics k{10, 10, 5, 5};
  for (const PoseCase& c : poses) {
    try {
      CameraFromGlPose(c.Pose.data(), k, 0.01);
      // Reached only when nothing was thrown. The loop goes on, so one run reports each case that
      // fails.
      ADD_FAILURE() << c.Name << " was taken";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.Text), std::string::npos)
          << c.Name << ": " << error.what();
    }
  }
  struct KCase {
    const char* Name;
    std::array<double, 9> K;
    const char* Text;
  };
  // Each matrix breaks one rule and keeps the rest valid, so the text found shows which check
  // refused it.
  const KCase ks[] = {
      {"zero focal", {0, 0, 1, 0, 1, 1, 0, 0, 1}, "positive"},
      {"negative focal", {1, 0, 1, 0, -1, 1, 0, 0, 1}, "positive"},
      {"skew", {1, 0.1, 1, 0, 1, 1, 0, 0, 1}, "skew"},
      {"last row", {1, 0, 1, 0, 1, 1, 0, 0, 2}, "last row"},
      {"not finite", {1, 0, nan, 0, 1, 1, 0, 0, 1}, "not finite"},
  };
  for (const KCase& c : ks) {
    try {
      IntrinsicsFromK(c.K.data(), false);
      ADD_FAILURE() << c.Name << " was taken";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.Text), std::string::npos)
          << c.Name << ": " << error.what();
    }
  }
  // Both ends are excluded: half of 0 degrees has tangent 0, which leaves no finite focal length,
  // and half of 180 degrees has an unbounded one, which shrinks it to nothing.
  EXPECT_THROW(IntrinsicsFromFov(0.0, 10, 10), std::invalid_argument);
  EXPECT_THROW(IntrinsicsFromFov(180.0, 10, 10), std::invalid_argument);
}

}  // namespace
}  // namespace world3d::python
