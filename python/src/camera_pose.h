// Cameras of the Python module's MeshRenderer from the conventions datasets
// use: an OpenGL camera-to-world pose with a field of view or a K matrix, or
// OpenCV's world-to-camera R, t with K. Each is checked and mapped exactly
// onto TMeshCamera (mesh_renderer.h), whose own convention is GL's.
//
//   GL pose (camera-to-world)          OpenCV (x_cam = R X + t)
//        +Y                                 +Z (looks along)
//         |                                /
//         |___ +X      looks down -Z      /___ +X
//        /                                |
//      +Z (toward the viewer)             +Y (down)
//
// Mapping, with D = diag(1, -1, -1) (a half turn about X: OpenCV's camera
// axes are GL's with Y and Z flipped):
//   pose [Rc | tc]:  Rotation = Rc^T,  Position = tc
//   R, t:            Rotation = D R,   Position = -R^T t
//   K (GL window convention, pixel i covers [i, i+1)):
//                    Fx = K[0][0], Fy = K[1][1], Cx = K[0][2], Cy = K[1][2]
//   K (OpenCV, pixel centres at integers): Cx = K[0][2] + 0.5, Cy = K[1][2] + 0.5
//   fov (vertical, degrees): Fx = Fy = (H / 2) / tan(fov / 2), Cx = W / 2, Cy = H / 2
//
// Plain C++ on plain row-major doubles; it knows nothing of numpy. Every
// refusal throws std::invalid_argument naming the fault (and, in a stack,
// the view). It does not draw.
#pragma once

#include <cstdint>

#include "world3d/mesh_renderer.h"

namespace world3d::python {

// Focal lengths and principal point in the renderer's pixel terms.
struct PixelIntrinsics {
  double Fx = 0, Fy = 0, Cx = 0, Cy = 0;
};

// How far a pose's rotation may be from orthonormal: the largest entry of
// |R^T R - I|. A pose written as text with 6 decimals is off by up to about
// 2e-6, with 4 decimals by up to about 2e-4 at worst; a 1 % scale by 0.02.
// Within it the rotation is replaced by the nearest rotation (Rotation
// below); beyond it, or with a negative determinant (a mirror), it is
// refused with the deviation measured.
inline constexpr double RotationTolerance = 1e-4;

// The nearest rotation to A (3 x 3, row-major, rows `AStride` doubles
// apart) in the Frobenius norm, the orthogonal factor of its polar
// decomposition A = Q S, into AOut (row-major, stride 3). By Newton's
// iteration Q <- (Q + Q^-T) / 2 from Q = A, which converges quadratically
// for any non-singular A and stays a rotation's neighbour: from a
// deviation of 1e-4 five steps reach double's rounding. Throws
// std::invalid_argument naming AWhat and the deviation when A is beyond
// RotationTolerance or a mirror.
void NearestRotation(const double* A, int AStride, const char* AWhat, double AOut[9]);

// From a vertical field of view in degrees, 0 < fov < 180.
PixelIntrinsics IntrinsicsFromFov(double AFovDegrees, int32_t AWidth, int32_t AHeight);

// From a 3 x 3 K, row-major: positive finite focal lengths, zero skew, last
// row [0, 0, 1], a finite principal point. AOpenCv: the principal point is
// in OpenCV's pixel-centre terms and moves by half a pixel.
PixelIntrinsics IntrinsicsFromK(const double* AK, bool AOpenCv);

// From a 4 x 4 camera-to-world pose in GL's convention, row-major: finite,
// its rotation within RotationTolerance of orthonormal with a positive
// determinant (then made exactly the nearest rotation), last row
// [0, 0, 0, 1].
TMeshCamera CameraFromGlPose(const double* APose, const PixelIntrinsics& AIntrinsics,
                             double ANear);

// From OpenCV's world-to-camera R (3 x 3, row-major, a rotation as above,
// re-orthonormalised the same way)
// and t (3), finite.
TMeshCamera CameraFromOpenCv(const double* AR, const double* At,
                             const PixelIntrinsics& AIntrinsics, double ANear);

}  // namespace world3d::python
