// Checks and maps the dataset conventions onto TMeshCamera (camera_pose.h).
#include "camera_pose.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>

namespace world3d::python {

namespace {

// False for NaN and for either infinity. The callers run it before their other checks, so such an
// entry is named as not finite instead of surfacing as a misleading complaint about a mirror or a
// last row.
bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// The deviation of a rotation made in double (products of sines and
// cosines, cross products): a few units in the last place.
constexpr double kRoundingDeviation = 1e-15;

// Expansion along the first row of a row-major matrix. NearestRotation uses the sign to tell a
// rotation from a mirror, and the value as the divisor of its iteration.
double Determinant(const double m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// The largest entry of |M^T M - I|.
double OrthonormalDeviation(const double m[9]) {
  double worst = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double dot = 0;
      // Dot product of columns i and j: 1 is expected on the diagonal and 0 elsewhere. A matrix
      // scaled by 2 gives 4 on the diagonal, a deviation of 3.
      for (int k = 0; k < 3; ++k) dot += m[k * 3 + i] * m[k * 3 + j];
      // std::max keeps worst when the new value is NaN, so a NaN entry does not show up in the
      // result. It has to be ruled out separately.
      worst = std::max(worst, std::fabs(dot - (i == j ? 1.0 : 0.0)));
    }
  }
  return worst;
}

// Scientific notation keeps small deviations readable: std::to_string would print 1e-8 as
// 0.000000.
std::string Scientific(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", value);
  return text;
}

}  // namespace

// AStride is the number of doubles from one row to the next: 4 picks the upper-left block of a 4 x
// 4 pose, 3 reads a packed 3 x 3. The work is done on a copy and AOut is written last, so a
// rejected matrix leaves AOut unchanged.
void NearestRotation(const double* A, int AStride, const char* AWhat, double AOut[9]) {
  double q[9];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) q[r * 3 + c] = A[r * AStride + c];
  }
  const double deviation = OrthonormalDeviation(q);
  if (!(deviation <= RotationTolerance)) {
    throw std::invalid_argument(std::string(AWhat) +
                                " is not a rotation: its columns are not orthonormal (R^T R "
                                "differs from I by up to " +
                                Scientific(deviation) + ", more than the " +
                                Scientific(RotationTolerance) +
                                " taken; scaled, sheared or singular)");
  }
  // Orthonormal columns allow a determinant near +1 or -1 only, so the sign decides. diag(1, 1,
  // -1) passes the test above with deviation 0 and is refused here. The negated comparison also
  // refuses NaN.
  if (!(Determinant(q) > 0.0)) {
    throw std::invalid_argument(std::string(AWhat) +
                                " is not a rotation: its determinant is not +1 (a mirror)");
  }
  // Newton's polar iteration; each step's inverse transpose is the cofactor
  // matrix over the determinant. A rotation already orthonormal to double's
  // rounding is used as given, so exact poses draw to the bit as before.
  const int steps = deviation <= kRoundingDeviation ? 0 : 5;
  // The error is roughly squared and halved at each step, so a small fixed count is enough: a
  // scale of 1.01 becomes about 1.00005 after one step and 1 + 1.2e-9 after two.
  for (int step = 0; step < steps; ++step) {
    const double det = Determinant(q);
    double cofactor[9];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        // Taking the next two rows and columns cyclically builds the cofactor's sign in, with no
        // separate alternating factor. For r = 0, c = 1 it gives q[5] * q[6] - q[3] * q[8],
        // already the negated minor.
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        cofactor[r * 3 + c] = q[r1 * 3 + c1] * q[r2 * 3 + c2] - q[r1 * 3 + c2] * q[r2 * 3 + c1];
      }
    }
    // q changes only after all nine cofactors are formed, since each of them reads the old
    // entries.
    for (int i = 0; i < 9; ++i) q[i] = 0.5 * (q[i] + cofactor[i] / det);
  }
  std::copy(q, q + 9, AOut);
}

PixelIntrinsics IntrinsicsFromFov(double AFovDegrees, int32_t AWidth, int32_t AHeight) {
  // Written as a negated range test so that NaN is refused too.
  if (!(AFovDegrees > 0.0 && AFovDegrees < 180.0)) {
    throw std::invalid_argument("fov must be between 0 and 180 degrees, not " +
                                std::to_string(AFovDegrees));
  }
  // Half the angle in radians, hence 360 and not 180.
  const double halfAngle = AFovDegrees * std::numbers::pi / 360.0;
  // The angle spans the image height. With 90 degrees and 640 x 480 the tangent is 1, so the focal
  // length is 240 pixels on both axes and the centre is (320, 240).
  const double focal = (AHeight / 2.0) / std::tan(halfAngle);
  return {focal, focal, AWidth / 2.0, AHeight / 2.0};
}

PixelIntrinsics IntrinsicsFromK(const double* AK, bool AOpenCv) {
  if (!AllFinite(AK, 9)) throw std::invalid_argument("K has an entry that is not finite");
  if (!(AK[0] > 0.0) || !(AK[4] > 0.0)) {
    throw std::invalid_argument("K's focal lengths K[0][0] and K[1][1] must be positive");
  }
  if (AK[1] != 0.0 || AK[3] != 0.0) {
    throw std::invalid_argument("K must have no skew: K[0][1] and K[1][0] must be 0");
  }
  if (AK[6] != 0.0 || AK[7] != 0.0 || AK[8] != 1.0) {
    throw std::invalid_argument("K's last row must be [0, 0, 1]");
  }
  // OpenCV puts the centre of the first pixel at 0, while the result counts it at 0.5. A principal
  // point of 319.5 in a 640 wide image thus becomes 320, the exact middle.
  const double shift = AOpenCv ? 0.5 : 0.0;
  return {AK[0], AK[4], AK[2] + shift, AK[5] + shift};
}

TMeshCamera CameraFromGlPose(const double* APose, const PixelIntrinsics& AIntrinsics,
                             double ANear) {
  if (!AllFinite(APose, 16)) throw std::invalid_argument("pose has an entry that is not finite");
  // Exact comparison is intended: these entries are constants of the pose format, not computed
  // values.
  if (APose[12] != 0.0 || APose[13] != 0.0 || APose[14] != 0.0 || APose[15] != 1.0) {
    throw std::invalid_argument("pose's last row must be [0, 0, 0, 1]");
  }
  double rotation[9];
  NearestRotation(APose, 4, "pose's upper-left 3 x 3", rotation);
  TMeshCamera camera;
  for (int r = 0; r < 3; ++r) {
    // The pose maps camera to world, so its transpose maps world to camera: row r of Rotation is
    // column r of the pose's block. The last column is already the camera's world position and is
    // taken as it is.
    for (int c = 0; c < 3; ++c) camera.Rotation[r][c] = rotation[c * 3 + r];  // Rc^T
    camera.Position[r] = APose[r * 4 + 3];
  }
  camera.Fx = AIntrinsics.Fx;
  camera.Fy = AIntrinsics.Fy;
  camera.Cx = AIntrinsics.Cx;
  camera.Cy = AIntrinsics.Cy;
  camera.Near = ANear;
  return camera;
}

TMeshCamera CameraFromOpenCv(const double* AR, const double* At,
                             const PixelIntrinsics& AIntrinsics, double ANear) {
  if (!AllFinite(AR, 9)) throw std::invalid_argument("R has an entry that is not finite");
  if (!AllFinite(At, 3)) throw std::invalid_argument("t has an entry that is not finite");
  double rotation[9];
  NearestRotation(AR, 3, "R", rotation);
  const double* R = rotation;
  TMeshCamera camera;
  for (int r = 0; r < 3; ++r) {
    const double flip = r == 0 ? 1.0 : -1.0;  // D = diag(1, -1, -1)
    for (int c = 0; c < 3; ++c) camera.Rotation[r][c] = flip * R[r * 3 + c];
    // -R^T t
    camera.Position[r] = -(R[0 * 3 + r] * At[0] + R[1 * 3 + r] * At[1] + R[2 * 3 + r] * At[2]);
  }
  camera.Fx = AIntrinsics.Fx;
  camera.Fy = AIntrinsics.Fy;
  camera.Cx = AIntrinsics.Cx;
  camera.Cy = AIntrinsics.Cy;
  camera.Near = ANear;
  return camera;
}

}  // namespace world3d::python
