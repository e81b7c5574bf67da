// A TMeshCamera as OpenGL takes it, for the tests that draw the same scene
// with llvmpipe (support/gl_reference.h): points in the camera's space (X
// right, Y up, looking down -Z) and the column-major projection that puts
// them where the camera puts them, row 0 of the frame at the top.
#pragma once

#include <array>
#include <cstdint>

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d::mesh_test {

inline std::array<float, 3> CameraSpace(const TMeshCamera& cam, const TPoint3f& p) {
  const auto& R = cam.Rotation;
  const double d[3] = {p.X - cam.Position[0], p.Y - cam.Position[1], p.Z - cam.Position[2]};
  std::array<float, 3> c;
  for (int r = 0; r < 3; ++r) c[r] = float(R[r][0] * d[0] + R[r][1] * d[1] + R[r][2] * d[2]);
  return c;
}

// The pinhole of focal lengths (Fx, Fy) and principal point (Cx, Cy) in a
// width x height frame, depth from cam.Near to `far`.
inline std::array<float, 16> GLProjection(const TMeshCamera& cam, int32_t w, int32_t h,
                                          double far = 1000.0) {
  const double n = cam.Near, f = far;
  std::array<float, 16> P{};  // column-major
  P[0] = float(2 * cam.Fx / w);
  P[8] = float(1 - 2 * cam.Cx / w);
  P[5] = float(2 * cam.Fy / h);
  P[9] = float(-(1 - 2 * cam.Cy / h));
  P[10] = float(-(f + n) / (f - n));
  P[14] = float(-2 * f * n / (f - n));
  P[11] = -1.0f;
  return P;
}

}  // namespace world3d::mesh_test
