// Checks and maps the dataset conventions onto TMeshCamera (camera_pose.h).
#include "camera_pose.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace world3d::python {

namespace {

bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// A 3 x 3 matrix whose rows start `stride` doubles apart.
void RequireRotation(const double* m, int stride, const char* what) {
  auto at = [&](int r, int c) { return m[r * stride + c]; };
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += at(k, i) * at(k, j);
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > RotationTolerance) {
        throw std::invalid_argument(std::string(what) +
                                    " is not a rotation: its columns are not orthonormal "
                                    "(scaled, sheared or singular)");
      }
    }
  }
  const double det = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                     at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                     at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  if (std::fabs(det - 1.0) > RotationTolerance) {
    throw std::invalid_argument(std::string(what) +
                                " is not a rotation: its determinant is not +1 (a mirror)");
  }
}

}  // namespace

PixelIntrinsics IntrinsicsFromFov(double AFovDegrees, int32_t AWidth, int32_t AHeight) {
  if (!(AFovDegrees > 0.0 && AFovDegrees < 180.0)) {
    throw std::invalid_argument("fov must be between 0 and 180 degrees, not " +
                                std::to_string(AFovDegrees));
  }
  const double halfAngle = AFovDegrees * std::numbers::pi / 360.0;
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
  const double shift = AOpenCv ? 0.5 : 0.0;
  return {AK[0], AK[4], AK[2] + shift, AK[5] + shift};
}

TMeshCamera CameraFromGlPose(const double* APose, const PixelIntrinsics& AIntrinsics,
                             double ANear) {
  if (!AllFinite(APose, 16)) throw std::invalid_argument("pose has an entry that is not finite");
  if (APose[12] != 0.0 || APose[13] != 0.0 || APose[14] != 0.0 || APose[15] != 1.0) {
    throw std::invalid_argument("pose's last row must be [0, 0, 0, 1]");
  }
  RequireRotation(APose, 4, "pose's upper-left 3 x 3");
  TMeshCamera camera;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) camera.Rotation[r][c] = APose[c * 4 + r];  // Rc^T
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
  RequireRotation(AR, 3, "R");
  TMeshCamera camera;
  for (int r = 0; r < 3; ++r) {
    const double flip = r == 0 ? 1.0 : -1.0;  // D = diag(1, -1, -1)
    for (int c = 0; c < 3; ++c) camera.Rotation[r][c] = flip * AR[r * 3 + c];
    // -R^T t
    camera.Position[r] = -(AR[0 * 3 + r] * At[0] + AR[1 * 3 + r] * At[1] + AR[2 * 3 + r] * At[2]);
  }
  camera.Fx = AIntrinsics.Fx;
  camera.Fy = AIntrinsics.Fy;
  camera.Cx = AIntrinsics.Cx;
  camera.Cy = AIntrinsics.Cy;
  camera.Near = ANear;
  return camera;
}

}  // namespace world3d::python
